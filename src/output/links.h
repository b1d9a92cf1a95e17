// The maker's addresses and web pages, and the program's version numbers: every place that
// names them reads them from here.
#pragma once

namespace velkaro {

inline constexpr wchar_t kMakerName[] = L"Tessarin";
inline constexpr wchar_t kMakerWebAddress[] = L"https://www.velkaro.de";
inline constexpr wchar_t kSupportAddress[] = L"support@velkaro.de";
inline constexpr wchar_t kDownloadPage[] = L"https://www.velkaro.de/download/";
inline constexpr wchar_t kHelpPage[] = L"https://www.velkaro.de/hilfe/";

// Kept in step with project(VERSION) in the top-level CMakeLists.txt and the version resource.
inline constexpr int kVersionMajor = 1;
inline constexpr int kVersionMinor = 0;
inline constexpr int kVersionRevision = 0;

}  // namespace velkaro
