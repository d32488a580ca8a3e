// Looks at the setup dialog from outside, the way the Windows end-to-end
// test needs it, and prints what it finds, one fact a line:
//
//   setup_dialog_probe template <program.exe>
//       dialog resource 100 as it is stored in the program: the dialog's
//       style, place, size, title and font, then every control in template
//       (tab) order with id, class, text, place, size and style.
//   setup_dialog_probe live <seconds>
//       waits for the dialog of a running program (in the same Wine
//       session) and prints the entries of its size list, the selected one
//       and the state of the two boxes.
//   setup_dialog_probe message <seconds>
//       waits for a message box captioned "Error" and prints its text.
//
// Exit status 0 when the dialog was found.

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int kResource = 100;

class TemplateReader {
public:
    TemplateReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool ok() const { return ok_; }
    void alignTo(size_t n) { position_ = (position_ + n - 1) / n * n; }
    uint16_t word() { return static_cast<uint16_t>(take(2)); }
    uint32_t dword() { return static_cast<uint32_t>(take(4)); }
    int16_t shortValue() { return static_cast<int16_t>(word()); }
    uint8_t byte() { return static_cast<uint8_t>(take(1)); }
    // A zero-terminated UTF-16 text (ASCII only here), or an ordinal after 0xFFFF.
    std::string textOrOrdinal() {
        uint16_t first = word();
        if (first == 0xFFFF) return "#" + std::to_string(word());
        std::string text;
        while (ok_ && first != 0) {
            text += first < 128 ? static_cast<char>(first) : '?';
            first = word();
        }
        return text;
    }
    void skip(size_t n) { take(n); }

private:
    uint64_t take(size_t n) {
        if (position_ + n > size_) {
            ok_ = false;
            return 0;
        }
        uint64_t value = 0;
        for (size_t i = 0; i < n; ++i) value |= static_cast<uint64_t>(data_[position_ + i]) << (8 * i);
        position_ += n;
        return value;
    }
    const uint8_t* data_;
    size_t size_;
    size_t position_ = 0;
    bool ok_ = true;
};

// The predefined control classes are stored as ordinals or as names in any
// case; both are printed in one spelling.
std::string className(const std::string& stored) {
    static const char* const kNames[] = {"Button", "Edit", "Static", "ListBox", "ScrollBar", "ComboBox"};
    for (int i = 0; i < 6; ++i) {
        if (stored == "#" + std::to_string(128 + i) || lstrcmpiA(stored.c_str(), kNames[i]) == 0) return kNames[i];
    }
    return stored;
}

int printTemplate(const char* program) {
    HMODULE module = LoadLibraryExA(program, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (module == nullptr) {
        std::printf("cannot load %s\n", program);
        return 1;
    }
    HRSRC resource = FindResourceA(module, MAKEINTRESOURCEA(kResource), MAKEINTRESOURCEA(5) /* RT_DIALOG */);
    if (resource == nullptr) {
        std::printf("no dialog resource %d\n", kResource);
        return 1;
    }
    const auto* data = static_cast<const uint8_t*>(LockResource(LoadResource(module, resource)));
    TemplateReader in(data, SizeofResource(module, resource));

    const uint16_t version = in.word();
    const uint16_t signature = in.word();
    if (version != 1 || signature != 0xFFFF) {
        std::printf("not an extended dialog template\n");
        return 1;
    }
    in.dword();  // help id
    const uint32_t exStyle = in.dword();
    const uint32_t style = in.dword();
    const uint16_t count = in.word();
    const int x = in.shortValue(), y = in.shortValue(), cx = in.shortValue(), cy = in.shortValue();
    const std::string menu = in.textOrOrdinal();
    const std::string windowClass = in.textOrOrdinal();
    const std::string title = in.textOrOrdinal();
    std::printf("dialog style 0x%08lX exstyle 0x%lX at %d,%d size %dx%d menu '%s' class '%s' title '%s'\n",
                static_cast<unsigned long>(style), static_cast<unsigned long>(exStyle), x, y, cx, cy, menu.c_str(),
                windowClass.c_str(), title.c_str());
    if (style & DS_SETFONT) {
        const uint16_t points = in.word();
        in.word();  // weight
        in.byte();  // italic
        in.byte();  // character set
        const std::string face = in.textOrOrdinal();
        std::printf("font %u '%s'\n", points, face.c_str());
    }
    for (int i = 0; i < count && in.ok(); ++i) {
        in.alignTo(4);
        in.dword();  // help id
        in.dword();  // extended style
        const uint32_t itemStyle = in.dword();
        const int ix = in.shortValue(), iy = in.shortValue(), icx = in.shortValue(), icy = in.shortValue();
        const uint32_t id = in.dword();
        const std::string itemClass = className(in.textOrOrdinal());
        const std::string text = in.textOrOrdinal();
        in.skip(in.word());  // creation data
        std::printf("control %lu %s '%s' at %d,%d size %dx%d style 0x%08lX\n", static_cast<unsigned long>(id),
                    itemClass.c_str(), text.c_str(), ix, iy, icx, icy, static_cast<unsigned long>(itemStyle));
    }
    return in.ok() ? 0 : 1;
}

int printLiveDialog(double seconds) {
    HWND dialog = nullptr;
    for (double waited = 0; waited < seconds && dialog == nullptr; waited += 0.1) {
        dialog = FindWindowA(MAKEINTRESOURCEA(32770), nullptr);  // the dialog class
        if (dialog != nullptr && !IsWindowVisible(dialog)) dialog = nullptr;
        if (dialog == nullptr) Sleep(100);
    }
    if (dialog == nullptr) {
        std::printf("no dialog\n");
        return 1;
    }
    HWND list = GetDlgItem(dialog, 40002);
    const LRESULT count = SendMessageA(list, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        // Messages between processes travel as UTF-16: ask in that form.
        wchar_t text[512] = {};
        if (SendMessageW(list, CB_GETLBTEXTLEN, i, 0) < 511) {
            SendMessageW(list, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
        }
        std::string entry;
        for (const wchar_t* c = text; *c != 0; ++c) entry += *c < 128 ? static_cast<char>(*c) : '?';
        std::printf("entry %ld '%s'\n", static_cast<long>(i), entry.c_str());
    }
    std::printf("selection %ld\n", static_cast<long>(SendMessageA(list, CB_GETCURSEL, 0, 0)));
    std::printf("fullscreen %ld\n", static_cast<long>(SendDlgItemMessageA(dialog, 40001, BM_GETCHECK, 0, 0)));
    std::printf("vsync %ld\n", static_cast<long>(SendDlgItemMessageA(dialog, 40000, BM_GETCHECK, 0, 0)));
    char title[64] = {};
    GetWindowTextA(dialog, title, sizeof title);
    std::printf("title '%s'\n", title);
    return 0;
}

int printMessageBox(double seconds) {
    HWND box = nullptr;
    for (double waited = 0; waited < seconds && box == nullptr; waited += 0.1) {
        box = FindWindowA(MAKEINTRESOURCEA(32770), "Error");
        if (box == nullptr) Sleep(100);
    }
    if (box == nullptr) {
        std::printf("no message box\n");
        return 1;
    }
    // The text of a message box is its static control 0xFFFF.
    wchar_t text[512] = {};
    SendMessageW(GetDlgItem(box, 0xFFFF), WM_GETTEXT, 511, reinterpret_cast<LPARAM>(text));
    std::string message;
    for (const wchar_t* c = text; *c != 0; ++c) {
        if (*c == L'\n') {
            message += "\\n";
        } else {
            message += *c < 128 ? static_cast<char>(*c) : '?';
        }
    }
    std::printf("text '%s'\n", message.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "template") == 0) return printTemplate(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "live") == 0) return printLiveDialog(std::atof(argv[2]));
    if (argc == 3 && std::strcmp(argv[1], "message") == 0) return printMessageBox(std::atof(argv[2]));
    std::fprintf(stderr, "usage: setup_dialog_probe template <program.exe> | live <seconds> | message <seconds>\n");
    return 2;
}
