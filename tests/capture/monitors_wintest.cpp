// Monitor list, screen bounds with the registry's display scaling, and the registry reader.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "base/messages.h"
#include "base/registry.h"
#include "base/state.h"
#include "capture/monitors.h"
#include "win/handles.h"
#include "win/units.h"

namespace velkaro {
namespace {

// Key under HKEY_CURRENT_USER whose AppliedDPI value the bounds computation reads.
constexpr wchar_t kMetricsKey[] = L"Control Panel\\Desktop\\WindowMetrics";

// Sets or removes a value for the duration of a test and puts the old state back.
class ScopedValue {
public:
    // First asks only for the size, then reads into a buffer of that size. If the key or the value
    // is missing, old_ stays empty and the destructor removes the value instead of restoring it.
    ScopedValue(const wchar_t* key, const wchar_t* name) : key_(key), name_(name) {
        win::RegKey k;
        if (::RegOpenKeyExW(HKEY_CURRENT_USER, key, 0, KEY_QUERY_VALUE, k.put()) != ERROR_SUCCESS) return;
        DWORD bytes = 0;
        if (::RegQueryValueExW(k.get(), name, nullptr, &type_, nullptr, &bytes) != ERROR_SUCCESS) return;
        old_.emplace(bytes);
        ::RegQueryValueExW(k.get(), name, nullptr, &type_, old_->data(), &bytes);
    }
    ~ScopedValue() {
        if (old_) Write(type_, old_->data(), static_cast<DWORD>(old_->size()));
        else Remove();
    }
    // RegCreateKeyExW creates the key if it is missing. A failing ASSERT_EQ ends only this
    // function, not the test.
    void Write(DWORD type, const void* data, DWORD bytes) {
        win::RegKey k;
        ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, key_, 0, nullptr, 0, KEY_SET_VALUE, nullptr, k.put(), nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(::RegSetValueExW(k.get(), name_, 0, type, static_cast<const BYTE*>(data), bytes), ERROR_SUCCESS);
    }
    void Dword(DWORD v) { Write(REG_DWORD, &v, sizeof v); }
    // The byte count includes the terminating null, so L"144" is written as (3 + 1) * 2 = 8 bytes.
    void Text(const std::wstring& s, DWORD type = REG_SZ) {
        Write(type, s.data(), static_cast<DWORD>((s.size() + 1) * sizeof(wchar_t)));
    }
    // The result is ignored, so removing a value that is already gone does no harm.
    void Remove() { ::RegDeleteKeyValueW(HKEY_CURRENT_USER, key_, name_); }

private:
    const wchar_t* key_;
    const wchar_t* name_;
    DWORD type_ = REG_NONE;
    std::optional<std::vector<BYTE>> old_;
};

TEST(Monitors, EnumerationFillsTheList) {
    // Three stale entries go in; the list must come back with exactly the counted monitors.
    std::vector<MonitorInfo> monitors(3);  // stale content is replaced
    const int n = EnumerateMonitors(monitors);
    ASSERT_EQ(n, MonitorCount());
    ASSERT_EQ(monitors.size(), static_cast<size_t>(n));
    const MonitorInfo& m = monitors[0];
    // The primary monitor starts at x = 0 and ends at the system's screen width and height.
    EXPECT_EQ(m.bounds.left, 0);
    EXPECT_EQ(m.bounds.right, ::GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(m.bounds.bottom, ::GetSystemMetrics(SM_CYSCREEN));
    EXPECT_TRUE(m.primary);
    EXPECT_NE(m.handle, nullptr);
    EXPECT_FALSE(m.device.empty());
}

TEST(Monitors, BoundsFollowTheAppliedDpiValue) {
    // The expectations below assume the machine runs at 96 DPI.
    ASSERT_EQ(win::ScreenDpi(), 96);
    const long w = ::GetSystemMetrics(SM_CXSCREEN), h = ::GetSystemMetrics(SM_CYSCREEN);
    ScopedValue applied(kMetricsKey, L"AppliedDPI");
    struct Case {
        const char* name;
        std::optional<DWORD> dword;
        const wchar_t* text;
        int appliedDpi;
        double scale;
        // Twips per pixel follow this value: 1440 / 120 = 12, or 1440 / 96 = 15 when it is 0.
        int processDpi = 0;  // as a DPI-aware process sees it; 0: the real 96
        bool aware = false;  // the process is DPI aware (system or per monitor)
    } cases[] = {
        {"missing", std::nullopt, nullptr, 0, 1.0},
        {"96", 96, nullptr, 96, 1.0},
        {"120", 120, nullptr, 120, 1.25},
        {"120 seen by a DPI-aware process", 120, nullptr, 120, 1.0, 120},
        {"125 has no factor", 125, nullptr, 125, 1.0},
        {"too large for 16 bits", 70000, nullptr, 0, 1.0},
        {"stored as text", std::nullopt, L"144", 144, 1.5},
        {"text that is no number", std::nullopt, L"viel", 0, 1.0},
        // Aware per monitor, the process sees device pixels on every monitor: nothing to undo,
        // whatever the scaling and whichever DPI the process reports.
        {"120 in a process aware per monitor", 120, nullptr, 120, 1.0, 0, true},
        {"144 in a process aware per monitor", std::nullopt, L"144", 144, 1.0, 0, true},
        {"192 in an aware process at 144", 192, nullptr, 192, 1.0, 144, true},
    };
    // Each case writes or removes AppliedDPI and empties the monitor list. It overrides the
    // process DPI and awareness, then resets both right after the call so no override leaks into
    // the next case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.dword) applied.Dword(*c.dword);
        else if (c.text) applied.Text(c.text);
        else applied.Remove();
        App().Monitors.clear();
        win::OverrideScreenDpi(c.processDpi);
        SetProcessDpiAwareForTesting(c.aware);
        const ScreenGeometry g = ComputeScreenBounds(false);
        SetProcessDpiAwareForTesting(std::nullopt);
        win::OverrideScreenDpi(0);
        EXPECT_EQ(g.AppliedDpi, c.appliedDpi);
        EXPECT_EQ(g.DpiScale, c.scale);
        EXPECT_EQ(g.MonitorCount, 1);
        EXPECT_EQ(App().Monitors.size(), 1u) << "the list is refreshed";
        // For example, a 1536-pixel screen at scale 1.25 gives 1920.
        EXPECT_EQ(g.Bounds.Width, std::lrint(w * c.scale));
        EXPECT_EQ(g.Bounds.Height, std::lrint(h * c.scale));
        EXPECT_EQ(g.Bounds.WidthTw, g.Bounds.Width * (1440 / (c.processDpi ? c.processDpi : 96)));
        EXPECT_EQ(g.Bounds.MinLeft, 0);
        EXPECT_EQ(LastScreenGeometry().Bounds, g.Bounds);
    }
}

TEST(Monitors, DiagnosticsShowTheEdges) {
    // With AppliedDPI absent, no scaling applies.
    ScopedValue applied(kMetricsKey, L"AppliedDPI");
    applied.Remove();
    std::vector<std::wstring> shown;
    SetMessageSink([&](const std::wstring& text, UINT flags, const std::wstring&) {
        shown.push_back(text);
        // The low four bits of the flags carry the button set, which must be a plain OK.
        EXPECT_EQ(flags & 0xF, static_cast<UINT>(MB_OK));
        return IDOK;
    });
    ComputeScreenBounds(true);
    // Only the call with true shows a message, so exactly one text is expected.
    ComputeScreenBounds(false);
    SetMessageSink(nullptr);
    const std::wstring expected = L"Top: 0\r\nLeft: 0\r\nRight: " + std::to_wstring(::GetSystemMetrics(SM_CXSCREEN)) +
                                  L"\r\nBottom: " + std::to_wstring(::GetSystemMetrics(SM_CYSCREEN)) + L"\r\n";
    EXPECT_EQ(shown, std::vector<std::wstring>{expected});
}

// --- registry reader ----------------------------------------------------------------------

constexpr wchar_t kTestKey[] = L"Software\\VelkaroTest\\Registry";

// Deletes the whole test key both before and after each test, so no value carries over between
// tests.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override { ::RegDeleteTreeW(HKEY_CURRENT_USER, kTestKey); }
    void TearDown() override { ::RegDeleteTreeW(HKEY_CURRENT_USER, kTestKey); }
    void Put(const wchar_t* name, DWORD type, const void* data, DWORD bytes) {
        win::RegKey k;
        ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, kTestKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, k.put(), nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(::RegSetValueExW(k.get(), name, 0, type, static_cast<const BYTE*>(data), bytes), ERROR_SUCCESS);
    }
    clsRegistry registry_;
};

TEST_F(RegistryTest, ValuesOfEachType) {
    const DWORD number = 0xFEDCBA98;
    Put(L"Number", REG_DWORD, &number, sizeof number);
    const wchar_t text[] = L"Grüße";
    Put(L"Text", REG_SZ, text, sizeof text);
    const wchar_t expand[] = L"%APPDATA%\\Velkaro";
    Put(L"Expand", REG_EXPAND_SZ, expand, sizeof expand);
    // The literal's explicit final null plus its implicit one form the double null that ends the
    // list.
    const wchar_t multi[] = L"eins\0zwei\0\0drei\0";  // an empty entry in the middle stays
    Put(L"Multi", REG_MULTI_SZ, multi, sizeof multi);
    const uint8_t bytes[] = {0, 1, 254, 255};
    Put(L"Bytes", REG_BINARY, bytes, sizeof bytes);
    // Two characters with no terminating null (4 bytes) must still read back as L"ab".
    const wchar_t unterminated[] = {L'a', L'b'};
    Put(L"Unterminated", REG_SZ, unterminated, sizeof unterminated);

    // The key path may end in a separator.
    const std::wstring key = std::wstring(kTestKey) + L"\\";
    auto read = [&](const wchar_t* name) { return registry_.ReadSetting(HKEY_CURRENT_USER, key, name); };

    auto v = read(L"Number");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->Type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(std::get<uint32_t>(v->Setting), number);
    EXPECT_EQ(std::get<std::wstring>(read(L"Text")->Setting), L"Grüße");
    EXPECT_EQ(std::get<std::wstring>(read(L"Expand")->Setting), expand) << "read as stored, not expanded";
    EXPECT_EQ(std::get<std::vector<std::wstring>>(read(L"Multi")->Setting),
              (std::vector<std::wstring>{L"eins", L"zwei", L"", L"drei"}));
    EXPECT_EQ(std::get<std::vector<uint8_t>>(read(L"Bytes")->Setting), (std::vector<uint8_t>{0, 1, 254, 255}));
    EXPECT_EQ(std::get<std::wstring>(read(L"Unterminated")->Setting), L"ab");
    // Number 0 after a successful read means no error is held.
    EXPECT_EQ(registry_.LastError().Number, 0);
}

TEST_F(RegistryTest, FailuresFillTheErrorHolder) {
    const DWORD one = 1;
    Put(L"Da", REG_DWORD, &one, sizeof one);
    struct Case {
        const char* name;
        std::wstring key, value;
    } cases[] = {
        {"missing key", std::wstring(kTestKey) + L"\\Fehlt", L"Da"},
        {"missing value", kTestKey, L"Fehlt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(registry_.ReadSetting(HKEY_CURRENT_USER, c.key, c.value));
        // A missing key and a missing value both report ERROR_FILE_NOT_FOUND.
        EXPECT_EQ(registry_.LastError().Number, ERROR_FILE_NOT_FOUND);
        EXPECT_EQ(registry_.LastError().Source, L"clsRegistry.ReadSetting");
        EXPECT_FALSE(registry_.LastError().Description.empty());
    }
    // A later success clears the error.
    EXPECT_TRUE(registry_.ReadSetting(HKEY_CURRENT_USER, kTestKey, L"Da"));
    EXPECT_EQ(registry_.LastError().Number, 0);
}

}  // namespace
}  // namespace velkaro
