#pragma once

// What the studio shows in place of the picture, GL-free: the list of views
// (the picture, then every image of the render targets), where a view's
// image sits in the window and which of its texels is under the pointer,
// the depth view's legend, and the state of the view keys and of the stored
// image for before and after.

#include <vector>

#include "core/view_planes.h"
#include "gl/render_targets.h"

// View 0 is the picture as the window shows it; view i > 0 is texture i - 1
// of renderTextureList, by that list's name and the size of its target.
constexpr int pictureView = 0;
constexpr int bufferViewCount = 1 + renderTextureCount;

const char* bufferViewName(int view);
// The view `step` places after `view` (before it for a negative step),
// wrapping around the list.
int stepBufferView(int view, int step);
// The texture of view `view` > 0 in `targets`, and its size.
GLuint bufferViewTexture(int view, const RenderTargets& targets);
const RenderTarget& bufferViewTarget(int view, const RenderTargets& targets);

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

// The difference view: how much each channel's difference is multiplied,
// and the least colour of a texel that differs at all, so that a change of
// one step in the last bit still shows.
constexpr float differenceGain = 16.0f;
constexpr float differenceFloor[3] = {0.3f, 0.0f, 0.3f};

// What the window shows of the view: its image as it is now, the stored
// image, or their difference.
enum class Comparison { present, stored, difference };

// The view keys: B steps through the views (Shift+B backwards), K stores the
// image shown, T flips between the stored image and the present one, X shows
// their difference. Choosing another view returns to its present image; the
// stored image is always compared with the present image of the view it was
// taken from, so T and X go to that view.
class ViewSelection {
public:
    // A key's character (lower case) with Shift; true when it was a view key.
    bool takeKey(char key, bool shift);
    void choose(int view);

    int view() const { return view_; }
    Comparison comparison() const { return comparison_; }
    bool haveStored() const { return haveStored_; }
    int storedView() const { return storedView_; }

    // A store was asked for and not yet done; the caller copies the present
    // image of view() and calls stored().
    bool storeWanted() const { return storeWanted_; }
    void stored();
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
struct ViewPanel {
    int view = pictureView;
    int width = 0, height = 0;  // the image's size
    float scale = 1.0f;
    bool depth = false;
    DistanceRange legend;  // of a depth image: the present one's, for the stored one too
    Comparison comparison = Comparison::present;
    bool haveStored = false;
    int storedView = pictureView;
    double storedAt = 0.0;        // the time the stored image was taken, in seconds
    long differingPixels = -1;    // in the difference view; -1 before it was counted
    PixelReadout present, stored;  // under the pointer
};
