#version 330 core
// A slowly boiling core inside two fainter orange rims.
in vec2 fragTexCoord;
uniform float time;
uniform float fade;
layout(location = 0) out vec4 ColourOut;
layout(location = 1) out vec4 SunOut;

const mat2 turn = mat2(0.8, 0.6, -0.6, 0.8);

float boil(vec2 v)
{
    float r = sin(v.x + time + sin(2.0 * v.y));
    v = turn * v + 0.5;
    r += sin(v.x + sin(2.0 * v.y + time));
    v = (turn * v) * 1.2 + 0.7;
    r += sin(v.x + time + sin(2.0 * v.y));
    return r * 0.333;
}

float boilFractal(vec2 v)
{
    float sum = 0.0;
    float s = 0.5;
    for (int k = 0; k < 5; k++) {
        sum += abs(boil(v * s)) / s;
        s *= 2.0;
    }
    return 0.5 * sum;
}

// Smoothstep written out, so that e0 > e1 (a falling edge) is well defined.
float falling(float e0, float e1, float x)
{
    float u = clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return u * u * (3.0 - 2.0 * u);
}

// (1 - p)^3 where 1 - p is positive; a fragment where the fractal exceeds
// one contributes nothing.
float cubeOfRemainder(float p)
{
    float base = max(1.0 - p, 0.0);
    return base * base * base;
}

void main()
{
    vec2 v = fragTexCoord - 0.5;
    float rho = length(v);
    float alpha = exp(-(4.0 * rho) * (4.0 * rho));
    vec3 e = 0.2 * vec3(1.0, 0.1, 0.0) * falling(0.4, 0.1, rho) * cubeOfRemainder(boilFractal(v * 64.0)) +
             0.5 * vec3(1.0, 0.5, 0.1) * falling(0.3, 0.1, rho) * cubeOfRemainder(boilFractal(v * 32.0)) +
             64.0 * vec3(1.5, 1.2, 0.5) * falling(0.25, -0.2, rho) * cubeOfRemainder(boilFractal(v * 16.0));
    SunOut = vec4(0.0);
    ColourOut = max(vec4(0.0), vec4(e, alpha) * fade);
}
