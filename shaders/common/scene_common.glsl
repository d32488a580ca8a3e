// What every scene's fragment stage shares: per-frame values, the view ray,
// both outputs and the depth convention.
#include "common/depth.glsl"

uniform vec2 resolution;
uniform float time;
uniform float fade;
uniform float trails;
uniform vec2 farNear;  // (farPlane, nearPlane), set from the same constants
uniform sampler2D backBuffer;  // the previous frame's fringe image

in vec3 dir;
in vec3 cameraForward;
in vec3 eye;

layout(location = 0) out vec4 ColourOut;
layout(location = 1) out vec4 SunOut;

// The window depth of a point t units along the unit ray d, projected exactly
// as the particles and sprites are, so they depth-test against the scene.
float depthOfHit(float t, vec3 d)
{
    float z = -t * dot(normalize(cameraForward), d);
    return windowDepthOfViewZ(z, farNear.x, farNear.y);
}

#include "common/step_count.glsl"
