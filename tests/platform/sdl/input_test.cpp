// The SDL backend's one event interface: what the demo's reading (any
// window opened without interactive input, or none) and the studio's
// reading (a window opened with it) make of the same SDL events, and the
// demo's filter keeping what it never answers out of the queue. SDL's event
// queue alone, no video: the events are pushed as a window system would.

#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "platform/input.h"
#include "platform/sdl/window_record.h"

namespace {

SDL_Event keyEvent(Uint32 type, SDL_Keycode key, Uint16 modifiers = KMOD_NONE) {
    SDL_Event event{};
    event.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    event.key.keysym.mod = modifiers;
    return event;
}

SDL_Event windowEvent(Uint8 what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    return event;
}

SDL_Event quitEvent() {
    SDL_Event event{};
    event.type = SDL_QUIT;
    return event;
}

SDL_Event motionEvent(int x, int y, int dx, int dy) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    event.motion.xrel = dx;
    event.motion.yrel = dy;
    return event;
}

SDL_Event buttonEvent(Uint32 type, Uint8 button, int x, int y) {
    SDL_Event event{};
    event.type = type;
    event.button.button = button;
    event.button.x = x;
    event.button.y = y;
    return event;
}

class SdlInput : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override { SDL_Quit(); }

    // True when SDL took the event into its queue.
    static bool push(SDL_Event event) { return SDL_PushEvent(&event) == 1; }
};

struct DemoCase {
    const char* what;
    SDL_Event event;
    platform::InputKind kind;
};

TEST_F(SdlInput, TheDemosWindowHearsOnlyQuitRequests) {
    const DemoCase cases[] = {
        {"quit", quitEvent(), platform::InputKind::quit},
        {"the window's close", windowEvent(SDL_WINDOWEVENT_CLOSE), platform::InputKind::quit},
        {"Escape", keyEvent(SDL_KEYDOWN, SDLK_ESCAPE), platform::InputKind::quit},
        {"Ctrl+[, the Escape character", keyEvent(SDL_KEYDOWN, SDLK_LEFTBRACKET, KMOD_LCTRL), platform::InputKind::quit},
        {"[ alone", keyEvent(SDL_KEYDOWN, SDLK_LEFTBRACKET), platform::InputKind::other},
        {"a letter", keyEvent(SDL_KEYDOWN, SDLK_a), platform::InputKind::other},
        {"Escape let go", keyEvent(SDL_KEYUP, SDLK_ESCAPE), platform::InputKind::other},
        {"a resize", windowEvent(SDL_WINDOWEVENT_RESIZED), platform::InputKind::other},
        {"pointer motion", motionEvent(5, 6, 1, 1), platform::InputKind::other},
    };
    platform::GLWindow demoWindow;  // opened without interactive input
    for (platform::GLWindow* window : {static_cast<platform::GLWindow*>(nullptr), &demoWindow}) {
        for (const DemoCase& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (window == nullptr ? ", no window" : ", the demo's window"));
            ASSERT_TRUE(push(c.event));
            const platform::InputEvent event = platform::takeEvent(window);
            EXPECT_EQ(event.kind, c.kind);
            EXPECT_EQ(platform::takeEvent(window).kind, platform::InputKind::none) << "one event taken per call";
        }
    }
}

TEST_F(SdlInput, TheStudiosWindowHearsEveryEventInFull) {
    platform::GLWindow studioWindow;
    studioWindow.interactive = true;
    ASSERT_TRUE(push(keyEvent(SDL_KEYDOWN, SDLK_ESCAPE)));
    ASSERT_TRUE(push(keyEvent(SDL_KEYUP, SDLK_q, KMOD_LSHIFT)));
    ASSERT_TRUE(push(motionEvent(40, 30, -3, 2)));
    ASSERT_TRUE(push(buttonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 7, 9)));
    ASSERT_TRUE(push(windowEvent(SDL_WINDOWEVENT_CLOSE)));

    platform::InputEvent event = platform::takeEvent(&studioWindow);
    EXPECT_EQ(event.kind, platform::InputKind::keyDown) << "Escape is a key like any other here";
    EXPECT_EQ(event.key, platform::Key::escape);

    event = platform::takeEvent(&studioWindow);
    EXPECT_EQ(event.kind, platform::InputKind::keyUp);
    EXPECT_EQ(event.key, platform::Key::character);
    EXPECT_EQ(event.character, 'q');
    EXPECT_TRUE(event.modifiers.shift);
    EXPECT_FALSE(event.modifiers.control);

    event = platform::takeEvent(&studioWindow);
    EXPECT_EQ(event.kind, platform::InputKind::pointerMotion);
    EXPECT_EQ(event.x, 40);
    EXPECT_EQ(event.y, 30);
    EXPECT_EQ(event.dx, -3);
    EXPECT_EQ(event.dy, 2);

    event = platform::takeEvent(&studioWindow);
    EXPECT_EQ(event.kind, platform::InputKind::buttonDown);
    EXPECT_EQ(event.button, 3);
    EXPECT_EQ(event.x, 7);
    EXPECT_EQ(event.y, 9);

    EXPECT_EQ(platform::takeEvent(&studioWindow).kind, platform::InputKind::quit);
    EXPECT_EQ(platform::takeEvent(&studioWindow).kind, platform::InputKind::none);
}

// With one event taken a frame, a backlog of what the demo never answers
// would stand between the viewer's Escape and the quit: none may enter.
TEST_F(SdlInput, WhileTheDemosWindowIsOpenIgnoredEventsNeverEnterTheQueue) {
    ASSERT_TRUE(push(motionEvent(1, 1, 1, 1)));
    platform::keepOnlyAnsweredEvents(true);
    EXPECT_EQ(platform::takeEvent(nullptr).kind, platform::InputKind::none) << "what was queued before is gone";

    for (int i = 0; i < 50; ++i) EXPECT_FALSE(push(motionEvent(i, i, 1, 0)));
    EXPECT_FALSE(push(keyEvent(SDL_KEYUP, SDLK_a)));
    EXPECT_FALSE(push(buttonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 3, 3)));
    EXPECT_FALSE(push(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)));
    EXPECT_TRUE(push(keyEvent(SDL_KEYDOWN, SDLK_ESCAPE)));
    EXPECT_EQ(platform::takeEvent(nullptr).kind, platform::InputKind::quit) << "Escape comes first";

    // Once the window is gone, everything is queued again.
    platform::keepOnlyAnsweredEvents(false);
    EXPECT_TRUE(push(motionEvent(2, 2, 1, 0)));
    EXPECT_EQ(platform::takeEvent(nullptr).kind, platform::InputKind::other);
}

}  // namespace
