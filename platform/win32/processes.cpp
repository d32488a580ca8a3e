// Child processes on Windows: CreateProcess with one pipe for both output
// streams. The Windows studio leaves the live schedule out (it needs a
// compiler on the user's machine); this is the part of it a live schedule
// would stand on.

#include "platform/processes.h"

#include <windows.h>

#include <cstring>
#include <string>

namespace platform {

namespace {

// One argument as the C runtime's parser reads it back: quoted, with the
// backslashes before a quote (and before the closing quote) doubled.
std::string quoted(const std::string& argument) {
    std::string out = "\"";
    size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        out.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, '\\');
    return out + "\"";
}

// This process's environment block with `added` over it.
std::string environmentBlock(const std::vector<std::string>& added) {
    std::string block;
    char* strings = GetEnvironmentStringsA();
    for (const char* entry = strings; entry != nullptr && *entry != '\0'; entry += std::strlen(entry) + 1) {
        const std::string text = entry;
        const std::string name = text.substr(0, text.find('=', 1) + 1);
        bool replaced = false;
        for (const std::string& a : added) replaced = replaced || _strnicmp(a.c_str(), name.c_str(), name.size()) == 0;
        if (!replaced) block.append(text).push_back('\0');
    }
    if (strings != nullptr) FreeEnvironmentStringsA(strings);
    for (const std::string& a : added) block.append(a).push_back('\0');
    block.push_back('\0');
    return block;
}

}  // namespace

int runProgram(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
               std::string& output, int timeLimitMilliseconds, bool& timedOut) {
    const ULONGLONG start = GetTickCount64();
    timedOut = false;
    output.clear();
    if (arguments.empty()) return -1;
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherited, 0)) return -1;
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);

    std::string commandLine;
    for (const std::string& argument : arguments) commandLine += (commandLine.empty() ? "" : " ") + quoted(argument);
    std::string block = environmentBlock(environment);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nullptr;
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    PROCESS_INFORMATION process{};
    const BOOL started = CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                                        &block[0], nullptr, &startup, &process);
    CloseHandle(writeEnd);
    if (!started) {
        CloseHandle(readEnd);
        output = arguments[0] + ": cannot start (error " + std::to_string(GetLastError()) + ")";
        return -1;
    }
    char buffer[4096];
    DWORD got = 0;
    for (;;) {
        if (timeLimitMilliseconds >= 0) {
            // An anonymous pipe cannot be waited on with a time limit: look
            // at what is there, and read only that.
            DWORD waiting = 0;
            if (!PeekNamedPipe(readEnd, nullptr, 0, nullptr, &waiting, nullptr)) break;
            if (waiting == 0) {
                if (GetTickCount64() - start >= static_cast<ULONGLONG>(timeLimitMilliseconds)) {
                    TerminateProcess(process.hProcess, 1);
                    timedOut = true;
                    break;
                }
                Sleep(5);
                continue;
            }
        }
        if (!ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) || got == 0) break;
        output.append(buffer, got);
    }
    CloseHandle(readEnd);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    const bool known = GetExitCodeProcess(process.hProcess, &status) != 0;
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    if (timedOut) return -1;
    return known ? static_cast<int>(status) : -1;
}

std::string programFolder() {
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return std::string();
    std::string folder(path, length);
    const size_t slash = folder.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : folder.substr(0, slash);
}

}  // namespace platform
