// The history folder: every write is a whole PNG under a new name, the limit removes only the
// oldest of the program's own files, other files and own-named files that do not decode are
// never listed nor deleted, and a write that cannot be made leaves nothing behind.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "output/history.h"
#include "win/handles.h"
#include "win/picture.h"

namespace velkaro {
namespace {

std::wstring TempFolder(const wchar_t* name) {
    wchar_t path[MAX_PATH];
    ::GetTempPathW(MAX_PATH, path);
    return std::wstring(path) + name;
}

// The folder's files in name order, which is the order of their times for the history's own.
std::vector<std::wstring> Files(const std::wstring& folder) {
    std::vector<std::wstring> names = e2e::FilesIn(folder);
    std::ranges::sort(names);
    return names;
}

void Clear(const std::wstring& folder) {
    for (const std::wstring& f : Files(folder)) ::DeleteFileW((folder + L"\\" + f).c_str());
    ::RemoveDirectoryW(folder.c_str());
}

win::Picture Solid(int width, int height, COLORREF colour) {
    win::Bitmap bitmap = win::CreateScreenBitmap(width, height);
    win::MemoryDC dc = win::CreateMemoryDC();
    {
        win::SelectScope select(dc.get(), bitmap.get());
        win::Brush brush(::CreateSolidBrush(colour));
        RECT r{0, 0, width, height};
        ::FillRect(dc.get(), &r, brush.get());
    }
    return win::Picture::FromBitmap(std::move(bitmap));
}

class History : public testing::Test {
protected:
    void SetUp() override {
        Clear(folder_);
        SetHistoryFolderForTesting(folder_);
    }
    void TearDown() override {
        SetHistoryFolderForTesting(L"");
        Clear(folder_);
    }
    void Put(const std::wstring& name, const std::string& bytes) {
        std::ofstream(std::filesystem::path(folder_ + L"\\" + name), std::ios::binary) << bytes;
    }
    std::wstring folder_ = TempFolder(L"velkaro_history_test");
};

TEST_F(History, WritesWholePngsAndKeepsTheNewestWithinTheLimit) {
    // Made on the first write; other files and an own name that is no picture stay untouched.
    std::vector<std::wstring> written;
    for (int i = 0; i < 4; ++i) {
        const std::wstring path = AddToHistory(Solid(40 + i, 30, RGB(10 * i, 0, 0)), 3);
        ASSERT_FALSE(path.empty()) << i;
        written.push_back(path);
        if (i == 0) {
            Put(L"Urlaub.png", "not ours");
            Put(L"Velkaro_2000-01-01_00-00-00.png", "broken");
        }
    }
    // Four writes in (usually) the same second: each its own name, the oldest beyond 3 gone. The
    // own-named file that is no picture is older than all, and stays.
    std::vector<std::wstring> names = Files(folder_);
    EXPECT_EQ(names.size(), 5u);  // three captures, the stranger and the broken one
    EXPECT_TRUE(std::ranges::find(names, L"Urlaub.png") != names.end());
    EXPECT_TRUE(std::ranges::find(names, L"Velkaro_2000-01-01_00-00-00.png") != names.end());
    EXPECT_EQ(::GetFileAttributesW(written[0].c_str()), INVALID_FILE_ATTRIBUTES);

    // The menu's list: newest first, each with its size, decoded from the file.
    const std::vector<HistoryEntry> recent = RecentHistory(10);
    ASSERT_EQ(recent.size(), 3u);
    EXPECT_EQ(recent[0].path, written[3]);
    EXPECT_EQ(recent[1].path, written[2]);
    EXPECT_EQ(recent[2].path, written[1]);
    EXPECT_EQ(recent[0].width, 43);
    EXPECT_EQ(recent[0].height, 30);
    EXPECT_EQ(RecentHistory(2).size(), 2u);
}

TEST_F(History, OwnNamedFilesThatDoNotDecodeAreSkippedAndKept) {
    ASSERT_TRUE(::CreateDirectoryW(folder_.c_str(), nullptr));
    Put(L"Velkaro_2099-01-01_00-00-00.png", "\x89PNG but nothing more");
    const std::wstring good = AddToHistory(Solid(8, 8, RGB(0, 255, 0)), 100);
    const std::vector<HistoryEntry> recent = RecentHistory(10);
    ASSERT_EQ(recent.size(), 1u);
    EXPECT_EQ(recent[0].path, good);
    EXPECT_EQ(Files(folder_).size(), 2u);
}

TEST_F(History, AWriteThatCannotBeMadeLeavesNothing) {
    // The folder's name is taken by a file: no folder, no file, an empty result.
    std::ofstream(std::filesystem::path(folder_), std::ios::binary) << "a file";
    EXPECT_TRUE(AddToHistory(Solid(8, 8, RGB(0, 0, 255)), 100).empty());
    EXPECT_TRUE(RecentHistory(10).empty());
    ::DeleteFileW(folder_.c_str());
    // An empty picture writes nothing either.
    EXPECT_TRUE(AddToHistory(win::Picture(), 100).empty());
    EXPECT_TRUE(Files(folder_).empty());
}

}  // namespace
}  // namespace velkaro
