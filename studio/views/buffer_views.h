#pragma once

// What the studio shows in place of the picture, GL-free: the list of views
// (the picture, then every image of the render targets, then the heat views
// of the marches' steps), where a view's image sits in the window and which
// of its texels is under the pointer, the depth view's and the heat view's
// legends, and the state of the view keys and of the stored image for
// before and after.

#include <string>
#include <vector>

#include "core/view_planes.h"
#include "gl/render_targets.h"
#include "timeline/sections.h"

// View 0 is the picture as the window shows it; view i > 0 is texture i - 1
// of renderTextureList, by that list's name and the size of its target, up
// to bufferViewCount; then come the heat views, the scene pass drawn again
// with its march loops counted (see studio/views/heat_view_gl.h): the steps of the
// view ray's trace, then those of the second loop (the shadow or the
// reflection's trace, where the scene has one).
constexpr int pictureView = 0;
constexpr int bufferViewCount = 1 + renderTextureCount;
constexpr int heatViewCount = 2;
constexpr int firstHeatView = bufferViewCount;
constexpr int viewCount = bufferViewCount + heatViewCount;

const char* bufferViewName(int view);
// The view `step` places after `view` (before it for a negative step),
// wrapping around the whole list.
int stepBufferView(int view, int step);
// The count a heat view shows (0 the trace, 1 the second loop), or -1 for
// any other view.
int heatChannelOf(int view);
// The texture of view `view` > 0 in `targets`, and its size.
GLuint bufferViewTexture(int view, const RenderTargets& targets);
const RenderTarget& bufferViewTarget(int view, const RenderTargets& targets);

// The colour of the window around a view's image, and of a view with
// nothing to show.
constexpr float viewSurround[3] = {0.06f, 0.06f, 0.07f};

// Where an image of width x height sits in a window: scaled by a whole
// number (at least 1) when it fits, else shrunk to fit; centred; texel
// (i, j) covers the window pixels from origin + (i, j) * scale, bottom-left
// origin as GL counts them.
struct ViewPlacement {
    int originX = 0, originY = 0;
    float scale = 1.0f;
    int shownWidth = 0, shownHeight = 0;  // the window pixels the image covers
};
ViewPlacement placeView(int imageWidth, int imageHeight, int windowWidth, int windowHeight);

// The texel under window pixel (x, y), counted from the window's top left
// as pointer positions are, for an image placed by `placement`; false when
// the pixel lies outside the image. The texel is counted from the image's
// bottom left, as the shaders count gl_FragCoord. The view program picks
// texels by the same arithmetic.
bool texelUnderPointer(const ViewPlacement& placement, int imageWidth, int imageHeight, int windowHeight, int x,
                       int y, int& texelX, int& texelY);

// The depth view shows each texel's distance along its view ray as a grey:
// white at the frame's nearest hits, black at its farthest, evenly by the
// logarithm of the distance (so that a tunnel's first metre and its last
// hundred both show); a texel that nothing was drawn on (the far depth, 1)
// in a colour of its own. The view program takes the range and the colour
// as uniforms and shades by the same formula; the legend draws with these.
struct DistanceRange {
    float nearest = nearPlane;
    float farthest = farPlane;
};
constexpr float depthNothingHitColour[3] = {0.10f, 0.16f, 0.42f};
// The range of a depth image's distances (a texel each, negative where
// nothing was drawn): from the hit a hundredth of the way up their order to
// the one a hundredth from the top, so that a few stray texels (grazing rays
// that ran out to the far limit) do not take the whole scale; widened where
// they lie at one distance; the planes where nothing was hit.
DistanceRange legendRangeOf(std::vector<float> distances);
// The grey of a distance, 1 at the range's nearest and nearer, 0 at its
// farthest and beyond.
float depthLegendShade(float distance, const DistanceRange& range);

// The scenes whose pass marches, by the name of the program that draws it
// (as Demo::programList() names it), and what its second count holds
// (nullptr: it has no second loop).
struct MarchingScene {
    Scene scene;
    const char* program;
    const char* secondLoop;
};
// nullptr for a scene whose pass does not march (the zoom, the picture).
const MarchingScene* marchingSceneOf(int sceneId);

// The frame's steps in one heat view: the mean over every pixel and the
// most any pixel took.
struct StepStatistics {
    double mean = 0.0;
    int maximum = 0;
};
// Of channel `channel` of an image read back as four floats a texel.
StepStatistics stepStatisticsOf(const std::vector<float>& rgba, int channel);

// The heat palette, from no steps (first) to the frame's maximum (last),
// evenly spaced and blended linearly between; the view program and the
// legend take it from here.
constexpr int heatPaletteSize = 6;
constexpr float heatPalette[heatPaletteSize][3] = {
    {0.02f, 0.02f, 0.06f}, {0.16f, 0.10f, 0.50f}, {0.62f, 0.12f, 0.52f},
    {0.94f, 0.36f, 0.14f}, {0.99f, 0.78f, 0.22f}, {1.00f, 1.00f, 0.90f},
};
// The top of a frame's scale: its maximum (at least one step).
float heatScaleTop(const StepStatistics& statistics);
// The palette's colour at `steps` on a scale from 0 to `top`.
void heatColour(float steps, float top, float rgb[3]);

// The difference view: how much each channel's difference is multiplied,
// and the least colour of a texel that differs at all, so that a change of
// one step in the last bit still shows.
constexpr float differenceGain = 16.0f;
constexpr float differenceFloor[3] = {0.3f, 0.0f, 0.3f};

// What the window shows of the view: its image as it is now, the stored
// image, or their difference.
enum class Comparison { present, stored, difference };

// Which view is shown and what of it: stepping through the views, storing
// the image shown, and comparing the present image with the stored one.
// Choosing another view returns to its present image; the stored image is
// always compared with the present image of the view it was taken from, so
// a comparison goes to that view.
class ViewSelection {
public:
    // The view `direction` places after this one (before it when negative).
    void step(int direction) { choose(stepBufferView(view_, direction)); }
    void choose(int view);
    // Asks for the present image to be stored (see storeWanted()).
    void askStore() { storeWanted_ = true; }
    // Shows `wanted` (the stored image or the difference) of the stored
    // image's view, or its present image when `wanted` is shown already;
    // nothing without a stored image.
    void compareWith(Comparison wanted);

    int view() const { return view_; }
    Comparison comparison() const { return comparison_; }
    bool haveStored() const { return haveStored_; }
    int storedView() const { return storedView_; }

    // A store was asked for and not yet done; the caller copies the present
    // image of view() and calls stored(), or storeRefused() where the view
    // has no image (a heat view of a scene that does not march).
    bool storeWanted() const { return storeWanted_; }
    void stored();
    void storeRefused() { storeWanted_ = false; }
    // The stored image no longer fits its view (the window was resized).
    void dropStored();

private:
    int view_ = pictureView;
    Comparison comparison_ = Comparison::present;
    bool haveStored_ = false;
    int storedView_ = pictureView;
    bool storeWanted_ = false;
};

// The value under the pointer: the texel, its four channels as the texture
// holds them (0 to 1 for 8-bit images) and, for a depth image, the distance
// along the view ray that depth stands for.
struct PixelReadout {
    bool valid = false;
    int x = 0, y = 0;
    float value[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    bool depth = false;
    bool nothingHit = false;  // depth 1: nothing was drawn there
    float distance = 0.0f;
};

// What the overlay shows of the views.
struct ViewFacts {
    int view = pictureView;
    int width = 0, height = 0;  // the image's size
    float scale = 1.0f;
    bool depth = false;
    DistanceRange legend;  // of a depth image: the present one's, for the stored one too
    // A heat view: the count shown (-1 for other views), the present
    // frame's statistics (their maximum tops the scale of the stored image
    // too), the scene and what its second loop is, and why there is no
    // image where there is none.
    int heatChannel = -1;
    StepStatistics steps;
    int heatScene = 0;
    const char* secondLoop = nullptr;
    std::string heatProblem;
    Comparison comparison = Comparison::present;
    bool haveStored = false;
    int storedView = pictureView;
    double storedAt = 0.0;        // the time the stored image was taken, in seconds
    long differingPixels = -1;    // in the difference view; -1 before it was counted
    PixelReadout present, stored;  // under the pointer
};
