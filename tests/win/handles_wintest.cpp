// The handle owners: release exactly once, moves, out-parameters, scoped selection.
#include <gtest/gtest.h>

#include <string>

#include "win/handles.h"

namespace {

// Counts the live GDI-kind handles the owners report. Each test compares this count before and
// after, so handles already open elsewhere do not matter.
long Gdi() { return win::LiveHandles(win::HandleKind::Gdi); }

TEST(Handles, OwnerReleasesOnceAndMoves) {
    const long before = Gdi();
    {
        win::Brush a(::CreateSolidBrush(RGB(1, 2, 3)));
        HBRUSH raw = a.get();
        EXPECT_EQ(Gdi(), before + 1);
        win::Brush b(std::move(a));
        // The moved-from owner must test false so that it releases nothing when it leaves the
        // scope; otherwise the brush would be deleted twice.
        EXPECT_FALSE(a);
        EXPECT_EQ(b.get(), raw);
        EXPECT_EQ(Gdi(), before + 1);
        b = win::Brush(::CreateSolidBrush(RGB(4, 5, 6)));  // the first brush is released here
        // One brush created and one released leave the count at before + 1; a leaked first brush
        // would show before + 2.
        EXPECT_EQ(Gdi(), before + 1);
        // The released handle is really gone.
        EXPECT_EQ(::GetObjectType(raw), 0u);
        b.reset();
        b.reset();  // a second reset does nothing
        EXPECT_EQ(Gdi(), before);
    }
    EXPECT_EQ(Gdi(), before);
}

TEST(Handles, ReleaseGivesUpOwnership) {
    const long before = Gdi();
    HBRUSH raw;
    {
        win::Brush a(::CreateSolidBrush(RGB(1, 2, 3)));
        // release() stops the counting while the brush still exists, so the test must delete the
        // handle itself.
        raw = a.release();
    }
    EXPECT_EQ(Gdi(), before);
    EXPECT_EQ(::GetObjectType(raw), static_cast<DWORD>(OBJ_BRUSH));
    ::DeleteObject(raw);
}

TEST(Handles, OutParameterIsCounted) {
    win::RegKey key;
    // put() lends the owner's slot to the out-parameter; the key received there counts as Other,
    // so reset lowers that count by one.
    ASSERT_EQ(::RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_READ, key.put()), ERROR_SUCCESS);
    EXPECT_TRUE(key);
    const long others = win::LiveHandles(win::HandleKind::Other);
    key.reset();
    EXPECT_EQ(win::LiveHandles(win::HandleKind::Other), others - 1);
}

// A search's owner ends the search once, also after a move; a search that found nothing owns
// nothing.
TEST(Handles, FindHandleEndsTheSearch) {
    wchar_t folder[MAX_PATH];
    ASSERT_GT(::GetSystemDirectoryW(folder, MAX_PATH), 0u);
    const long others = win::LiveHandles(win::HandleKind::Other);
    WIN32_FIND_DATAW data;
    win::FindHandle find(::FindFirstFileW((std::wstring(folder) + L"\\*").c_str(), &data));
    ASSERT_TRUE(find);
    EXPECT_EQ(win::LiveHandles(win::HandleKind::Other), others + 1);
    EXPECT_TRUE(::FindNextFileW(find.get(), &data));
    win::FindHandle moved(std::move(find));
    EXPECT_FALSE(find);
    moved.reset();
    EXPECT_EQ(win::LiveHandles(win::HandleKind::Other), others);

    // A failed search returns INVALID_HANDLE_VALUE, not null; the owner must treat it as empty and
    // not count it.
    const win::FindHandle none(::FindFirstFileW(L"C:\\velkaro-no-such-folder\\*", &data));
    EXPECT_FALSE(none);
    EXPECT_EQ(win::LiveHandles(win::HandleKind::Other), others);
}

TEST(Handles, SelectScopePutsThePreviousObjectBack) {
    win::MemoryDC dc = win::CreateMemoryDC();
    HGDIOBJ original = ::GetCurrentObject(dc.get(), OBJ_BRUSH);
    // The brush is declared before the scope, so it is destroyed after the DC has been given its
    // original brush back.
    win::Brush brush(::CreateSolidBrush(RGB(9, 9, 9)));
    {
        win::SelectScope scope(dc.get(), brush.get());
        EXPECT_EQ(::GetCurrentObject(dc.get(), OBJ_BRUSH), brush.get());
    }
    EXPECT_EQ(::GetCurrentObject(dc.get(), OBJ_BRUSH), original);
}

}  // namespace
