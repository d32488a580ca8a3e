/*
 * Shows, compares and reads back the demo's images by running one view program in several modes
 * over a full-screen triangle. useProgram picks the mode and binds the image on unit 0 and any
 * stored image on unit 1, then drawInto runs it over a target: the window, or one of the class's
 * own small targets (1 x 1 probe, count, distance) that readbacks then read with glReadPixels or a
 * samples-passed query. store keeps a texture of its own, copied by a blit, and reuses it while
 * the format and size stay the same.
 */
#include "studio/views/view_images_gl.h"

#include <algorithm>
#include <string>

#include "gl/texture_presets.h"
#include "gl/uniforms.h"
#include "scene_shaders.h"   // generated: the shared full-screen vertex stage
#include "studio_shaders.h"  // generated from studio/shaders

namespace {

// The internal format of a texture, as GL reports it.
GLint internalFormatOf(GLuint texture) {
    // The query binds the texture to the active unit and then leaves GL_TEXTURE_2D unbound there,
    // without restoring any earlier binding.
    GLint format = 0;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    glBindTexture(GL_TEXTURE_2D, 0);
    return format;
}

// Only these five formats count as depth; any other format is treated as colour.
bool isDepthFormat(GLint format) {
    return format == GL_DEPTH_COMPONENT || format == GL_DEPTH_COMPONENT16 || format == GL_DEPTH_COMPONENT24 ||
           format == GL_DEPTH_COMPONENT32 || format == GL_DEPTH_COMPONENT32F;
}

// A texture of the format for reading with texelFetch (complete without mip levels).
void makeTexture(GLuint& texture, GLint internalFormat, int width, int height) {
    // An existing texture name is reused and only level 0 is defined; the data pointer is null, so
    // the contents are undefined until something draws or blits into it.
    if (texture == 0) glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // A depth internal format needs GL_DEPTH_COMPONENT as the upload format, or glTexImage2D
    // fails; GL_RGBA suits the colour formats.
    const GLenum format = isDepthFormat(internalFormat) ? GL_DEPTH_COMPONENT : GL_RGBA;
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, format, GL_FLOAT, nullptr);
    setFilterNearest();
    setWrapClamp();
    unbindTexture();
}

}  // namespace

ViewImages::ViewImages(GLProcLookup lookup) {
    load(lookup);
    buildProgram(program_, fullscreenVertexShader, bufferViewFragmentShader, nullptr, false);
    createFullscreenTriangle(*this, triangle_);
    glBindVertexArray(0);
    glGenFramebuffers(1, &copyFrom_);
    glGenFramebuffers(1, &copyTo_);
    // One texel of 32-bit float, so read() gets the program's output without rounding it to 8
    // bits.
    createFramebuffer(*this, probeTarget_, 1, 1);
    createColourTexture(*this, probeTexture_, GL_RGBA32F, GL_COLOR_ATTACHMENT0, 1, 1, 0, 0);
    glGenQueries(1, &countQuery_);
    unbindFramebuffer(*this);
}

ViewImage ViewImages::imageOf(int view, const RenderTargets& targets, const ViewImage& picture) {
    // The picture is returned as given; a buffer view borrows the picture's field of view and
    // camera, so its depth turns into distance with the frame's own camera.
    if (view == pictureView) return picture;
    ViewImage image;
    image.texture = bufferViewTexture(view, targets);
    image.width = bufferViewTarget(view, targets).width;
    image.height = bufferViewTarget(view, targets).height;
    // The depth flag comes from the texture's format, queried on each call.
    image.depth = isDepthFormat(internalFormatOf(image.texture));
    image.fovScale = picture.fovScale;
    image.cameraMatrix = picture.cameraMatrix;
    return image;
}

void ViewImages::useProgram(Mode mode, const ViewImage& image, const ViewImage* stored) {
    glUseProgram(program_);
    glUniform1i(glGetUniformLocation(program_, "mode"), mode);
    glUniform1i(glGetUniformLocation(program_, "depthImage"), image.depth ? 1 : 0);
    setUniform(*this, program_, "fovScale", image.fovScale);
    setUniformMatrix(*this, program_, "cameraMatrix", image.cameraMatrix.m);
    setUniform(*this, program_, "nothingHit", depthNothingHitColour[0], depthNothingHitColour[1],
               depthNothingHitColour[2]);
    setUniform(*this, program_, "gain", differenceGain);
    setUniform(*this, program_, "differenceFloor", differenceFloor[0], differenceFloor[1], differenceFloor[2]);
    setUniform(*this, program_, "surround", viewSurround[0], viewSurround[1], viewSurround[2]);
    for (int i = 0; i < heatPaletteSize; ++i) {
        const std::string element = "heatPalette[" + std::to_string(i) + "]";
        setUniform(*this, program_, element.c_str(), heatPalette[i][0], heatPalette[i][1], heatPalette[i][2]);
    }
    // A negative channel, meaning the image is not a heat image, is sent as 0 so the uniform
    // always holds a valid index.
    glUniform1i(glGetUniformLocation(program_, "heatChannel"), image.heatChannel < 0 ? 0 : image.heatChannel);
    // Unit 1 gets texture 0 when no stored image is given, in place of whatever an earlier
    // comparison left there.
    bindSampler(*this, program_, "stored", 1, GL_TEXTURE_2D, stored != nullptr ? stored->texture : 0);
    bindSampler(*this, program_, "image", 0, GL_TEXTURE_2D, image.texture);
}

void ViewImages::drawInto(const RenderTarget& destination, float originX, float originY, float scale) {
    setUniform(*this, program_, "origin", originX, originY);
    setUniform(*this, program_, "scale", scale);
    glBindFramebuffer(GL_FRAMEBUFFER, destination.framebuffer);
    // The window is drawn through GL_BACK; each of the class's own targets has a single colour
    // attachment.
    glDrawBuffer(destination.framebuffer == 0 ? GL_BACK : GL_COLOR_ATTACHMENT0);
    glViewport(0, 0, destination.width, destination.height);
    // These tests are switched off so the triangle writes every pixel unblended; they are not
    // switched back on afterwards.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(triangle_.vertexArray);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    unbindFramebuffer(*this);
    // Only an own target changed the draw buffer, so only then is GL_BACK put back.
    if (destination.framebuffer != 0) glDrawBuffer(GL_BACK);
}

void ViewImages::sizeTarget(RenderTarget& target, GLuint& texture, GLint internalFormat, int width, int height) {
    // The format is not compared, so a target keeps the format it was first made with; each target
    // here is only ever sized with one format.
    if (texture != 0 && target.width == width && target.height == height) return;
    if (target.framebuffer == 0) glGenFramebuffers(1, &target.framebuffer);
    target.width = width;
    target.height = height;
    makeTexture(texture, internalFormat, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    unbindFramebuffer(*this);
}

void ViewImages::draw(const ViewImage& image, const DistanceRange& legend, const RenderTarget& destination) {
    const ViewPlacement placement = placeView(image.width, image.height, destination.width, destination.height);
    useProgram(image.depth ? depthAsDistance : asIs, image, nullptr);
    setUniform(*this, program_, "legendRange", legend.nearest, legend.farthest);
    drawInto(destination, static_cast<float>(placement.originX), static_cast<float>(placement.originY),
             placement.scale);
}

void ViewImages::drawHeat(const ViewImage& image, float top, const RenderTarget& destination) {
    const ViewPlacement placement = placeView(image.width, image.height, destination.width, destination.height);
    useProgram(heat, image, nullptr);
    setUniform(*this, program_, "heatTop", top);
    drawInto(destination, static_cast<float>(placement.originX), static_cast<float>(placement.originY),
             placement.scale);
}

void ViewImages::drawNothing(const RenderTarget& destination) {
    glBindFramebuffer(GL_FRAMEBUFFER, destination.framebuffer);
    glViewport(0, 0, destination.width, destination.height);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(viewSurround[0], viewSurround[1], viewSurround[2], 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // The clear colour goes back to zero afterwards rather than to any earlier value.
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    unbindFramebuffer(*this);
}

void ViewImages::drawDifference(const ViewImage& present, const ViewImage& stored, const RenderTarget& destination) {
    const ViewPlacement placement = placeView(present.width, present.height, destination.width, destination.height);
    useProgram(difference, present, &stored);
    drawInto(destination, static_cast<float>(placement.originX), static_cast<float>(placement.originY),
             placement.scale);
}

std::vector<float> ViewImages::distances(const ViewImage& image) {
    // The distances are drawn at one texel per pixel, origin 0 and scale 1, into an R32F target of
    // the image's size.
    sizeTarget(distanceTarget_, distanceTexture_, GL_R32F, image.width, image.height);
    useProgram(distanceOfEachTexel, image, nullptr);
    drawInto(distanceTarget_, 0.0f, 0.0f, 1.0f);
    // One float a texel, for example 230400 for a 640 x 360 image, read from the red channel in
    // the same bottom-row-first order.
    std::vector<float> distance(static_cast<size_t>(image.width) * image.height);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, distanceTarget_.framebuffer);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glReadPixels(0, 0, image.width, image.height, GL_RED, GL_FLOAT, distance.data());
    unbindFramebuffer(*this);
    glReadBuffer(GL_BACK);
    return distance;
}

void ViewImages::store(const ViewImage& image) {
    const GLint format = internalFormatOf(image.texture);
    // The stored texture is made again when there is none yet, or when the format or size differs;
    // otherwise it is reused.
    if (stored_.texture == 0 || format != storedFormat_ || image.width != stored_.width ||
        image.height != stored_.height) {
        makeTexture(stored_.texture, format, image.width, image.height);
        storedFormat_ = format;
    }
    // Every field of the image is kept (camera, depth flag, heat channel), but the texture name
    // stays the stored one.
    const GLuint texture = stored_.texture;
    stored_ = image;
    stored_.texture = texture;

    // A blit between two images of one format copies every bit.
    const GLenum colour = image.depth ? 0 : image.texture, depth = image.depth ? image.texture : 0;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, copyFrom_);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth, 0);
    // A depth copy has no colour attachment, so the read and draw buffers must be GL_NONE for the
    // framebuffers to be complete.
    glReadBuffer(image.depth ? GL_NONE : GL_COLOR_ATTACHMENT0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, copyTo_);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, image.depth ? 0 : texture, 0);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, image.depth ? texture : 0, 0);
    glDrawBuffer(image.depth ? GL_NONE : GL_COLOR_ATTACHMENT0);
    // GL_NEAREST is required for a depth blit and keeps a colour copy exact, with no filtering.
    glBlitFramebuffer(0, 0, image.width, image.height, 0, 0, image.width, image.height,
                      image.depth ? GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT, GL_NEAREST);
    unbindFramebuffer(*this);
    glReadBuffer(GL_BACK);
    glDrawBuffer(GL_BACK);
}

long ViewImages::countDiffering(const ViewImage& present, const ViewImage& stored) {
    sizeTarget(countTarget_, countTexture_, GL_RGBA8, present.width, present.height);
    // One fragment a texel; the program discards those that are equal, and
    // the query counts the rest.
    useProgram(countDifference, present, &stored);
    // The query counts only the fragments the countDifference mode did not discard, so if 4 texels
    // differ the result is 4.
    glBeginQuery(GL_SAMPLES_PASSED, countQuery_);
    drawInto(countTarget_, 0.0f, 0.0f, 1.0f);
    glEndQuery(GL_SAMPLES_PASSED);
    GLuint64 passed = 0;
    // GL_QUERY_RESULT waits until the draw has finished, so this call stalls until the count is
    // ready.
    glGetQueryObjectui64v(countQuery_, GL_QUERY_RESULT, &passed);
    return static_cast<long>(passed);
}

PixelReadout ViewImages::read(const ViewImage& image, int x, int y) {
    useProgram(probe, image, nullptr);
    setUniform(*this, program_, "probeTexel", static_cast<float>(x), static_cast<float>(y));
    drawInto(probeTarget_, 0.0f, 0.0f, 1.0f);
    PixelReadout readout;
    float value[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    glBindFramebuffer(GL_READ_FRAMEBUFFER, probeTarget_.framebuffer);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_FLOAT, value);
    unbindFramebuffer(*this);
    glReadBuffer(GL_BACK);
    readout.valid = true;
    readout.x = x;
    readout.y = y;
    readout.depth = image.depth;
    // For a depth image the program writes the stored depth in red and its distance along the ray
    // in green; any other channel is ignored.
    if (image.depth) {
        readout.value[0] = value[0];
        readout.nothingHit = value[0] >= 1.0f;
        readout.distance = value[1];
    } else {
        for (int c = 0; c < 4; ++c) readout.value[c] = value[c];
    }
    return readout;
}
