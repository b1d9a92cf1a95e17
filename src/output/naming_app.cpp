// Automatic file names for the running program: application state in, name out.
#include "output/naming_app.h"

#include <windows.h>

#include "base/state.h"

namespace velkaro {

namespace {
ClockTime LocalNow() {
    SYSTEMTIME t{};
    ::GetLocalTime(&t);
    return {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond};
}
}  // namespace

FileNameResult CreateFilename() {
    AppState& app = App();
    const NamingOptions options{app.FileBaseName, app.UseNumbering, app.NumberZeros, app.AddDate};
    return NextFileName(options, app.FileNumber, LocalNow());
}

std::wstring GetDateSuffix() { return GetDateSuffix(LocalNow()); }

}  // namespace velkaro
