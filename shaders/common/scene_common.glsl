// What every scene's fragment stage shares: per-frame values, the view ray,
// both outputs and the depth convention.
uniform vec2 resolution;
uniform float time;
uniform float fade;
uniform float trails;
uniform vec2 farNear;  // (far, near) = (100, 0.1)
uniform sampler2D backBuffer;  // the previous frame's fringe image

in vec3 dir;
in vec3 cameraForward;
in vec3 eye;

layout(location = 0) out vec4 ColourOut;
layout(location = 1) out vec4 SunOut;

// The window depth of a point t units along the unit ray d, projected exactly
// as the particles and sprites are (near 0.1, far 100), so they depth-test
// against the scene.
float depthOfHit(float t, vec3 d)
{
    float far = farNear.x;
    float near = farNear.y;
    float z = -t * dot(normalize(cameraForward), d);
    float ndc = (far + near + 2.0 * far * near / z) / (far - near);
    return (gl_DepthRange.diff * ndc + gl_DepthRange.near + gl_DepthRange.far) / 2.0;
}
