// The one check both WGL lookups share: what wglGetProcAddress may return
// for a function the driver does not have.

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/win32/proc_address.h"

namespace {

int someFunction() { return 7; }

void* fromValue(intptr_t value) { return reinterpret_cast<void*>(value); }

TEST(WglProcAddress, DriverSentinelsCountAsMissing) {
    struct Case {
        const char* what;
        void* answer;
        bool usable;
    };
    const Case cases[] = {
        {"null", nullptr, false},
        {"1", fromValue(1), false},
        {"2", fromValue(2), false},
        {"3", fromValue(3), false},
        {"-1", fromValue(-1), false},
        {"4, the smallest other value", fromValue(4), true},
        {"a real function", reinterpret_cast<void*>(&someFunction), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(platform::usableProcAddress(c.answer), c.usable ? c.answer : nullptr);
    }
}

}  // namespace
