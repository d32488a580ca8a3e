#pragma once

#include <vector>

#include "core/vector_math.h"
#include "gl/fullscreen_pass.h"
#include "gl/gl_functions.h"
#include "gl/render_targets.h"
#include "studio/views/buffer_views.h"

// One image a view can show: a texture with its size, whether it holds
// depth, and the camera the frame was drawn with (the tangent of half the
// vertical field of view and the camera matrix the scene passes build their
// rays from), which turns a depth into a distance along the ray. A heat
// image holds step counts, and is shown by one of them in the heat palette.
struct ViewImage {
    GLuint texture = 0;
    int width = 0, height = 0;
    bool depth = false;
    float fovScale = 0.0f;
    Mat4 cameraMatrix;
    int heatChannel = -1;  // the count shown of a heat image (heatChannelOf); -1 for any other
};

// The GL half of the buffer views: the studio's own view program (texels
// fetched, never filtered, so the demo's textures keep their sampling
// state), the copy of a stored image, the count of differing texels and the
// value of one texel. Needs the window's context current.
class ViewImages : public GLFunctions {
public:
    explicit ViewImages(GLProcLookup lookup);

    // The image of view `view`: `picture` for the picture, else the render
    // target's texture with its target's size; depth as the texture's own
    // format says.
    ViewImage imageOf(int view, const RenderTargets& targets, const ViewImage& picture);

    // Draws `image` over the whole of `destination` (framebuffer 0 is the
    // window's back buffer), placed as placeView says: colour as it is, depth
    // as the distance along the ray in the greys of `legend`.
    void draw(const ViewImage& image, const DistanceRange& legend, const RenderTarget& destination);
    // A depth image's distances along the ray, a texel each, bottom row
    // first; -1 where nothing was drawn.
    std::vector<float> distances(const ViewImage& image);
    // Their range, as legendRangeOf takes it.
    DistanceRange distanceRange(const ViewImage& image) { return legendRangeOf(distances(image)); }
    // Draws a heat image's count in the heat palette, from no steps to `top`
    // steps, placed as draw() places an image.
    void drawHeat(const ViewImage& image, float top, const RenderTarget& destination);
    // Fills `destination` with the colour around a view's image: a view
    // with nothing to show.
    void drawNothing(const RenderTarget& destination);
    // Draws the difference of `present` and `stored` (the same size), amplified.
    void drawDifference(const ViewImage& present, const ViewImage& stored, const RenderTarget& destination);

    // Copies `image` into the stored image, made again with the image's size
    // and format, so that the copy is exact.
    void store(const ViewImage& image);
    const ViewImage& storedImage() const { return stored_; }

    // The number of texels of `present` whose four channels are not all
    // equal to those of `stored` (the same size).
    long countDiffering(const ViewImage& present, const ViewImage& stored);

    // The value of texel (x, y) of `image`, exactly as the texture holds it.
    PixelReadout read(const ViewImage& image, int x, int y);

private:
    enum Mode {
        asIs = 0,
        depthAsDistance = 1,
        difference = 2,
        countDifference = 3,
        probe = 4,
        distanceOfEachTexel = 5,
        heat = 6
    };
    // Binds the program with the uniforms every mode shares and the images.
    void useProgram(Mode mode, const ViewImage& image, const ViewImage* stored);
    // Runs the program over the whole of `destination`, texel (0, 0) at its
    // origin, `scale` pixels a texel.
    void drawInto(const RenderTarget& destination, float originX, float originY, float scale);
    // Remakes `target` with one texture of the format at width x height
    // unless it has that size already.
    void sizeTarget(RenderTarget& target, GLuint& texture, GLint internalFormat, int width, int height);

    ShaderProgram program_ = 0;
    FullscreenTriangle triangle_;
    GLuint copyFrom_ = 0, copyTo_ = 0;  // framebuffers for the store's blit
    RenderTarget probeTarget_;          // 1 x 1, 32-bit float
    GLuint probeTexture_ = 0;
    RenderTarget countTarget_;          // the compared images' size
    GLuint countTexture_ = 0;
    RenderTarget distanceTarget_;       // a depth image's size, 32-bit float
    GLuint distanceTexture_ = 0;
    GLuint countQuery_ = 0;
    ViewImage stored_;
    GLint storedFormat_ = 0;
};
