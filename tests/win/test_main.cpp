// Entry of every Windows-side test program.
#include <gtest/gtest.h>
#include <windows.h>

int main(int argc, char** argv) {
    // First of all, tell the runner that the program started: only a program that never
    // started may be started again (tools/wine-run.sh).
    char started[MAX_PATH] = "";
    const DWORD length = ::GetEnvironmentVariableA("VELKARO_STARTED_FILE", started, MAX_PATH);
    if (length && length < MAX_PATH) {
        HANDLE file = ::CreateFileA(started, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) ::CloseHandle(file);
    }
    ::SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
    ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
