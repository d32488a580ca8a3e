#version 330 core
// Bright pass: keeps what is above 0.3, easing in up to 1.0.
uniform vec2 resolution;
uniform sampler2D fboTexture;
out vec4 colourOut;

const float cutoff = 0.3;

void main()
{
    vec2 uv = gl_FragCoord.xy / resolution;
    vec3 c = texture(fboTexture, uv).rgb;
    colourOut = vec4(smoothstep(cutoff, 1.0, c), 1.0);
}
