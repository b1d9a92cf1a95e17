// The local HTTP server that http_test_server.py runs around a test program: its port, the
// address of one of its paths, and its record of what it was asked.
#pragma once

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/program.h"

namespace e2e {

inline std::string Env(const char* name) {
    char value[1024] = "";
    const DWORD n = ::GetEnvironmentVariableA(name, value, sizeof value);
    return n && n < sizeof value ? std::string(value, n) : std::string();
}

inline std::wstring Port() {
    const std::string port = Env("VELKARO_TEST_HTTP_PORT");
    return std::wstring(port.begin(), port.end());
}

inline std::wstring Url(const std::wstring& path) { return L"http://127.0.0.1:" + Port() + path; }

inline std::vector<std::string> ReadLines(const std::wstring& file) {
    std::ifstream in(std::filesystem::path(file), std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// The server's own record: "request <path> <bytes>" and "closed <path>" lines.
inline std::vector<std::string> ServerLog() { return ReadLines(WindowsPath(Env("VELKARO_TEST_HTTP_LOG"))); }

inline size_t ServerCount(const std::string& what, const std::wstring& path) {
    const std::string line = what + " " + std::string(path.begin(), path.end());
    const std::vector<std::string> log = ServerLog();
    return static_cast<size_t>(std::count_if(log.begin(), log.end(), [&](const std::string& l) {
        return l == line || l.rfind(line + " ", 0) == 0;
    }));
}

}  // namespace e2e
