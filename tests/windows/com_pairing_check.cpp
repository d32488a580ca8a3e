// Whether the duration lookup leaves COM as it found it on the thread that
// called it. The demo asks for the duration on its music worker, a thread
// that ends afterwards; COM wants every successful initialisation paired on
// its own thread. Each case runs the lookup on a fresh thread, then asks that
// thread for the multithreaded apartment: a thread left in the lookup's
// single-threaded apartment is refused (RPC_E_CHANGED_MODE).
//
//   com_pairing_check <file.mp3>
//
// Prints one line per case; exit status 0 when every case left COM as found.

#include <windows.h>

#include <objbase.h>

#include <cstdio>
#include <thread>
#include <vector>

#include "audio/mp3_decoder.h"
#include "core/regular_file.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: com_pairing_check <file.mp3>\n");
        return 2;
    }
    std::vector<uint8_t> music;
    if (readRegularFile(argv[1], music) != RegularFileRead::read || music.empty()) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 2;
    }

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool hasDuration;
    };
    const Case cases[] = {
        {"the music", music, true},
        {"bytes no reader opens", std::vector<uint8_t>(4000, 'x'), false},
    };
    bool allPaired = true;
    for (const Case& c : cases) {
        bool found = false;
        HRESULT afterwards = E_FAIL;
        std::thread worker([&] {
            double seconds = 0.0;
            found = mp3Duration(c.bytes.data(), c.bytes.size(), seconds);
            afterwards = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
            if (SUCCEEDED(afterwards)) CoUninitialize();
        });
        worker.join();
        const bool paired = afterwards == S_OK;
        allPaired = allPaired && paired && found == c.hasDuration;
        std::printf("%s: duration %s, COM %s (0x%08lx)\n", c.what, found ? "found" : "none",
                    paired ? "as found" : "left initialised", static_cast<unsigned long>(afterwards));
    }
    return allPaired ? 0 : 1;
}
