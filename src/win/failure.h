// Failures that the program survives on purpose (a step of the unload that must not keep the
// next one from running, a callback that must not throw into Windows) are still told: each
// goes through ReportFailure, which writes one line to the debugger output (DebugView or an
// attached debugger shows it). Tests replace the sink and turn a report into a test failure.
#pragma once

#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace velkaro {

// The text of an exception's what(), widened byte for byte, each byte the character of its
// value (the library's texts are ASCII).
std::wstring ExceptionText(const std::exception& e);

// Call inside a catch block: reports `where` and the exception being handled. Never throws.
void ReportFailure(std::wstring_view where) noexcept;

// Replaces the debugger output for tests (null restores it). The sink receives the whole line.
using FailureSink = std::function<void(const std::wstring& line)>;
void SetFailureSinkForTesting(FailureSink sink);

}  // namespace velkaro
