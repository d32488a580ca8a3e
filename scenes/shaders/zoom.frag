#version 330 core
// Scene 2: an endless zoom into a texture lit as an embossed surface. Eight
// layers at doubling scales fade in and out, so a layer leaving at the
// largest scale comes back at the smallest. Depends on time only.
#include "common/scene_common.glsl"
#include "common/surface.glsl"

uniform sampler2D zoomTexture;

void main()
{
    gl_FragDepth = 1.0;
    float tau = time;

    vec2 q = (gl_FragCoord.xy - resolution / 2.0) / resolution.y;
    float spin = sin(0.05 * tau) * sin(0.06 * tau) * 4.0;
    q = vec2(q.x * cos(spin) - q.y * sin(spin), q.x * sin(spin) + q.y * cos(spin));

    vec3 b = vec3(q, 0.0);
    vec3 h = normalize(vec3(0.0, 0.0, -1.0) - b);
    vec3 lightPosition = vec3(0.375 * cos(tau), 0.1 * sin(tau), -1.0);

    const float theta = 2.22142 / 8.0;
    mat2 turn = mat2(cos(theta), -sin(theta), sin(theta), cos(theta));  // clockwise
    float texelStep = 2.0 / resolution.y;

    float centre = 0.0, right = 0.0, up = 0.0, total = 0.0;
    vec3 diffuse = vec3(0.0);
    for (int k = 0; k < 8; k++) {
        float phase = fract((float(k) - 2.0 * tau) / 8.0);
        float scale = exp2(8.0 * phase) * 0.125;
        float weight = (1.0 - cos(6.283 * phase)) / scale;
        vec3 sampleColour = texture(zoomTexture, turn * b.xy * scale).rgb;
        centre += luminance(sampleColour) * weight;
        right += luminance(texture(zoomTexture, turn * (b.xy + vec2(texelStep, 0.0)) * scale).rgb) * weight;
        up += luminance(texture(zoomTexture, turn * (b.xy + vec2(0.0, texelStep)) * scale).rgb) * weight;
        diffuse += sampleColour * weight;
        total += weight;
        turn = turn * turn;  // each layer turns by twice the angle of the last
    }
    total = max(total, 0.001);
    diffuse /= total;
    centre /= total;
    right /= total;
    up /= total;

    vec2 gradient = vec2(right - centre, up - centre) / texelStep;
    vec3 n = normalize(vec3(0.0, 0.0, -1.0) - 0.05 * vec3(gradient, 0.0));

    vec3 toLight = lightPosition - b;
    float lightDistance = max(length(toLight), 0.001);
    toLight /= lightDistance;
    float attenuation = min(1.0 / (0.75 * lightDistance + 0.15 * lightDistance * lightDistance), 1.0);
    float lambert = max(dot(n, toLight), 0.0);
    lambert = 0.66 * lambert * lambert + 0.34 * pow(lambert, 4.0);
    float specular = pow(max(dot(reflect(-toLight, n), h), 0.0), 16.0);

    vec3 l = (diffuse * lambert + vec3(0.8, 0.95, 1.0) * specular * 0.45) * attenuation;
    vec3 faded = l * fade;
    ColourOut = vec4(faded * faded * 1.3, 1.0);
    SunOut = vec4(0.0);
}
