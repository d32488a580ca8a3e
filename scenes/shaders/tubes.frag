#version 330 core
// Scene 3: a march through a glowing volume shaped as two winding tubes,
// their walls roughened by value noise from the noise texture.
#include "common/scene_common.glsl"
#include "common/noise_corners.glsl"

// Value noise: two texel lookups of the repeating noise texture, the third
// axis folded into the texture coordinate.
float valueNoise(vec3 q)
{
    vec3 i = floor(q);
    vec3 f = fract(q);
    f = f * (2.0 - f);
    vec2 s = noiseRedGreen(vec2(i.x + i.z + f.x, i.y + i.z + f.y));
    // mix(s.g, s.r, f.z), in the form the compiler gave it when s came from
    // the sampler: with another form the frames differ in the last bits.
    return 1.0 - 4.0 * (s.g + f.z * (s.r - s.g));
}

vec2 centreOffset(float z, float r, float k)
{
    return vec2(cos(z / r) + cos(0.5 * z / r), sin(0.7 * z / r) + sin(z / r)) * k;
}

float tubesDistance(vec3 p)
{
    float w = 1.2 * valueNoise(0.3 * p) + 0.6 * valueNoise(1.1 * p);
    p.z += w;
    p.xy += centreOffset(p.z, 3.0, -30.0);
    float a = length(p.xy) - 5.0;
    p.xy += centreOffset(p.z, 1.0, 30.0);
    float b = length(p.xy) - 5.0;
    return min(a, b);
}

// Whether the march can show in this pixel, whose trails add behind times
// `trails`. The march only adds to a positive colour; the trails are added,
// and the sum times the fade is clamped at 0. So where the fade is not
// positive and the trails take nothing off, the pixel is black whatever the
// march finds: in the opening seconds, before the tubes fade in, all but the
// pixels around the trails of the lines.
bool marchShows(vec3 behind)
{
    if (fade > 0.0) return true;
    bvec3 takesOff = trails >= 0.0 ? lessThan(behind, vec3(0.0)) : greaterThan(behind, vec3(0.0));
    return any(takesOff);
}

void main()
{
    gl_FragDepth = 1.0;
    vec3 origin = eye;
    vec3 d = normalize(dir);
    vec3 behind = texture(backBuffer, gl_FragCoord.xy / resolution).rgb;  // the previous frame's fringe image
    bool marching = marchShows(behind);

    vec3 colour = vec3(0.1, 0.2, 0.32);
    const vec3 absorption = vec3(0.071, 0.0051, 0.12);
    float travelled = 1.0;
    float l = 0.0;
    float opacity = 0.0;
    vec3 samplePoint = origin;
    for (int step = 0; step < 100; step++) {
        if (!marching || travelled > 100.0 || opacity > 0.75) break;
#ifdef STEP_COUNT
        countMarchStep(step);
#endif
        float u = float(step);
        vec3 e = tubesDistance(samplePoint) * 0.15 * u / vec3(247.0, 200.0, 111.0);
        vec3 gathered = (1.0 - opacity) * (absorption - e) * u / vec3(111.0, 117.0, 11.0);
        gathered *= vec3(lessThanEqual(e, absorption));  // nothing where e exceeds the absorption
        colour += gathered;
        opacity += gathered.r + 0.01;
        l += 0.05;
        e = max(e, vec3(0.1));
        travelled += e.r;
        samplePoint = origin + d * travelled;
    }
    l += 0.5;
    colour = colour * 15.0 / l;
    colour = mix(colour, vec3(0.0), 1.0 - exp(-0.0003 * travelled * travelled));

    colour *= 0.5;
    colour += behind * trails;
    ColourOut = vec4(max(vec3(0.0), colour * fade), 1.0);
    SunOut = vec4(0.0);
}
