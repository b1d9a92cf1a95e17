// Small system helpers: the operating-system name, special folders and path tests.
#pragma once

#include <string>

namespace velkaro {

// "95", "98", "ME", "Windows NT 3.x", "Windows NT 4.0", "W2K", "XP", "Vista" (every later
// Windows), "Win32s für Windows 3.x", or empty.
std::wstring OsVersionName();
// Pure part of the rule above, for a version record's platform, major and minor numbers.
std::wstring OsVersionNameFor(unsigned long platform, unsigned long major, unsigned long minor);

// File-system path of a shell special folder (39 pictures, 26 application data); empty on failure.
std::wstring SpecialFolderPath(int csidl);
// The folder of the running program file, without a trailing separator.
std::wstring ProgramFolder();

bool DirExists(const std::wstring& path);
bool PathExists(const std::wstring& path);

}  // namespace velkaro
