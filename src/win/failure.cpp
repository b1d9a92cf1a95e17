// Failure reports: one line each, to the debugger output on Windows and to the error stream
// elsewhere (the portable encoders use it too), or to the sink a test installs.
#include "win/failure.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cstdio>
#endif


namespace velkaro {

namespace {

FailureSink& Sink() {
    static FailureSink sink;
    return sink;
}

void WriteLine(const wchar_t* line) {
#ifdef _WIN32
    ::OutputDebugStringW(line);
#else
    std::fprintf(stderr, "%ls", line);
#endif
}

}  // namespace

std::wstring ExceptionText(const std::exception& e) {
    // Each byte is the character of its value, never a negative one.
    std::wstring text;
    for (const char* p = e.what(); *p; ++p) text += static_cast<wchar_t>(static_cast<unsigned char>(*p));
    return text;
}

void ReportFailure(std::wstring_view where) noexcept {
    try {
        std::wstring line = L"Velkaro: ";
        line += where;
        line += L": ";
        try {
            if (std::exception_ptr current = std::current_exception()) std::rethrow_exception(current);
            line += L"failure";
        } catch (const std::exception& e) {
            line += ExceptionText(e);
        } catch (...) {
            line += L"unknown exception";
        }
        if (Sink()) {
            Sink()(line);
        } else {
            line += L"\n";
            WriteLine(line.c_str());
        }
    } catch (...) {
        WriteLine(L"Velkaro: a failure could not be reported\n");
    }
}

void SetFailureSinkForTesting(FailureSink sink) { Sink() = std::move(sink); }

}  // namespace velkaro
