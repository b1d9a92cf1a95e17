// The maker's addresses and web pages, and the program's version numbers: every place that
// names them reads them from here.
#pragma once

#include <string>

#include "version.h"

namespace velkaro {

inline constexpr wchar_t kMakerName[] = L"Tessarin";
inline constexpr wchar_t kMakerWebAddress[] = L"https://www.velkaro.de";
inline constexpr wchar_t kSupportAddress[] = L"support@velkaro.de";
inline constexpr wchar_t kDownloadPage[] = L"https://www.velkaro.de/download/";
inline constexpr wchar_t kHelpPage[] = L"https://www.velkaro.de/hilfe/";
// The version file of the update check (plain HTTP; the setting Update/Url can name a mirror).
inline constexpr wchar_t kUpdateUrl[] = L"http://update.velkaro.de/Velkaro/Update.txt";

// The project version of the build, as the version resource shows it too.
inline constexpr int kVersionMajor = VELKARO_VERSION_MAJOR;
inline constexpr int kVersionMinor = VELKARO_VERSION_MINOR;
inline constexpr int kVersionRevision = VELKARO_VERSION_PATCH;

// major + "." + minor + "." + revision, as the splash, the about box and the mails show it.
inline std::wstring ProgramVersion() {
    return std::to_wstring(kVersionMajor) + L"." + std::to_wstring(kVersionMinor) + L"." +
           std::to_wstring(kVersionRevision);
}

}  // namespace velkaro
