/*
 * Turns the exception currently being handled into one line, "Velkaro: " plus the place plus the
 * exception's text, and hands it to a settable sink, or to the debugger output when no sink is
 * set. The sink is a function-local static, so a test replaces it through SetFailureSinkForTesting
 * before any report.
 */
#include "base/failure.h"

#include <windows.h>

#include <cstring>

namespace velkaro {

namespace {
FailureSink& Sink() {
    static FailureSink sink;
    return sink;
}
}  // namespace

std::wstring ExceptionText(const std::exception& e) {
    const char* what = e.what();
    return std::wstring(what, what + std::strlen(what));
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
            ::OutputDebugStringW(line.c_str());
        }
    } catch (...) {
        ::OutputDebugStringW(L"Velkaro: a failure could not be reported\n");
    }
}

void SetFailureSinkForTesting(FailureSink sink) { Sink() = std::move(sink); }

}  // namespace velkaro
