#include "studio/app/studio_app.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "audio/music_player.h"
#include "core/program_data.h"
#include "core/screen_size.h"
#include "demo/demo.h"
#include "demo/frame_replay.h"
#include "demo/scene_table.h"
#include "platform/input.h"
#include "platform/overlay.h"
#include "platform/processes.h"
#include "platform/window.h"
#include "png_writer/rgb_png_file.h"
#include "studio/app/keymap.h"
#include "studio/edit/key_edits.h"
#include "studio/edit/lane_key_editor.h"
#include "studio/inspector/inspector_ui.h"
#include "studio/live/live_shaders_gl.h"
#include "studio/live/reloader.h"
#include "studio/preview/preview_scale_gl.h"
#include "studio/preview/preview_scale_ui.h"
#include "studio/profile/pass_timer_gl.h"
#include "studio/profile/profile_run.h"
#include "studio/profile/profile_ui.h"
#include "studio/profile/windowed_average.h"
#include "studio/session/session_file.h"
#include "studio/strip/strip_ui.h"
#include "studio/transport/music_follower.h"
#include "studio/transport/transport.h"
#include "studio/views/buffer_views_gl.h"
#include "studio/views/buffer_views_ui.h"
#include "studio/views/free_camera.h"
#include "studio/views/held_picture_gl.h"

namespace {

constexpr const char* kMusicPath = "music/Meridian.mp3";
// Where editing keys needs a tree and there is none, a drag says so.
constexpr const char* kNoTreeToEdit =
    "editing keys needs a source tree: start the studio from a clone's build, beside a clone, or with --source DIR";
constexpr const char* kWindowTitle = "Kalmerion studio";
// While nothing moves, the loop looks for input this often instead of spinning.
constexpr std::chrono::milliseconds kIdleWait{10};
// Without a live schedule, how often the schedule's files are read again
// for a save by another hand (reading them takes about half a millisecond).
constexpr uint32_t kKeyFilesLookEvery = 500;

// What one turn of the loop put in the window.
struct Drawn {
    bool drew = false;      // a new frame of the demo (its picture is held)
    bool replayed = false;  // the moment was stepped to again from 0 (a seek)
};

class Studio {
public:
    // The tree's shaders and schedule are watched by `live` (none: nothing
    // is live). The session is kept in `sessionFile` when there is one
    // (none with --fresh), and the studio starts from `resumed` when it is
    // set. A profile takes a frame every `profileEvery` seconds. Keys are
    // edited by hand through `edits` (none without a source tree).
    Studio(platform::GLWindow* window, Demo& demo, MusicPlayer& music, const std::string& shaderDir,
           std::vector<std::unique_ptr<Reloader>> live, SessionFile* sessionFile, const StudioSession* resumed,
           double profileEvery, KeyEdits* edits)
        : window_(window),
          demo_(demo),
          music_(music),
          held_(platform::glProcAddress),
          timer_(platform::glProcAddress),
          views_(platform::glProcAddress, shaderDir),
          live_(std::move(live)),
          sessionFile_(sessionFile),
          profileEvery_(profileEvery),
          edits_(edits),
          keyEditor_(edits, kNoTreeToEdit) {
        held_.resize(screenWidth, screenHeight);
        shown_ = demo_.timeline();
        strip_.setSoundtrack(music_);
        strip_.takeLanesPointer(keyEditor_.pointer());
        if (edits_ != nullptr) keysSeen_ = edits_->generation();
        resampleLanes();
        if (resumed != nullptr) resume(*resumed);
        kept_ = session();
    }

    void run();
    void choosePreview(const PreviewSetting& setting) { preview_.choose(setting); }

private:
    // The loop's steps, in the order they run.
    double advanceClock(uint32_t now, uint32_t& lastTick);
    void takeInput();
    void followWindowSize();
    void moveFreeCamera(double elapsed);
    void pollLive();
    // The keys edited by hand changed (an edit, an undo, a file read
    // again): the lanes and the picture follow.
    void followKeyEdits();
    // The lanes from the schedule's code as it runs, with the edited keys.
    void resampleLanes();
    Drawn drawOrHold(uint32_t& lastTick);
    void showViews(bool drew);
    void drawOverlays();
    void measure(const Drawn& drawn, uint32_t start);
    // The session as it stands, starting from one, and keeping it
    // (`ending`: the moment too, else only a change beyond the moment).
    StudioSession session() const;
    void resume(const StudioSession& session);
    void keepSession(bool ending);

    void handle(const platform::InputEvent& event);
    void handleKey(const platform::InputEvent& event);
    // What a key asked of the studio itself.
    void perform(StudioRequest request);
    void toggleFreeCamera();
    void drawLive(float t);
    // The frame's passes measured, with the camera given (or the timeline's).
    MomentOptions measured(const CameraPose* camera);
    void screenshot();
    void printCamera() const;
    // P: starts a profile of the whole production, or stops the one being taken.
    void toggleProfile();
    // Measures the profile's next moment while one is being taken; true when it drew.
    bool stepProfile();

    static void postPassCalled(void* context, const PostPassInfo& pass, bool starting);
    static void stageCalled(void* context, FrameStage stage, bool starting);

    platform::GLWindow* window_;
    Demo& demo_;
    MusicPlayer& music_;
    MusicFollower follower_{music_};
    HeldPicture held_;
    PassTimer timer_;
    StudioViews views_;  // buffer views, the pixel readout, before and after
    Transport transport_;
    TimelinePanel strip_;
    FreeCamera freeCamera_;
    Timeline shown_;  // the timeline as the held picture was drawn
    bool freeCameraOn_ = false;  // and the pointer captured for mouse look
    StudioSwitches switches_;
    HeldKeys heldKeys_;
    bool shift_ = false;  // the free camera's faster
    bool quit_ = false;
    // The moment shown is to be drawn again exactly: the window's size, the
    // camera, the programs or the schedule changed, or a profile ended.
    bool replayWanted_ = false;
    WindowedAverage frameTimes_;
    StudioTimes timing_;
    std::vector<std::unique_ptr<Reloader>> live_;
    SessionFile* sessionFile_ = nullptr;
    StudioSession kept_;  // the session as last kept
    double profileEvery_;
    std::unique_ptr<ProfileRun> profile_;  // the one taken or being taken
    PreviewPlayer preview_{platform::glProcAddress, PreviewSetting{}};
    bool screenshotWanted_ = false;  // F12: taken once the turn's picture has every pixel
    KeyEdits* edits_ = nullptr;
    LaneKeyEditor keyEditor_;
    int keysSeen_ = 0;  // the edits' generation the lanes and the picture show
    uint32_t keyFilesLooked_ = 0;  // when the key files were last read, without a live schedule
    std::string editMessage_;  // the key editor's line as last said
};

void Studio::postPassCalled(void* context, const PostPassInfo& pass, bool starting) {
    auto* studio = static_cast<Studio*>(context);
    if (starting) {
        studio->timer_.beginPass(std::string("post: ") + pass.name);
    } else {
        studio->timer_.endPass();
    }
}

void Studio::stageCalled(void* context, FrameStage stage, bool starting) {
    auto* studio = static_cast<Studio*>(context);
    if (!starting) {
        studio->timer_.endPass();
    } else if (stage == FrameStage::scenePass) {
        studio->timer_.beginPass(std::string("scene pass: ") + sceneName(studio->demo_.timeline().sceneId));
    } else {
        studio->timer_.beginPass("sprites, particles, quads, text");
    }
}

void Studio::run() {
    uint32_t lastTick = platform::milliseconds();
    while (!quit_) {
        const uint32_t start = platform::milliseconds();
        const double elapsed = advanceClock(start, lastTick);
        takeInput();
        if (quit_) break;
        followWindowSize();
        moveFreeCamera(elapsed);
        pollLive();
        followKeyEdits();
        const Drawn drawn = drawOrHold(lastTick);
        showViews(drawn.drew);
        drawOverlays();
        platform::swapBuffers(window_);
        measure(drawn, start);
        keepSession(false);
    }
    keepSession(true);
}

// The time that passed is played before the input is heard, so that a jump
// asked for now lands exactly on its frame (and the music on its sample),
// whether the transport plays or not.
double Studio::advanceClock(uint32_t now, uint32_t& lastTick) {
    const double elapsed = static_cast<double>(now - lastTick) * 0.001;
    lastTick = now;
    transport_.advance(elapsed);
    return elapsed;
}

void Studio::takeInput() {
    for (platform::InputEvent event = platform::takeEvent(window_); event.kind != platform::InputKind::none;
         event = platform::takeEvent(window_)) {
        handle(event);
    }
}

// The window's size as it is now, whatever events told of it on the way:
// the render size follows it as a new window's size would.
void Studio::followWindowSize() {
    int width = 0, height = 0;
    platform::drawableSize(window_, width, height);
    if (width > 0 && height > 0 && (width != screenWidth || height != screenHeight)) {
        demo_.resize(width, height);
        held_.resize(width, height);
        replayWanted_ = true;
    }
}

void Studio::moveFreeCamera(double elapsed) {
    if (!freeCameraOn_) return;
    FreeCamera::Move move;
    move.forward = heldKeys_.forward;
    move.back = heldKeys_.back;
    move.left = heldKeys_.left;
    move.right = heldKeys_.right;
    move.up = heldKeys_.up;
    move.down = heldKeys_.down;
    move.fast = shift_;
    freeCamera_.move(move, elapsed);
}

void Studio::pollLive() {
    for (const std::unique_ptr<Reloader>& reloader : live_) {
        const LiveSwap swap = reloader->poll();
        for (const std::string& line : reloader->takeLog()) std::fprintf(stderr, "kalmerion-studio: %s\n", line.c_str());
        std::fflush(stderr);
        if (swap == LiveSwap::programs) {
            // A new program shows at once: playing, in the next frame;
            // paused, by drawing the moment again exactly.
            if (!transport_.playing()) replayWanted_ = true;
        } else if (swap == LiveSwap::schedule) {
            // New schedule code shows by drawing the moment again from 0,
            // paused or playing; a save of the schedule's file by another
            // hand is read into the edits too.
            replayWanted_ = true;
            if (edits_ != nullptr) {
                std::string report;
                if (edits_->refresh(report)) std::fprintf(stderr, "kalmerion-studio: %s\n", report.c_str());
            }
            resampleLanes();
        }
    }
}

void Studio::resampleLanes() {
    strip_.resample(demo_.scheduleCode(), edits_ != nullptr ? edits_->trackEdits() : TrackEdits{});
}

void Studio::followKeyEdits() {
    // Where nothing compiles the schedule, a save of its files by another
    // hand is looked for twice a second: their keys show without a
    // compiler (the live schedule reads them again with its module).
    const uint32_t now = platform::milliseconds();
    if (edits_ != nullptr && !liveScheduleBuilt() && now - keyFilesLooked_ >= kKeyFilesLookEvery) {
        keyFilesLooked_ = now;
        std::string report;
        if (edits_->refresh(report)) std::fprintf(stderr, "kalmerion-studio: %s\n", report.c_str());
    }
    // A refusal or a file read again is said on standard error as well.
    if (keyEditor_.message() != editMessage_) {
        editMessage_ = keyEditor_.message();
        if (!editMessage_.empty()) std::fprintf(stderr, "kalmerion-studio: %s\n", editMessage_.c_str());
        std::fflush(stderr);
    }
    if (edits_ == nullptr || edits_->generation() == keysSeen_) return;
    keysSeen_ = edits_->generation();
    resampleLanes();
    // Paused, the moment is drawn again exactly from the edited keys;
    // playing, the next frame evaluates them anyway.
    if (!transport_.playing()) replayWanted_ = true;
}

Drawn Studio::drawOrHold(uint32_t& lastTick) {
    // Playing may preview at a reduced size; whatever reads the frame's own
    // pixels has every pixel, and the exact frame once back there.
    const bool everyPixel = !transport_.playing() || views_.needsEveryPixel() || screenshotWanted_ ||
                            (profile_ && !profile_->finished());
    if (preview_.prepare(demo_, everyPixel, screenWidth, screenHeight)) replayWanted_ = true;

    const float t = transport_.frameTime();
    const bool jumped = transport_.takeJump();
    Drawn drawn;
    preview_.beginFrame();
    if (stepProfile()) {
        // The held picture stands over what the profile drew; the moment
        // the transport is at is replayed when the profile ends.
    } else if (jumped || replayWanted_) {
        // The moment's own frame is measured too, so that paused, the pass
        // timings are those of the picture shown.
        timer_.beginFrame();
        replayMoment(demo_, t, seekFramesPerSecond, measured(nullptr));
        timer_.endFrame();
        shown_ = demo_.timeline();
        if (freeCameraOn_) drawLive(t);
        replayWanted_ = false;
        drawn.drew = drawn.replayed = true;
        // After a jump the music starts again from the new moment, so the
        // replay's time is not playing time; after any other replay the
        // music played on, and the picture catches up with it.
        if (jumped) lastTick = platform::milliseconds();
    } else if (transport_.playing()) {
        demo_.stepTimeline(t);
        drawLive(t);
        drawn.drew = true;
    } else if (freeCameraOn_) {
        drawLive(t);
        drawn.drew = true;
    }
    preview_.endFrame(drawn.drew);
    follower_.follow(transport_.position(), transport_.playing(), jumped);
    if (drawn.drew) {
        held_.hold();
    } else {
        held_.show();
    }
    if (screenshotWanted_) {
        screenshot();
        screenshotWanted_ = false;
    }
    return drawn;
}

// The views draw over the picture in the back buffer; the heat views draw
// the moment shown again, with its camera.
void Studio::showViews(bool drew) {
    const float t = transport_.frameTime();
    HeatMoment heat{&demo_, shown_.sceneId, t, demo_.scenePass().view};
    heat.view.fovScale = shown_.fovScale;
    heat.view.cameraMatrix = shown_.cameraMatrix;
    views_.show(ViewSources{demo_.renderTargets(),
                            ViewImage{held_.texture(), held_.width(), held_.height(), false, shown_.fovScale,
                                      shown_.cameraMatrix},
                            held_.width(), held_.height(), transport_.position(), drew, heat});
}

void Studio::drawOverlays() {
    if (switches_.overlaysHidden) {
        strip_.letGoOfLanes();
        return;
    }
    platform::beginOverlayFrame(window_);
    strip_.showLane(profile_ ? profileStripLane(*profile_) : StripLane());
    strip_.draw(transport_);
    const float stripHeight = strip_.height(static_cast<float>(screenHeight));
    if (profile_) drawSlowestMoments(*profile_, transport_, stripHeight);
    if (switches_.inspector) {
        InspectorView view{shown_, demo_.postSwitches(), transport_, freeCameraOn_, timing_, timer_};
        view.bottomPanelHeight = stripHeight;
        view.sections.push_back([this] { strip_.drawInspectorSections(transport_); });
        view.sections.push_back([this] { keyEditor_.drawInspectorSection(); });
        view.sections.push_back([this] {
            const int chosen = drawViewInspectorSection(views_.facts());
            if (chosen >= 0) views_.choose(chosen);
        });
        drawInspector(view);
    } else {
        drawViewPanel(views_.facts());
    }
    std::vector<std::string> messages;
    for (const std::unique_ptr<Reloader>& reloader : live_) {
        for (const LiveMessage& message : reloader->messages()) messages.push_back(message.describe());
    }
    if (!keyEditor_.message().empty()) messages.push_back(keyEditor_.message());
    drawMessages(messages);
    drawPreviewLabel(preview_.label());
    platform::endOverlayFrame(window_);
}

// Frame times of drawn frames only: a seek's replay is shown apart, and an
// idle loop is no frame.
void Studio::measure(const Drawn& drawn, uint32_t start) {
    timer_.collectFinished();
    const uint32_t end = platform::milliseconds();
    if (drawn.replayed) {
        timing_.seekMilliseconds = static_cast<double>(end - start);
    } else if (drawn.drew) {
        timing_.frameMilliseconds = frameTimes_.add(static_cast<double>(end - start));
        preview_.played(static_cast<double>(end - start));
    } else {
        std::this_thread::sleep_for(kIdleWait);
    }
}

void Studio::handle(const platform::InputEvent& event) {
    using platform::InputKind;
    switch (event.kind) {
        case InputKind::quit: quit_ = true; break;
        case InputKind::keyDown:
        case InputKind::keyUp: handleKey(event); break;
        case InputKind::pointerMotion:
            views_.pointerAt(event.x, event.y);
            keyEditor_.pointerAt(event.x, event.y);
            if (freeCameraOn_) freeCamera_.look(event.dx, event.dy);
            break;
        default: break;
    }
}

void Studio::handleKey(const platform::InputEvent& event) {
    shift_ = event.modifiers.shift;
    KeyTarget target{transport_, strip_, keyEditor_, views_.selection(), switches_, heldKeys_};
    dispatchKey(studioKeymap(), event, target);
    perform(target.request);
}

void Studio::perform(StudioRequest request) {
    switch (request) {
        case StudioRequest::none: break;
        case StudioRequest::quit: quit_ = true; break;
        case StudioRequest::freeCamera: toggleFreeCamera(); break;
        case StudioRequest::printCamera: printCamera(); break;
        case StudioRequest::profile: toggleProfile(); break;
        case StudioRequest::screenshot: screenshotWanted_ = true; break;
        case StudioRequest::nextPreviewScale: preview_.choose(nextPreviewSetting(preview_.setting())); break;
    }
}

void Studio::toggleFreeCamera() {
    freeCameraOn_ = !freeCameraOn_;
    if (freeCameraOn_) {
        freeCamera_.startFrom(demo_.timeline());
    } else {
        replayWanted_ = true;  // back to the timeline's own picture, exactly
    }
    platform::capturePointer(window_, freeCameraOn_);
}

void Studio::printCamera() const {
    Vec3 position = shown_.cameraPosition, target = shown_.cameraPosition + shown_.cameraDirection;
    Vec3 up = shown_.camera.up;
    if (freeCameraOn_) {
        position = freeCamera_.position;
        target = freeCamera_.position + freeCamera_.forward();
        up = Vec3{0.0f, 1.0f, 0.0f};
    }
    std::printf("%s\n", cameraPasteLine(position, target, up, transport_.frameTime()).c_str());
    std::fflush(stdout);
}

void Studio::screenshot() {
    std::vector<uint8_t> rgb;
    held_.readRgb(rgb);
    char name[64];
    std::snprintf(name, sizeof name, "kalmerion-%07.3fs.png", transport_.position());
    std::string error;
    if (writeRgbPngFile(name, held_.width(), held_.height(), rgb, RowOrder::bottomFirst, error)) {
        std::printf("screenshot: %s\n", name);
    } else {
        std::fprintf(stderr, "kalmerion-studio: %s\n", error.c_str());
    }
    std::fflush(stdout);
}

// Draws the frame at t for the timeline as it stands, with the free camera
// in place for this one picture, and measures its passes.
MomentOptions Studio::measured(const CameraPose* camera) {
    MomentOptions options;
    options.camera = camera;
    options.postPassHook = PostPassHook{postPassCalled, this};
    options.stageHook = FrameStageHook{stageCalled, this};
    return options;
}

void Studio::drawLive(float t) {
    const CameraPose pose = freeCamera_.pose();
    const MomentOptions options = measured(freeCameraOn_ ? &pose : nullptr);
    timer_.beginFrame();
    demo_.drawMoment(t, options);
    timer_.endFrame();
    shown_ = demo_.timeline();
    if (freeCameraOn_) shown_.poseCamera(pose);
}

void Studio::toggleProfile() {
    if (profile_ && !profile_->finished()) {
        profile_.reset();
        replayWanted_ = true;  // the moment the profile replaced
        return;
    }
    // The picture stands while the profile renders a frame a turn.
    transport_.setPlaying(false);
    profile_ = std::make_unique<ProfileRun>(profileTimes(profileEvery_));
}

bool Studio::stepProfile() {
    if (!profile_ || profile_->finished()) return false;
    profile_->measureNext(demo_);
    if (profile_->finished()) {
        replayWanted_ = true;
        const std::vector<ProfileFrame>& frames = profile_->frames();
        std::printf("profile: %zu frames at %d x %d, the slowest first:\n", frames.size(),
                    static_cast<int>(screenWidth), static_cast<int>(screenHeight));
        for (size_t i : slowestFrames(frames, profileListedMoments)) {
            std::printf("profile: %9.3f s  %-9s %8.1f ms\n", static_cast<double>(frames[i].time),
                        sceneName(frames[i].scene), frames[i].frame.wall);
        }
        std::fflush(stdout);
    }
    return true;
}

StudioSession Studio::session() const {
    StudioSession session;
    session.time = transport_.position();
    session.playing = transport_.playing();
    session.loop = transport_.loopMarks();
    session.inspectorShown = switches_.inspector;
    session.overlaysHidden = switches_.overlaysHidden;
    session.windowWidth = screenWidth;
    session.windowHeight = screenHeight;
    session.preview = preview_.setting();
    const StripKept strip = strip_.kept();
    session.markers = strip.markers;
    session.lanesShown = strip.lanesShown;
    session.lanes = strip.lanes;
    session.viewStart = strip.viewStart;
    session.viewSpan = strip.viewSpan;
    return session;
}

void Studio::resume(const StudioSession& session) {
    transport_.seekTo(session.time);
    transport_.setPlaying(session.playing);
    transport_.restoreLoopMarks(session.loop);
    switches_.inspector = session.inspectorShown;
    switches_.overlaysHidden = session.overlaysHidden;
    preview_.choose(session.preview);
    StripKept strip;
    strip.markers = session.markers;
    strip.lanesShown = session.lanesShown;
    strip.lanes = session.lanes;
    strip.viewStart = session.viewStart;
    strip.viewSpan = session.viewSpan;
    strip_.restore(strip);
}

void Studio::keepSession(bool ending) {
    if (sessionFile_ == nullptr) return;
    const StudioSession now = session();
    if (ending || differsBeyondTheMoment(now, kept_)) {
        std::string report;
        sessionFile_->save(now, report);
        if (!report.empty()) std::fprintf(stderr, "kalmerion-studio: %s\n", report.c_str());
        kept_ = now;
    }
}


bool holdsShaderFolders(const std::string& root) { return std::filesystem::is_directory(root + "/scenes/shaders"); }

}  // namespace

int runStudio(const StudioOptions& options) {
    // Without --source the studio edits the tree that holds it, or the one
    // it was built from while it lies in that build; an installed copy has
    // neither, shows the built-in shaders and schedule and says how to edit
    // others.
    const std::string found =
        findSourceTree(platform::programFolder(), LiveShaders::sourceTreeRoot(), KALMERION_BUILD_DIR);
    const std::string tree = options.sourceDir.empty() ? found : options.sourceDir;
    const bool shaders = holdsShaderFolders(tree);
    const bool scheduleTree = std::filesystem::is_directory(tree + "/timeline");
    const bool schedule = liveScheduleBuilt() && scheduleTree;
    if (!liveScheduleBuilt() && scheduleTree && !options.sourceDir.empty()) {
        std::fprintf(stderr, "kalmerion-studio: this build has no live schedule (it would need a C++ compiler on "
                     "this machine): a save of %s/timeline shows its keys, not its code\n", tree.c_str());
    }
    if (!shaders && !scheduleTree) {
        if (!options.sourceDir.empty()) {
            std::fprintf(stderr, "kalmerion-studio: %s holds neither scenes/shaders nor timeline (--source wants a "
                         "source tree, or a folder with its shader folders)\n", tree.c_str());
            return 2;
        }
        std::fprintf(stderr, "kalmerion-studio: no source tree here; showing the built-in shaders and schedule "
                     "(--source DIR edits those of the tree DIR live)\n");
    }
    if (shaders) std::fprintf(stderr, "kalmerion-studio: watching the shaders under %s\n", tree.c_str());
    if (schedule) std::fprintf(stderr, "kalmerion-studio: watching the schedule under %s\n", tree.c_str());
    if (!platform::initialize()) {
        std::fprintf(stderr, "kalmerion-studio: no display to open a window on\n");
        return 1;
    }
    // The last run's session, read before anything is written to its file;
    // --fresh neither reads nor keeps one.
    std::unique_ptr<SessionFile> sessionFile;
    StudioSession resumed;
    bool resuming = false;
    if (!options.fresh) {
        sessionFile = std::make_unique<SessionFile>(
            sessionFilePath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"), std::getenv("APPDATA")));
        std::string report;
        resuming = sessionFile->load(resumed, report);
        if (!report.empty()) std::fprintf(stderr, "kalmerion-studio: %s\n", report.c_str());
    }
    int windowWidth = options.width, windowHeight = options.height;
    if (resuming && !options.sizeGiven && resumed.windowWidth > 0 && resumed.windowHeight > 0) {
        windowWidth = resumed.windowWidth;
        windowHeight = resumed.windowHeight;
    }
    screenWidth = static_cast<int16_t>(windowWidth);
    screenHeight = static_cast<int16_t>(windowHeight);

    // The soundtrack in the working folder first (a build run from its
    // folder), else where it comes with the program: beside it, above it,
    // or in an installed package's data folder.
    MusicPlayer music;
    MusicLoadOptions musicLoading;
    std::string musicPath = musicFileReadable(kMusicPath)
                                ? std::string(kMusicPath)
                                : findProgramData(platform::programFolder(), kMusicPath, KALMERION_INSTALLED_DATA);
    std::future<int> musicLoad;
    if (!musicPath.empty()) {
        musicLoad = startMusicLoad(music, musicPath.c_str(), musicLoading);
    } else {
        std::fprintf(stderr, "kalmerion-studio: no %s here, running silently\n", kMusicPath);
    }

    platform::GLWindowSettings settings;
    settings.title = kWindowTitle;
    settings.width = windowWidth;
    settings.height = windowHeight;
    settings.vsync = true;
    settings.resizable = true;
    settings.interactiveInput = true;
    platform::GLWindow* window = platform::openGLWindow(settings);
    if (window == nullptr) {
        std::fprintf(stderr, "kalmerion-studio: cannot open a %d x %d window with OpenGL 3.3\n", windowWidth,
                     windowHeight);
        if (musicLoad.valid()) musicLoad.wait();
        platform::shutdown();
        return 1;
    }
    // The drawable may differ from the size asked for (a window manager's say).
    int width = 0, height = 0;
    platform::drawableSize(window, width, height);
    if (width > 0 && height > 0) {
        screenWidth = static_cast<int16_t>(width);
        screenHeight = static_cast<int16_t>(height);
    }
    if (!platform::openOverlay(window)) {
        std::fprintf(stderr, "kalmerion-studio: the overlay cannot start; showing the picture alone\n");
    }

    int status = 0;
    {
        Demo demo(platform::glProcAddress);
        demo.init(nullptr);
        if (musicLoad.valid()) musicLoad.get();
        std::vector<std::unique_ptr<Reloader>> live;
        if (shaders) live.push_back(watchShaders(platform::glProcAddress, demo, tree));
        if (schedule) live.push_back(watchSchedule(demo, tree));
        // The keys as the tree's files hold them now, evaluated in place of
        // the built-in ones from the first frame: a restarted studio, or one
        // with no compiler, shows the files' keys.
        std::unique_ptr<KeyEdits> edits;
        if (scheduleTree) {
            edits = std::make_unique<KeyEdits>(tree);
            std::string report;
            if (!edits->load(report)) std::fprintf(stderr, "kalmerion-studio: %s\n", report.c_str());
            demo.useTrackEdits(edits->trackEdits());
        }
        Studio studio(window, demo, music, shaders ? tree : std::string(), std::move(live), sessionFile.get(),
                      resuming ? &resumed : nullptr, options.profileEvery, edits.get());
        if (options.previewGiven) studio.choosePreview(options.preview);
        studio.run();
    }
    music.stop();
    platform::closeGLWindow(window);
    platform::shutdown();
    return status;
}
