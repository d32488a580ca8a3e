#version 330 core
// Shared by every scene pass: builds the view ray of each corner of the
// full-screen triangle from the camera matrix, whose upper 3 x 3 holds the
// rows right, up and -forward and whose translation column is the eye.
in vec4 vertex;
uniform mat4 pmvMatrix;
uniform float fov_y_scale;  // tan of half the vertical field of view
uniform float aspect;       // width / height

out vec3 dir;            // view ray, not unit length
out vec3 cameraForward;
out vec3 eye;

#ifdef BALL_PLACES
// The metaballs' places depend on time alone: computed here, at the three
// corners of the triangle, they reach every pixel unchanged instead of
// being computed again at each (96 sines a pixel).
#include "common/metaball_places.glsl"
uniform float time;
flat out vec4 ballPlaces[8];
#endif

void main()
{
    gl_Position = vertex;
    mat3 rotation = mat3(pmvMatrix);
    eye = pmvMatrix[3].xyz;
    dir = vec3(vertex.x * fov_y_scale * aspect, vertex.y * fov_y_scale, -1.0) * rotation;
    cameraForward = vec3(0.0, 0.0, -1.0) * rotation;
#ifdef BALL_PLACES
    float tau = time;
    for (int k = 0; k < 8; k++) ballPlaces[k] = ballPlace(k, tau);
#endif
}
