#version 330 core
// Soft particles fade out where they approach the scene behind them.
in vec2 particleColour;
in vec2 texcoord;
uniform float fade;
uniform vec2 resolution;
uniform sampler2D texture1;
uniform sampler2D depthTexture;
out vec4 colourOut;

vec3 palette(float u)
{
    return vec3(0.5) + vec3(0.5) * cos(6.28318 * (vec3(1.0, 1.5, 0.5) * u + vec3(0.2, 0.1, 0.3)));
}

void main()
{
    vec4 s = texture(texture1, texcoord);
    // The depth texture has the window's size, so the scene depth under this
    // fragment is its own texel, read unfiltered: what a filtered read at the
    // texel's centre returns, at a fraction of its cost on a software renderer
    // (the squares overlap many times over where they crowd).
    float sceneDepth = texelFetch(depthTexture, ivec2(gl_FragCoord.xy), 0).r;
    if (sceneDepth < gl_FragCoord.z) discard;  // behind the scene
    float k = 1.0 - min(1.0, 40.0 * (sceneDepth - gl_FragCoord.z));
    float soft = 1.0 - k * k * k * k;
    float rho = length(texcoord * 2.0 - 1.0) * 2.0;
    float alpha = 0.1 * s.a * exp(-rho * rho) * particleColour.x * soft;
    if (alpha <= 0.0) discard;
    vec3 rgb = s.rgb * palette(particleColour.y * 0.2) * 1.5;
    colourOut = vec4(rgb, alpha) * fade;
}
