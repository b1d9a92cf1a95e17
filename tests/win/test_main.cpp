// Entry of every Windows-side test program. A failure the program survives on purpose is
// reported through ReportFailure; here every report shows in the test's log with the test it
// happened in, so an unexpected one is seen. A test that expects reports installs its own sink
// for a while; the next test starts with this one again.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "text/text.h"
#include "win/failure.h"

namespace {

std::string Utf8(const std::wstring& text) {
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                        nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

class FailureReportsInTheLog : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo& test) override {
        // Tests read the German texts unless they choose another language themselves.
        velkaro::SetLanguage(velkaro::Language::German);
        const std::string name = std::string(test.test_suite_name()) + "." + test.name();
        velkaro::SetFailureSinkForTesting([name](const std::wstring& line) {
            std::printf("[failure report in %s] %s\n", name.c_str(), Utf8(line).c_str());
            std::fflush(stdout);
        });
    }
};

}  // namespace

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
    testing::UnitTest::GetInstance()->listeners().Append(new FailureReportsInTheLog);
    return RUN_ALL_TESTS();
}
