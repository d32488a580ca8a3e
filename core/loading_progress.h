#pragma once

#include <cstdint>
#include <functional>

// How start-up reports its progress: the Demo calls a LoadingProgress with the
// number of each finished step (the application draws its loading screen
// then); the lower folders only say "one more task done" through a
// LoadingStepDone. Either may be empty, when nobody watches.
using LoadingProgress = std::function<void(int32_t step)>;
using LoadingStepDone = std::function<void()>;
