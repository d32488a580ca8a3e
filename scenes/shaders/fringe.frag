#version 330 core
// Chromatic fringe: red is read slightly nearer the centre, blue slightly
// further out, with a little crosstalk between neighbouring channels.
uniform vec2 resolution;
uniform sampler2D fboTexture;
out vec4 colourOut;

// Where the pixel lies from the centre, in aspect-corrected units.
struct Radial {
    vec2 aspectScale;
    vec2 direction;  // unit length; zero at the exact centre (odd sizes)
    float radius;
};

// The input at radial strength k.
vec4 radialSample(Radial r, float k)
{
    vec2 q = 0.5 + r.direction * r.radius * (1.0 + 0.01 * k * r.radius) / r.aspectScale;
    return texture(fboTexture, q, 0.0);
}

void main()
{
    vec2 uv = gl_FragCoord.xy / resolution;
    Radial r;
    r.aspectScale = vec2(1.0, resolution.x / resolution.y);
    vec2 centred = (uv - 0.5) * r.aspectScale;
    r.radius = length(centred);
    // normalize(0) is undefined; the centre reads the centre whatever its
    // direction, so any defined one will do.
    r.direction = r.radius > 0.0 ? normalize(centred) : vec2(0.0);

    vec3 colour = vec3(0.0);
    colour.r += radialSample(r, -3.0).r;
    vec4 s = radialSample(r, -5.0);
    colour.rg += 0.1 * (s.r + s.g);
    colour.g += radialSample(r, 0.0).g;
    s = radialSample(r, -1.0);
    colour.gb += 0.1 * (s.g + s.b);
    colour.b += radialSample(r, 3.0).b;
    s = radialSample(r, 5.0);
    colour.rb += 0.1 * (s.r + s.b);
    colourOut = vec4(colour * 0.8, 1.0);
}
