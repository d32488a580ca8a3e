#version 330 core
// The studio's view of one image of the frame, drawn over the window in
// place of the picture. Texels are fetched, never filtered: a small image
// scaled up shows each texel as a block, and the pointer's readout reads the
// very texel that block shows.
#include "common/depth.glsl"

uniform sampler2D image;   // the image shown (the present one)
uniform sampler2D stored;  // the stored image, for the difference
// 0: the image as it is; 1: a depth image as the distance along the ray;
// 2: the difference of image and stored, amplified; 3: the same difference,
// discarding texels that are equal (a query counts the others); 4: the
// value of one texel (probeTexel), raw, with the distance of a depth; 5: a
// depth image's distances, -1 where nothing was drawn; 6: one count of a
// heat image (heatChannel) in the heat palette, from 0 to heatTop steps.
uniform int mode;
uniform int depthImage;    // the image holds depth
uniform vec2 origin;       // the window pixel where texel (0, 0) starts
uniform float scale;       // window pixels per texel
uniform vec2 probeTexel;
// The camera the depth was drawn with: the scene passes' fov_y_scale and
// pmvMatrix.
uniform float fovScale;
uniform mat4 cameraMatrix;
uniform vec2 legendRange;  // the distances shown white and black
uniform vec3 nothingHit;   // the colour of the far depth
uniform float gain;        // the difference's
uniform vec3 differenceFloor;
uniform vec3 surround;     // the window around the image
uniform int heatChannel;
uniform float heatTop;
const int heatPaletteSize = 6;
uniform vec3 heatPalette[heatPaletteSize];  // evenly spaced, blended linearly

out vec4 colourOut;


// The distance along the view ray of the texel's pixel, the inverse of the
// scene passes' depthOfHit: they trace pixel (x, y) of a W x H target along
// the ray the scene vertex stage builds for its centre, and write the window
// depth of the hit's view-space z, which is the distance times the cosine
// between the ray and the camera's forward axis.
float distanceAlongRay(float depth, ivec2 texel, ivec2 size)
{
    vec2 uv = (vec2(texel) + 0.5) / vec2(size) * 2.0 - 1.0;
    mat3 rotation = mat3(cameraMatrix);
    vec3 ray = vec3(uv.x * fovScale * float(size.x) / float(size.y), uv.y * fovScale, -1.0) * rotation;
    vec3 forward = vec3(0.0, 0.0, -1.0) * rotation;
    return viewDistanceOfDepth(depth) / dot(normalize(forward), normalize(ray));
}

vec3 heatColour(float steps)
{
    float position = clamp(steps / max(heatTop, 1.0), 0.0, 1.0) * float(heatPaletteSize - 1);
    int below = min(int(position), heatPaletteSize - 2);
    return mix(heatPalette[below], heatPalette[below + 1], position - float(below));
}

float legendShade(float distance)
{
    return 1.0 - clamp(log(distance / legendRange.x) / log(legendRange.y / legendRange.x), 0.0, 1.0);
}

void main()
{
    ivec2 size = textureSize(image, 0);
    if (mode == 4) {
        ivec2 texel = ivec2(probeTexel);
        vec4 value = texelFetch(image, texel, 0);
        colourOut = depthImage != 0 ? vec4(value.r, distanceAlongRay(value.r, texel, size), 0.0, 0.0) : value;
        return;
    }
    ivec2 texel = ivec2(floor((gl_FragCoord.xy - origin) / scale));
    if (any(lessThan(texel, ivec2(0))) || any(greaterThanEqual(texel, size))) {
        colourOut = vec4(surround, 1.0);
        return;
    }
    vec4 value = texelFetch(image, texel, 0);
    if (mode == 5) {
        colourOut = vec4(value.r >= 1.0 ? -1.0 : distanceAlongRay(value.r, texel, size), 0.0, 0.0, 0.0);
        return;
    }
    if (mode == 0) {
        colourOut = value;
    } else if (mode == 6) {
        colourOut = vec4(heatColour(value[heatChannel]), 1.0);
    } else if (mode == 1) {
        colourOut = value.r >= 1.0 ? vec4(nothingHit, 1.0)
                                   : vec4(vec3(legendShade(distanceAlongRay(value.r, texel, size))), 1.0);
    } else {
        vec4 before = texelFetch(stored, texel, 0);
        bool differs = any(notEqual(value, before));
        if (mode == 3 && !differs) discard;
        vec4 change = abs(value - before) * gain;
        vec3 shown = min(change.rgb + vec3(change.a), vec3(1.0));
        colourOut = vec4(differs ? max(shown, differenceFloor) : shown, 1.0);
    }
}
