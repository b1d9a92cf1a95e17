// Message boxes with a replaceable sink for tests.
#include "base/messages.h"

namespace velkaro {

namespace {
// One sink shared by both ShowMessage overloads and SetMessageSink, built on first use.
MessageSink& Sink() {
    static MessageSink sink;
    return sink;
}
}  // namespace

void SetMessageSink(MessageSink sink) { Sink() = std::move(sink); }

int ShowMessage(const std::wstring& text, UINT flags, const std::wstring& title) {
    return ShowMessage(::GetActiveWindow(), text, flags, title);
}

int ShowMessage(HWND owner, const std::wstring& text, UINT flags, const std::wstring& title) {
    // A set sink answers instead of the box; its return is the reported button.
    if (Sink()) return Sink()(text, flags, title);
    // Foreground is always requested.
    return ::MessageBoxW(owner, text.c_str(), title.c_str(), flags | MB_SETFOREGROUND);
}

}  // namespace velkaro
