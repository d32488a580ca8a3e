#version 330 core
// Scene 3: a march through a glowing volume shaped as two winding tubes,
// their walls roughened by value noise from the noise texture.
#include "common/scene_common.glsl"

uniform sampler2D noiseTexture;

// Value noise: two texel lookups of the repeating noise texture, the third
// axis folded into the texture coordinate.
float valueNoise(vec3 q)
{
    vec3 i = floor(q);
    vec3 f = fract(q);
    f = f * (2.0 - f);
    vec2 uv = vec2(i.x + i.z + f.x, i.y + i.z + f.y);
    vec4 s = texture(noiseTexture, uv / 256.0, -100.0);  // always the base level
    return 1.0 - 4.0 * mix(s.g, s.r, f.z);
}

// The two centre-line offsets c(z, r, k) = (cos(z/r) + cos(0.5 z/r),
// sin(0.7 z/r) + sin(z/r)) k for r = 3, k = -30 and r = 1, k = 30, at the
// same z. Their six angles are z/6, z/3, z/2 and z, whole multiples of
// x = z/6, and 0.7 z/3 and 0.7 z, the second three times the first. So they
// come from the sine and cosine of x and the sine of 0.7 z/3 by the
// double- and triple-angle formulas: three sines where there were eight.
void centreOffsets(float z, out vec2 first, out vec2 second)
{
    float x = z / 6.0;
    float c1 = cos(x), s1 = sin(x);          // z/6
    float c2 = c1 * c1 - s1 * s1;            // z/3
    float s2 = 2.0 * s1 * c1;
    float c3 = c1 * (4.0 * c1 * c1 - 3.0);   // z/2
    float s3 = s1 * (3.0 - 4.0 * s1 * s1);
    float c6 = c3 * c3 - s3 * s3;            // z
    float s6 = 2.0 * s3 * c3;
    float w = sin(0.7 * z / 3.0);
    float w3 = w * (3.0 - 4.0 * w * w);      // sin(0.7 z)
    first = vec2(c2 + c1, w + s2) * -30.0;
    second = vec2(c6 + c3, w3 + s6) * 30.0;
}

float tubesDistance(vec3 p)
{
    float w = 1.2 * valueNoise(0.3 * p) + 0.6 * valueNoise(1.1 * p);
    p.z += w;
    vec2 first, second;
    centreOffsets(p.z, first, second);
    p.xy += first;
    float a = length(p.xy) - 5.0;
    p.xy += second;
    float b = length(p.xy) - 5.0;
    return min(a, b);
}

void main()
{
    gl_FragDepth = 1.0;
    vec3 origin = eye;
    vec3 d = normalize(dir);

    vec3 colour = vec3(0.1, 0.2, 0.32);
    const vec3 absorption = vec3(0.071, 0.0051, 0.12);
    float travelled = 1.0;
    float l = 0.0;
    float opacity = 0.0;
    vec3 samplePoint = origin;
    for (int step = 0; step < 100; step++) {
        if (travelled > 100.0 || opacity > 0.75) break;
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
    colour += texture(backBuffer, gl_FragCoord.xy / resolution).rgb * trails;
    ColourOut = vec4(max(vec3(0.0), colour * fade), 1.0);
    SunOut = vec4(0.0);
}
