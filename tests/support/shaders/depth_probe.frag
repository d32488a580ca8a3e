#version 330 core
// Test probe: the shared depth conversions, for a uniform view distance and a
// uniform depth-buffer value.
#include "common/depth.glsl"

uniform float viewDistance;
uniform float depth;
out vec4 colourOut;

void main()
{
    colourOut = vec4(windowDepthOfViewZ(-viewDistance, farPlane, nearPlane), viewDistanceOfDepth(depth), 0.0, 1.0);
}
