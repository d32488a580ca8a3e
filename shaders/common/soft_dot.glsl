// A round, soft point sprite: a Gaussian dot, discarded where faint.
in vec4 particleColour;
uniform float fade;
out vec4 colourOut;

void softDot(vec3 tint)
{
    vec2 q = gl_PointCoord * 2.0 - 1.0;
    float d = length(q) * 3.0;
    float f = exp(-d * d);
    if (f * particleColour.r < 0.1) discard;
    colourOut = vec4(tint, f * particleColour.r) * fade;
}
