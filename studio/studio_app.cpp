#include "studio/studio_app.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "audio/music_player.h"
#include "core/screen_size.h"
#include "demo/demo.h"
#include "platform/input.h"
#include "platform/overlay.h"
#include "platform/window.h"
#include "studio/buffer_view_overlay.h"
#include "studio/free_camera.h"
#include "studio/held_picture.h"
#if KALMERION_LIVE_SCHEDULE
#include "studio/live_schedule.h"
#endif
#include "studio/live_shaders.h"
#include "studio/music_follower.h"
#include "studio/overlay.h"
#include "studio/pass_timer.h"
#include "studio/profile_lane.h"
#include "studio/profile_run.h"
#include "studio/session_file.h"
#include "studio/timeline_panel.h"
#include "studio/studio_views.h"
#include "studio/transport.h"
#include "studio/windowed_average.h"
#include "png_writer/rgb_png_file.h"

namespace {

constexpr const char* kMusicPath = "music/Meridian.mp3";
constexpr const char* kWindowTitle = "Kalmerion studio";
// While nothing moves, the loop looks for input this often instead of spinning.
constexpr std::chrono::milliseconds kIdleWait{10};

// The keys held down for the free camera.
struct HeldKeys {
    bool w = false, a = false, s = false, d = false, q = false, e = false;
};

class Studio {
public:
    // The shaders and the schedule are watched in the trees given (none
    // where empty). The session is kept in `sessionFile` when there is one
    // (none with --fresh), and the studio starts from `resumed` when it is
    // set. A profile takes a frame every `profileEvery` seconds.
    Studio(platform::GLWindow* window, Demo& demo, MusicPlayer& music, const std::string& shaderDir,
           const std::string& scheduleDir, SessionFile* sessionFile, const StudioSession* resumed,
           double profileEvery)
        : window_(window),
          demo_(demo),
          music_(music),
          held_(platform::glProcAddress),
          timer_(platform::glProcAddress),
          views_(platform::glProcAddress, shaderDir),
          sessionFile_(sessionFile),
          profileEvery_(profileEvery) {
        held_.resize(screenWidth, screenHeight);
        shown_ = demo_.timeline();
        if (!shaderDir.empty()) live_ = std::make_unique<LiveShaders>(platform::glProcAddress, shaderDir);
#if KALMERION_LIVE_SCHEDULE
        if (!scheduleDir.empty()) schedule_ = std::make_unique<LiveSchedule>(demo_, scheduleDir);
#else
        (void)scheduleDir;
#endif
        panel_.setSoundtrack(music_);
        panel_.resample();
        if (resumed != nullptr) resume(*resumed);
        kept_ = session();
    }

    void run();

private:
    void handle(const platform::InputEvent& event);
    void handleKey(const platform::InputEvent& event);
    void drawLive(float t);
    void screenshot();
    void printCamera() const;
    void drawOverlays();
    // The session as it stands, starting from one, and keeping it
    // (`ending`: the moment too, else only a change beyond the moment).
    StudioSession session() const;
    void resume(const StudioSession& session);
    void keepSession(bool ending);
    // Rebuilds what changed in the shader folder; true when a program was swapped in.
    bool pollShaders();
    // P: starts a profile of the whole production, or stops the one being taken.
    void toggleProfile();
    // Measures the profile's next moment while one is being taken; true when it drew.
    bool stepProfile();
    // Takes the schedule's saves; true when the Demo runs new code.
    bool pollSchedule();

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
    FreeCamera freeCamera_;
    Timeline shown_;  // the timeline as the held picture was drawn
    bool freeCameraOn_ = false;
    bool inspectorOn_ = true;
    bool overlaysHidden_ = false;
    bool quit_ = false;
    bool replayWanted_ = false;
    bool pointerCaptured_ = false;
    HeldKeys keys_;
    bool shift_ = false;
    WindowedAverage frameTimes_;
    StudioTimes timing_;
    std::unique_ptr<LiveShaders> live_;
    int compilesSeen_ = 0;
    std::vector<std::string> messages_;  // the shader problems, as the overlay shows them
    TimelinePanel panel_;
    SessionFile* sessionFile_ = nullptr;
    StudioSession kept_;  // the session as last kept
    double profileEvery_;
    std::unique_ptr<ProfileRun> profile_;  // the one taken or being taken
#if KALMERION_LIVE_SCHEDULE
    std::unique_ptr<LiveSchedule> schedule_;
#endif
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

void Studio::handle(const platform::InputEvent& event) {
    using platform::InputKind;
    switch (event.kind) {
        case InputKind::quit: quit_ = true; break;
        case InputKind::keyDown:
        case InputKind::keyUp: handleKey(event); break;
        case InputKind::pointerMotion:
            views_.pointerAt(event.x, event.y);
            if (freeCameraOn_ && pointerCaptured_) freeCamera_.look(event.dx, event.dy);
            break;
        default: break;
    }
}

void Studio::handleKey(const platform::InputEvent& event) {
    using platform::Key;
    const bool down = event.kind == platform::InputKind::keyDown;
    shift_ = event.modifiers.shift;
    if (event.key == Key::character) {
        bool* held = nullptr;
        switch (event.character) {
            case 'w': held = &keys_.w; break;
            case 'a': held = &keys_.a; break;
            case 's': held = &keys_.s; break;
            case 'd': held = &keys_.d; break;
            case 'q': held = &keys_.q; break;
            case 'e': held = &keys_.e; break;
            default: break;
        }
        if (held != nullptr) *held = down;
    }
    if (down && event.key == Key::escape) {
        quit_ = true;  // whatever the overlay is doing
        return;
    }
    if (!down || event.overlayUsedKeyboard) return;
    const int direction = event.key == Key::right ? 1 : -1;
    switch (event.key) {
        case Key::space: transport_.togglePlaying(); return;
        case Key::left:
        case Key::right:
            if (event.modifiers.shift) {
                transport_.stepBars(direction);
            } else {
                transport_.stepBeats(direction);
            }
            return;
        case Key::pageUp: transport_.previousSection(); return;
        case Key::pageDown: transport_.nextSection(); return;
        case Key::home: transport_.seekToFrame(0); return;
        case Key::tab: inspectorOn_ = !inspectorOn_; return;
        case Key::f12: screenshot(); return;
        case Key::character: break;
        default: return;
    }
    if (event.repeat) return;
    const char c = event.character;
    if (panel_.handleKey(c, transport_)) return;
    if (views_.takeKey(c, event.modifiers.shift)) return;
    if (c >= '1' && c <= '7') {
        transport_.jumpToScene(static_cast<Scene>(c - '0'));
    } else if (c == 'h') {
        overlaysHidden_ = !overlaysHidden_;
    } else if (c == 'f') {
        freeCameraOn_ = !freeCameraOn_;
        if (freeCameraOn_) {
            freeCamera_.startFrom(demo_.timeline());
        } else {
            replayWanted_ = true;  // back to the timeline's own picture, exactly
        }
        pointerCaptured_ = freeCameraOn_;
        platform::capturePointer(window_, pointerCaptured_);
    } else if (c == 'c') {
        printCamera();
    } else if (c == 'p') {
        toggleProfile();
    } else if (c == 'i') {
        transport_.markIn();
    } else if (c == 'o') {
        transport_.markOut();
    } else if (c == 'l') {
        transport_.clearLoop();
    }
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
    if (writeRgbPngFile(name, held_.width(), held_.height(), rgb, true)) {
        std::printf("screenshot: %s\n", name);
    } else {
        std::fprintf(stderr, "kalmerion-studio: cannot write %s\n", name);
    }
    std::fflush(stdout);
}

// Draws the frame at t for the timeline as it stands, with the free camera
// in place for this one picture, and measures its passes.
void Studio::drawLive(float t) {
    MomentOptions options;
    const CameraPose pose = freeCamera_.pose();
    if (freeCameraOn_) options.camera = &pose;
    options.postPassHook = PostPassHook{postPassCalled, this};
    options.stageHook = FrameStageHook{stageCalled, this};
    timer_.beginFrame();
    demo_.drawMoment(t, options);
    timer_.endFrame();
    shown_ = demo_.timeline();
    if (freeCameraOn_) shown_.poseCamera(pose);
}

bool Studio::pollShaders() {
    if (!live_) return false;
    const int swapped = live_->poll(demo_);
    if (live_->compileCount() != compilesSeen_) {
        // Every attempt once on standard error, so that a terminal or a
        // test sees what the overlay shows.
        compilesSeen_ = live_->compileCount();
        for (const LiveRebuild& rebuild : live_->lastRebuilds()) {
            const double ms =
                std::chrono::duration<double, std::milli>(rebuild.finished - rebuild.changeSeen).count();
            std::fprintf(stderr, "kalmerion-studio: %s %s (%.0f ms after the change was seen)\n",
                         rebuild.built ? "rebuilt" : "failed to build", rebuild.program.c_str(), ms);
        }
    }
    std::vector<std::string> messages;
    for (const LiveShaderMessage& message : live_->messages()) messages.push_back(message.describe());
    if (messages != messages_) {
        for (const std::string& message : messages) {
            if (std::find(messages_.begin(), messages_.end(), message) == messages_.end()) {
                std::fprintf(stderr, "kalmerion-studio: shader: %s\n", message.c_str());
            }
        }
        if (messages.empty()) std::fprintf(stderr, "kalmerion-studio: every shader builds again\n");
        messages_ = messages;
    }
    std::fflush(stderr);
    return swapped > 0;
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

bool Studio::pollSchedule() {
#if KALMERION_LIVE_SCHEDULE
    if (!schedule_) return false;
    const bool swapped = schedule_->poll();
    for (const std::string& line : schedule_->takeLog()) std::fprintf(stderr, "kalmerion-studio: %s\n", line.c_str());
    std::fflush(stderr);
    return swapped;
#else
    return false;
#endif
}

void Studio::drawOverlays() {
    if (overlaysHidden_) return;
    platform::beginOverlayFrame(window_);
    panel_.showProfile(profile_.get());
    panel_.draw(transport_);
    if (profile_) drawSlowestMoments(*profile_, transport_, panel_.height(static_cast<float>(screenHeight)));
    if (inspectorOn_) {
        InspectorView view{shown_, demo_.postSwitches(), transport_, freeCameraOn_, timing_, timer_};
        view.bottomPanelHeight = panel_.height(static_cast<float>(screenHeight));
        drawInspector(view);
        panel_.drawInspectorSections(transport_);
        const int chosen = drawViewInspectorSection(views_.panel());
        if (chosen >= 0) views_.choose(chosen);
    } else {
        drawViewPanel(views_.panel());
    }
    std::vector<std::string> messages = messages_;
#if KALMERION_LIVE_SCHEDULE
    if (schedule_) {
        for (const ScheduleMessage& message : schedule_->messages()) messages.push_back(message.describe());
    }
#endif
    drawMessages(messages);
    platform::endOverlayFrame(window_);
}

StudioSession Studio::session() const {
    StudioSession session;
    session.time = transport_.position();
    session.playing = transport_.playing();
    session.loop = transport_.loopMarks();
    session.inspectorShown = inspectorOn_;
    session.overlaysHidden = overlaysHidden_;
    session.windowWidth = screenWidth;
    session.windowHeight = screenHeight;
    panel_.keepIn(session);
    return session;
}

void Studio::resume(const StudioSession& session) {
    transport_.seekTo(session.time);
    transport_.setPlaying(session.playing);
    transport_.restoreLoopMarks(session.loop);
    inspectorOn_ = session.inspectorShown;
    overlaysHidden_ = session.overlaysHidden;
    panel_.restoreFrom(session);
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

void Studio::run() {
    uint32_t lastTick = platform::milliseconds();
    while (!quit_) {
        // The time that passed is played before the input is heard, so that
        // a jump asked for now lands exactly on its frame (and the music on
        // its sample), whether the transport plays or not.
        const uint32_t now = platform::milliseconds();
        const double elapsed = static_cast<double>(now - lastTick) * 0.001;
        lastTick = now;
        transport_.advance(elapsed);
        for (platform::InputEvent event = platform::takeEvent(window_);
             event.kind != platform::InputKind::none; event = platform::takeEvent(window_)) {
            handle(event);
        }
        if (quit_) break;
        // The window's size as it is now, whatever events told of it on the
        // way: the render size follows it as a new window's size would.
        int width = 0, height = 0;
        platform::drawableSize(window_, width, height);
        if (width > 0 && height > 0 && (width != screenWidth || height != screenHeight)) {
            demo_.resize(width, height);
            held_.resize(width, height);
            replayWanted_ = true;
        }

        if (freeCameraOn_) {
            FreeCamera::Move move;
            move.forward = keys_.w;
            move.back = keys_.s;
            move.left = keys_.a;
            move.right = keys_.d;
            move.up = keys_.e;
            move.down = keys_.q;
            move.fast = shift_;
            freeCamera_.move(move, elapsed);
        }

        // A new program shows at once: playing, in the next frame; paused,
        // by drawing the moment again exactly.
        if (pollShaders() && !transport_.playing()) replayWanted_ = true;
        // New schedule code shows by drawing the moment again from 0,
        // paused or playing.
        if (pollSchedule()) {
            replayWanted_ = true;
            panel_.resample(demo_.scheduleCode());
        }

        const float t = transport_.frameTime();
        const bool jumped = transport_.takeJump();
        bool drew = false, replayed = false;
        if (stepProfile()) {
            // The held picture stands over what the profile drew; the
            // moment the transport is at is replayed when the profile ends.
        } else if (jumped || replayWanted_) {
            demo_.replayTo(t, seekFramesPerSecond);
            shown_ = demo_.timeline();
            if (freeCameraOn_) drawLive(t);
            replayWanted_ = false;
            drew = replayed = true;
            // After a jump the music starts again from the new moment, so the
            // replay's time is not playing time; after any other replay the
            // music played on, and the picture catches up with it.
            if (jumped) lastTick = platform::milliseconds();
        } else if (transport_.playing()) {
            demo_.stepTimeline(t);
            drawLive(t);
            drew = true;
        } else if (freeCameraOn_) {
            drawLive(t);
            drew = true;
        }
        follower_.follow(transport_.position(), transport_.playing(), jumped);
        if (drew) {
            held_.hold();
        } else {
            held_.show();
        }
        // The heat views draw the moment shown again, with its camera.
        HeatMoment heat{&demo_, shown_.sceneId, t, demo_.scenePass().view};
        heat.view.fovScale = shown_.fovScale;
        heat.view.cameraMatrix = shown_.cameraMatrix;
        views_.show(ViewSources{demo_.renderTargets(),
                                ViewImage{held_.texture(), held_.width(), held_.height(), false, shown_.fovScale,
                                          shown_.cameraMatrix},
                                held_.width(), held_.height(), transport_.position(), drew, heat});
        drawOverlays();
        platform::swapBuffers(window_);

        // Frame times of drawn frames only: a seek's replay is shown apart,
        // and an idle loop is no frame.
        const uint32_t end = platform::milliseconds();
        if (replayed) {
            timing_.seekMilliseconds = static_cast<double>(end - now);
        } else if (drew) {
            timing_.frameMilliseconds = frameTimes_.add(static_cast<double>(end - now));
        } else {
            std::this_thread::sleep_for(kIdleWait);
        }
        keepSession(false);
    }
    keepSession(true);
}

bool holdsShaderFolders(const std::string& root) { return std::filesystem::is_directory(root + "/scenes/shaders"); }

}  // namespace

int runStudio(const StudioOptions& options) {
    // Without --source the studio edits the tree it was built from; where
    // that tree is not (an installed studio on another machine) it shows the
    // built-in shaders and schedule and says how to edit others.
    const std::string tree = options.sourceDir.empty() ? LiveShaders::sourceTreeRoot() : options.sourceDir;
    const bool shaders = holdsShaderFolders(tree);
    const bool scheduleTree = std::filesystem::is_directory(tree + "/timeline");
    const bool schedule = KALMERION_LIVE_SCHEDULE && scheduleTree;
    if (!KALMERION_LIVE_SCHEDULE && scheduleTree && !options.sourceDir.empty()) {
        std::fprintf(stderr, "kalmerion-studio: this build has no live schedule (it would need a C++ compiler on "
                     "this machine); watching only the shaders under %s\n", tree.c_str());
    }
    if (!shaders && !scheduleTree) {
        if (!options.sourceDir.empty()) {
            std::fprintf(stderr, "kalmerion-studio: %s holds neither scenes/shaders nor timeline (--source wants a "
                         "source tree, or a folder with its shader folders)\n", tree.c_str());
            return 2;
        }
        std::fprintf(stderr, "kalmerion-studio: the source tree %s is not here; showing the built-in shaders and "
                     "schedule (--source DIR edits those of the tree DIR live)\n", tree.c_str());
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

    MusicPlayer music;
    MusicLoadOptions musicLoading;
    const bool haveMusic = musicFileReadable(kMusicPath);
    std::future<int> musicLoad;
    if (haveMusic) {
        musicLoad = startMusicLoad(music, kMusicPath, musicLoading);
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
        Studio studio(window, demo, music, shaders ? tree : std::string(), schedule ? tree : std::string(),
                      sessionFile.get(), resuming ? &resumed : nullptr, options.profileEvery);
        studio.run();
    }
    music.stop();
    platform::closeGLWindow(window);
    platform::shutdown();
    return status;
}
