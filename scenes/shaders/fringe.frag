#version 330 core
// Chromatic fringe: red is read slightly nearer the centre, blue slightly
// further out, with a little crosstalk between neighbouring channels.
uniform vec2 resolution;
uniform sampler2D fboTexture;
out vec4 colourOut;

vec2 aspectScale;
vec2 centred;
float radius;

// The input at radial strength k.
vec4 radialSample(float k)
{
    vec2 q = 0.5 + normalize(centred) * radius * (1.0 + 0.01 * k * radius) / aspectScale;
    return texture(fboTexture, q, 0.0);
}

void main()
{
    vec2 uv = gl_FragCoord.xy / resolution;
    aspectScale = vec2(1.0, resolution.x / resolution.y);
    centred = (uv - 0.5) * aspectScale;
    radius = length(centred);

    vec3 colour = vec3(0.0);
    colour.r += radialSample(-3.0).r;
    vec4 s = radialSample(-5.0);
    colour.rg += 0.1 * (s.r + s.g);
    colour.g += radialSample(0.0).g;
    s = radialSample(-1.0);
    colour.gb += 0.1 * (s.g + s.b);
    colour.b += radialSample(3.0).b;
    s = radialSample(5.0);
    colour.rb += 0.1 * (s.r + s.b);
    colourOut = vec4(colour * 0.8, 1.0);
}
