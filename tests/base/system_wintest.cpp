// The operating-system name rule, special folders and the two existence tests.
#include <gtest/gtest.h>
#include <shlobj.h>

#include <filesystem>
#include <fstream>

#include "base/system.h"

namespace velkaro {
namespace {

// Platform ids 0, 1 and 2 are the Win32s, Windows 9x and NT families. An unlisted minor version or
// an unknown platform gives the empty name, and every NT version from 6.0 on, 10.0 included, is
// named "Vista".
TEST(System, OsVersionNameTable) {
    struct Case {
        unsigned long platform, major, minor;
        const wchar_t* name;
    } cases[] = {
        {0, 3, 10, L"Win32s für Windows 3.x"},
        {1, 4, 0, L"95"}, {1, 4, 10, L"98"}, {1, 4, 90, L"ME"}, {1, 4, 3, L""},
        {2, 3, 51, L"Windows NT 3.51"}, {2, 4, 0, L"Windows NT 4.0"},
        {2, 5, 0, L"W2K"}, {2, 5, 1, L"XP"}, {2, 5, 2, L""},
        {2, 6, 0, L"Vista"}, {2, 6, 1, L"Vista"}, {2, 10, 0, L"Vista"},
        {3, 10, 0, L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OsVersionNameFor(c.platform, c.major, c.minor), c.name) << c.platform << " " << c.major << "." << c.minor;
    // Every system this program runs on today is an NT system from 6.0 on.
    EXPECT_EQ(OsVersionName(), L"Vista");
}

// A bare drive letter, in lowercase or with a colon, counts as an existing path, while an empty or
// all-blank text does not.
TEST(System, PathAndFolderTests) {
    namespace fs = std::filesystem;
    EXPECT_TRUE(PathExists(L"c"));
    EXPECT_TRUE(PathExists(L"C:"));
    EXPECT_TRUE(PathExists(L"C"));
    EXPECT_FALSE(PathExists(L""));
    EXPECT_FALSE(PathExists(L"   "));

    const std::wstring appData = SpecialFolderPath(CSIDL_APPDATA);
    ASSERT_FALSE(appData.empty());
    EXPECT_TRUE(DirExists(appData));
    EXPECT_FALSE(SpecialFolderPath(CSIDL_MYPICTURES).empty());
    // An unknown folder id gives the empty text.
    EXPECT_EQ(SpecialFolderPath(0x7FFF), L"");

    // A non-ASCII file name makes both existence tests handle a wide path.
    const fs::path file = fs::path(appData) / L"velkaro_existenz_ü.txt";
    std::ofstream(file) << "x";
    EXPECT_TRUE(PathExists(file.wstring()));
    EXPECT_FALSE(DirExists(file.wstring()));  // a file is no folder
    fs::remove(file);
    EXPECT_FALSE(PathExists(file.wstring()));
    EXPECT_FALSE(DirExists(L""));
    EXPECT_FALSE(DirExists(L"Q:\\gibt\\es\\nicht"));
}

}  // namespace
}  // namespace velkaro
