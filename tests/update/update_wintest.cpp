// The update check under Wine against a local HTTP server that the test run starts
// (http_test_server.py): the downloader in-process with well-behaved and hostile servers,
// and the real Velkaro.exe pointed at the server through its Url setting.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <winsock2.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "base/messages.h"
#include "base/settings.h"
#include "base/state.h"
#include "e2e/e2e_support.h"
#include "e2e/program.h"
#include "update/test_server.h"
#include "output/links.h"
#include "update/download.h"
#include "update/frm_update_hinweis.h"
#include "update/update_check.h"
#include "win/handles.h"
#include "win/timer.h"
#include "win/units.h"

using namespace e2e;
using velkaro::clsDownload;

namespace {

std::optional<std::string> FileBytes(const std::wstring& path) {
    if (!FileExists(path)) return std::nullopt;
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ServerTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(Port().empty()) << "run through the test server (ctest)"; }
};

// Asks the test server for `path` and lets go: the signal that lets a waiting path go on.
bool TellServer(const std::wstring& path) {
    WSADATA data;
    if (::WSAStartup(MAKEWORD(2, 2), &data) != 0) return false;
    bool sent = false;
    const SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = ::htonl(INADDR_LOOPBACK);
    address.sin_port = ::htons(static_cast<u_short>(std::stoi(Port())));
    if (s != INVALID_SOCKET && ::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        const std::string request = "GET " + std::string(path.begin(), path.end()) + " HTTP/1.1\r\n\r\n";
        sent = ::send(s, request.data(), static_cast<int>(request.size()), 0) == static_cast<int>(request.size());
        char answer[256];
        while (::recv(s, answer, sizeof answer, 0) > 0) {
        }
    }
    if (s != INVALID_SOCKET) ::closesocket(s);
    ::WSACleanup();
    return sent;
}

// The server resets "/reset/..." only when told, after the client has visibly read the piece
// before it: the partial file holds it. The reset then comes in the middle of the body for sure.
bool ResetAfterThePieceWasRead(const std::wstring& path, const std::wstring& partialFile, const std::string& piece) {
    const bool read = PumpUntil([&] { return FileBytes(partialFile) == piece; }, 10000);
    EXPECT_TRUE(read) << "the piece before the reset was never written";
    return TellServer(L"/go" + path) && read;
}

// --- the downloader in-process ------------------------------------------------------------------

// One download with its events written down.
struct Recorded {
    clsDownload download;
    std::vector<std::string> events;
    bool finished = false;
    Recorded() {
        download.Start = [this] { events.push_back("start"); };
        download.Progress = [this](long loaded, long size) {
            events.push_back("progress " + std::to_string(loaded) + "/" + std::to_string(size));
        };
        download.Finished = [this] {
            events.push_back("finished");
            finished = true;
        };
    }
    bool Ended() const { return finished || !download.Busy(); }
};

class DownloadTest : public ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        folder_ = FreshFolder(L"velkaro_update_download");
        velkaro::SetMessageSink([this](const std::wstring& text, UINT flags, const std::wstring&) {
            messages_.push_back(text);
            flags_ = flags;
            return IDOK;
        });
        users_ = win::LiveHandles(win::HandleKind::User);
        others_ = win::LiveHandles(win::HandleKind::Other);
    }
    void TearDown() override {
        velkaro::SetMessageSink(nullptr);
        velkaro::SetDownloadTimeLimitForTesting(0);
        // Every download of the test has released its socket and its window.
        EXPECT_EQ(win::LiveHandles(win::HandleKind::User), users_);
        EXPECT_EQ(win::LiveHandles(win::HandleKind::Other), others_);
    }
    std::wstring Local(const std::wstring& name) const { return folder_ + L"\\" + name; }

    std::wstring folder_;
    std::vector<std::wstring> messages_;
    UINT flags_ = 0;
    long users_ = 0, others_ = 0;
};

TEST_F(DownloadTest, ResponsesAreStoredAsTheyComeAndOversizedOnesAreDropped) {
    velkaro::SetDownloadTimeLimitForTesting(3600 * 1000);
    const std::string errorPageStart = "<!DOCTYPE HTML PUBLIC";
    const struct {
        const wchar_t* path;
        std::optional<std::string> stored;  // nullopt: no file, no Finished
        long fileSize;
    } cases[] = {
        {L"/version/1.2.4", "1.2.4\r\n", 7},
        {L"/split/1.2.4", "1.2.4\r\n", 7},  // header in five pieces
        {L"/nolength/1.3.0", "1.3.0\r\n", 0},
        {L"/raw/1.2.4", "1.2.4\r\n", 0},  // no header at all
        {L"/missing", errorPageStart, -1},  // stored like any body, its length announced
        {L"/bigheader", std::nullopt, 0},
        {L"/endless", std::nullopt, 0},
        {L"/short/1.2.4", std::nullopt, 0},  // closed before the announced length
        {L"/reset/1.2.4", std::nullopt, 0},  // reset in the middle of the body
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::string(c.path, c.path + wcslen(c.path)));
        const std::wstring local = Local(L"Update.txt");
        { std::ofstream(std::filesystem::path(local), std::ios::binary) << "9.9.9\r\nold"; }
        Recorded run;
        ASSERT_TRUE(run.download.DoDownload(Url(c.path), local));
        const std::wstring path = c.path;
        if (path.rfind(L"/reset/", 0) == 0) {
            EXPECT_TRUE(ResetAfterThePieceWasRead(path, local, "1.2.4\r\n"));
        }
        ASSERT_TRUE(PumpUntil([&] { return run.Ended(); }, 12000));
        EXPECT_FALSE(run.download.Busy());

        if (!c.stored) {
            // Ended by a limit or a cut-off (the time limit is an hour here), silently and
            // without a file.
            EXPECT_FALSE(run.finished);
            EXPECT_FALSE(FileExists(local));
            continue;
        }
        ASSERT_TRUE(run.finished);
        const std::optional<std::string> stored = FileBytes(local);
        ASSERT_TRUE(stored);
        if (c.fileSize >= 0) {
            EXPECT_EQ(*stored, *c.stored);
            EXPECT_EQ(run.download.FileSize(), c.fileSize);
        } else {
            EXPECT_EQ(stored->rfind(*c.stored, 0), 0u) << *stored;
            EXPECT_EQ(run.download.FileSize(), static_cast<long>(stored->size()));
        }
        EXPECT_EQ(run.download.BytesLoaded(), static_cast<long>(stored->size()));
        ASSERT_GE(run.events.size(), 3u);
        EXPECT_EQ(run.events.front(), "start");
        EXPECT_EQ(run.events[run.events.size() - 2],
                  "progress " + std::to_string(stored->size()) + "/" + std::to_string(run.download.FileSize()));
        EXPECT_EQ(run.events.back(), "finished");
    }
    EXPECT_THAT(messages_, testing::IsEmpty());

    // The request, byte for byte.
    const std::wstring port = Port();
    const std::string expected = "request /version/1.2.4 b'GET /version/1.2.4 HTTP/1.1\\r\\nHost: 127.0.0.1:" +
                                 std::string(port.begin(), port.end()) +
                                 "\\r\\nAccept: */*\\r\\nConnection: close\\r\\n\\r\\n'";
    EXPECT_THAT(ServerLog(), testing::Contains(expected));
    EXPECT_THAT(ServerLog(), testing::Contains("reset /reset/1.2.4"));
}

// A port of this machine where nobody listens.
std::wstring RefusingPort() {
    SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = ::htonl(INADDR_LOOPBACK);
    int length = sizeof address;
    ::bind(s, reinterpret_cast<sockaddr*>(&address), length);
    ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    ::closesocket(s);
    return std::to_wstring(::ntohs(address.sin_port));
}

TEST_F(DownloadTest, ServersThatNeverFinishAreGivenUpInTimeWhileTheThreadStaysLive) {
    WSADATA data;
    ASSERT_EQ(::WSAStartup(MAKEWORD(2, 2), &data), 0);
    const struct {
        std::wstring url;
        bool untilTimeLimit;  // the server keeps the connection open: only the time limit ends it
    } cases[] = {
        {Url(L"/silent/download"), true},
        {Url(L"/trickle/download"), true},
        {L"http://127.0.0.1:" + RefusingPort() + L"/Velkaro/Update.txt", false},
        {L"http://velkaro-test.invalid/Velkaro/Update.txt", false},
    };
    // A time limit of the test's: the servers that never finish are left to it alone.
    constexpr DWORD kLimitMs = 4000;
    velkaro::SetDownloadTimeLimitForTesting(kLimitMs);
    std::vector<std::unique_ptr<Recorded>> runs;
    std::vector<DWORD> ended(std::size(cases), 0);
    const DWORD start = ::GetTickCount();
    for (size_t i = 0; i < std::size(cases); ++i) {
        runs.push_back(std::make_unique<Recorded>());
        ASSERT_TRUE(runs[i]->download.DoDownload(cases[i].url, Local(L"Update" + std::to_wstring(i) + L".txt")));
    }
    // The user-interface thread goes on ticking all the while.
    DWORD lastTick = ::GetTickCount(), longestGap = 0;
    win::Timer ticker([&] {
        const DWORD now = ::GetTickCount();
        longestGap = std::max(longestGap, now - lastTick);
        lastTick = now;
    });
    ticker.Start(20);
    ASSERT_TRUE(PumpUntil(
        [&] {
            for (size_t i = 0; i < runs.size(); ++i)
                if (!ended[i] && runs[i]->Ended()) ended[i] = std::max<DWORD>(1, ::GetTickCount() - start);
            return std::all_of(ended.begin(), ended.end(), [](DWORD t) { return t != 0; });
        },
        25000));
    ticker.Stop();

    for (size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "case " << i);
        EXPECT_FALSE(runs[i]->finished);
        EXPECT_FALSE(FileExists(Local(L"Update" + std::to_wstring(i) + L".txt")));
        // The time limit ended the hanging ones, not sooner (a tick of the clock's grain aside).
        if (cases[i].untilTimeLimit) {
            EXPECT_GE(ended[i] + 20, kLimitMs);
        }
    }
    // A blocking wait for the network would stop the thread for many seconds.
    EXPECT_LT(longestGap, 3000u);
    // The server sees both connections go.
    EXPECT_TRUE(PumpUntil([] { return ServerCount("closed", L"/silent/download") == 1 &&
                                      ServerCount("closed", L"/trickle/download") == 1; },
                          5000));
    EXPECT_THAT(messages_, testing::IsEmpty());
    ::WSACleanup();
}

TEST_F(DownloadTest, AbortEndsWithoutAnEvent) {
    const size_t before = ServerCount("closed", L"/silent/abort");
    Recorded run;
    ASSERT_TRUE(run.download.DoDownload(Url(L"/silent/abort"), Local(L"Update.txt")));
    ASSERT_TRUE(PumpUntil([] { return ServerCount("request", L"/silent/abort") > 0; }, 10000));
    Pump(100);
    EXPECT_THAT(run.events, testing::ElementsAre("start"));
    run.download.AbortDownload();
    EXPECT_FALSE(run.download.Busy());
    EXPECT_TRUE(PumpUntil([&] { return ServerCount("closed", L"/silent/abort") > before; }, 5000));
    EXPECT_THAT(run.events, testing::ElementsAre("start"));
}

TEST_F(DownloadTest, StartErrorsAreReportedOnceAndStartNothing) {
    // The box speaks German like the rest of the program.
    const std::wstring bad = L"Fehler!\r\nError: 5\r\nUngültiger Prozeduraufruf oder ungültiges Argument";
    for (const std::wstring& url : std::vector<std::wstring>{L"", L"https://www.velkaro.de/Velkaro/Update.txt", L"http://127.0.0.1:0/x",
                                   L"http://127.0.0.1:" + Port() + L"/a b", L"http://velkaro.de/\r\nX: 1",
                                   L"http://bücher.example/Update.txt"}) {
        messages_.clear();
        clsDownload download;
        EXPECT_FALSE(download.DoDownload(url, Local(L"Update.txt")));
        EXPECT_THAT(messages_, testing::ElementsAre(bad));
        EXPECT_TRUE(flags_ & MB_ICONERROR);
        EXPECT_FALSE(download.Busy());
    }

    // A local file that cannot be replaced.
    messages_.clear();
    const std::wstring local = Local(L"Gesperrt.txt");
    win::File lock(::CreateFileW(local.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    ASSERT_TRUE(lock);
    clsDownload download;
    EXPECT_FALSE(download.DoDownload(Url(L"/version/1.2.4"), local));
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].rfind(L"Fehler!\r\nError: 32\r\n", 0), 0u);
    EXPECT_GT(messages_[0].size(), std::wstring(L"Fehler!\r\nError: 32\r\n").size());
    EXPECT_FALSE(download.Busy());
}

std::wstring VersionText(long major, long minor, long revision, const wchar_t* tail = L"") {
    return std::to_wstring(major) + L"." + std::to_wstring(minor) + L"." + std::to_wstring(revision) + tail;
}

// --- the notice in-process --------------------------------------------------------------------

// The tops a window takes as it is moved, seen by a hook on this thread's window procedures.
struct MovesSeen {
    static inline HWND window = nullptr;
    static inline std::vector<long>* tops = nullptr;
    static LRESULT CALLBACK Hook(int code, WPARAM wp, LPARAM lp) {
        const auto* m = reinterpret_cast<const CWPRETSTRUCT*>(lp);
        if (code == HC_ACTION && m->hwnd == window && m->message == WM_WINDOWPOSCHANGED) {
            const auto* pos = reinterpret_cast<const WINDOWPOS*>(m->lParam);
            if (!(pos->flags & SWP_NOMOVE) && tops->back() != pos->y) tops->push_back(pos->y);
        }
        return ::CallNextHookEx(nullptr, code, wp, lp);
    }
};

TEST(UpdateNotice, RisesInStepsAndLeavesNothingBehind) {
    const long gdi = win::LiveHandles(win::HandleKind::Gdi), user = win::LiveHandles(win::HandleKind::User);
    const int screenH = ::GetSystemMetrics(SM_CYSCREEN);
    const long height = win::TwipsToPixelsY(velkaro::FrmUpdateHinweis::kHeightTwips);
    for (int round = 0; round < 2; ++round) {
        velkaro::FrmUpdateHinweis notice;
        ASSERT_TRUE(notice.Form_Load());
        notice.ShowAtBottomRight();
        // Every top it takes on the way up, until TWarten holds it: each move is seen as it is
        // made, however late the test's loop comes round.
        std::vector<long> tops{notice.WindowRect().top};
        {
            MovesSeen::window = notice.hwnd();
            MovesSeen::tops = &tops;
            win::Hook hook(::SetWindowsHookExW(WH_CALLWNDPROCRET, MovesSeen::Hook, nullptr, ::GetCurrentThreadId()));
            ASSERT_TRUE(hook);
            ASSERT_TRUE(PumpUntil([&] { return notice.TWarten.Enabled(); }, 5000));
        }
        EXPECT_FALSE(notice.TLoad.Enabled());
        EXPECT_GE(notice.Offset(), velkaro::FrmUpdateHinweis::kHeightTwips);
        EXPECT_TRUE(std::is_sorted(tops.rbegin(), tops.rend()));  // only ever upwards
        EXPECT_EQ(tops.front(), screenH);
        EXPECT_NEAR(tops.back(), screenH - height, 4);
        EXPECT_GT(tops.size(), 10u);  // a slide, not a jump
        EXPECT_EQ(notice.btnOK.Caption(), L"Update");
        EXPECT_EQ(notice.btnLater.Caption(), L"Später");
        EXPECT_EQ(notice.btnOK.ButtonStyle(), 6);
        EXPECT_EQ(notice.btnLater.ButtonStyle(), 6);
        EXPECT_EQ(notice.Text(), L"Lumaret 3 Update");

        notice.btnLater.Click();
        EXPECT_FALSE(notice.IsAlive());
        EXPECT_FALSE(notice.TWarten.Enabled());
    }
    EXPECT_EQ(win::LiveHandles(win::HandleKind::Gdi), gdi);
    EXPECT_EQ(win::LiveHandles(win::HandleKind::User), user);
}

// The notice takes no focus when it comes, but the keyboard reaches it (Alt+Tab lists it) and
// then works it: the focus on "Update", Tab to "Später", Enter presses it. While it is in front
// it does not sink; one that was sinking rises again.
TEST(UpdateNotice, TheKeyboardReachesItAndItWaitsWhileInFront) {
    auto toFront = [](HWND hwnd) {
        return PumpUntil([hwnd] { return ::GetForegroundWindow() == hwnd || (::SetForegroundWindow(hwnd), false); }, 5000);
    };
    // The user's own window, in front.
    win::OwnedWindow work(::CreateWindowExW(0, L"STATIC", L"Arbeit", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300,
                                            200, nullptr, nullptr, nullptr, nullptr));
    ASSERT_TRUE(toFront(work.get()));
    velkaro::FrmUpdateHinweis notice;
    ASSERT_TRUE(notice.Form_Load());
    notice.TWarten.SetInterval(50);
    notice.ShowAtBottomRight();
    ASSERT_TRUE(PumpUntil([&] { return notice.TWarten.Enabled(); }, 5000));
    EXPECT_NE(::GetForegroundWindow(), notice.hwnd());
    // What Alt+Tab lists: a visible window without owner that is no tool window.
    EXPECT_EQ(::GetWindow(notice.hwnd(), GW_OWNER), nullptr);
    EXPECT_EQ(::GetWindowLongW(notice.hwnd(), GWL_EXSTYLE) & (WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE), 0);

    ASSERT_TRUE(toFront(notice.hwnd()));
    ASSERT_TRUE(PumpUntil([&] { return ::GetFocus() == notice.btnOK.hwnd(); }, 5000));
    // Ten turns of a timer as fast as the wait: the wait has come and gone several times.
    int turns = 0;
    win::Timer clock([&] { ++turns; });
    clock.Start(50);
    ASSERT_TRUE(PumpUntil([&] { return turns >= 10; }, 10000));
    EXPECT_FALSE(notice.TAusblenden.Enabled());
    EXPECT_GE(notice.Offset(), velkaro::FrmUpdateHinweis::kHeightTwips);

    // Sinking once the user went back to the work; in front again, it rises.
    ASSERT_TRUE(toFront(work.get()));
    ASSERT_TRUE(PumpUntil([&] { return notice.TAusblenden.Enabled(); }, 5000));
    ASSERT_TRUE(toFront(notice.hwnd()));
    ASSERT_TRUE(PumpUntil([&] { return notice.TWarten.Enabled(); }, 5000));
    EXPECT_GE(notice.Offset(), velkaro::FrmUpdateHinweis::kHeightTwips);

    ASSERT_TRUE(PumpUntil([&] { return ::GetFocus() == notice.btnOK.hwnd(); }, 5000));
    PressKey(VK_TAB);
    ASSERT_TRUE(PumpUntil([&] { return ::GetFocus() == notice.btnLater.hwnd(); }, 5000));
    PressKey(VK_RETURN);
    EXPECT_TRUE(PumpUntil([&] { return !notice.IsAlive(); }, 5000));
}

// --- the check in-process ---------------------------------------------------------------------

class UpdateCheckTest : public ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        ::RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Velkaro");
        velkaro::App().DataFolder = FreshFolder(L"velkaro_update_check");
    }
    void TearDown() override {
        if (velkaro::FrmUpdateHinweis* notice = velkaro::UpdateNotice()) notice->Unload();
        ::RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Velkaro");
    }
    static void Check(const std::wstring& path) {
        ASSERT_TRUE(velkaro::SaveSetting(L"Update", L"Url", Url(path)));
        velkaro::CheckUpdate();
    }
    static bool NoticeUp() { return velkaro::UpdateNotice() && velkaro::UpdateNotice()->IsAlive(); }
    static std::wstring Newer(const wchar_t* tail = L"") {
        return VersionText(velkaro::kVersionMajor, velkaro::kVersionMinor + 1, 0, tail);
    }
};

// "Update" hands the page to the shell, which may dispatch messages until the browser runs:
// the notice may sink away meanwhile and another check end. That check must not replace the
// notice whose handler is still running.
TEST_F(UpdateCheckTest, ACheckThatEndsWhileUpdateOpensThePageLeavesTheNoticeInPlace) {
    Check(L"/version/" + Newer());
    ASSERT_TRUE(PumpUntil(NoticeUp, 10000));
    velkaro::FrmUpdateHinweis* const notice = velkaro::UpdateNotice();
    std::vector<std::wstring> opened;
    velkaro::FrmUpdateHinweis* noticeMeanwhile = nullptr;
    notice->OpenPage = [&](HWND owner, const std::wstring& page) {
        EXPECT_EQ(owner, notice->hwnd());
        opened.push_back(page);
        notice->TLoad.Stop();
        notice->TWarten.Stop();
        notice->TAusblenden.Start();
        EXPECT_TRUE(PumpUntil([&] { return !notice->IsAlive(); }, 5000)) << "the notice did not sink away";
        Check(L"/version/" + Newer(L"-zweite"));
        EXPECT_TRUE(PumpUntil([] { return velkaro::FileDownload() == nullptr; }, 10000)) << "the check did not end";
        noticeMeanwhile = velkaro::UpdateNotice();
    };
    notice->btnOK.Click();
    EXPECT_EQ(noticeMeanwhile, notice);
    EXPECT_EQ(velkaro::UpdateNotice(), notice);
    EXPECT_FALSE(notice->IsAlive());
    EXPECT_FALSE(notice->HandlerRunning());
    EXPECT_THAT(opened, testing::ElementsAre(velkaro::kDownloadPage));

    // Once the handler is over, the next check that finds a newer version shows a notice again.
    Check(L"/version/" + Newer(L"-dritte"));
    EXPECT_TRUE(PumpUntil(NoticeUp, 10000));
}

TEST_F(UpdateCheckTest, ASecondCheckWhileTheFirstHangsTakesItsPlaceAndTheFirstEndsWithoutAWord) {
    const std::wstring hanging = L"/silent/second-check";
    Check(hanging);
    ASSERT_TRUE(PumpUntil([&] { return ServerCount("request", hanging) == 1; }, 10000));
    const std::wstring newer = Newer(L"-zweite");
    Check(L"/version/" + newer);
    ASSERT_TRUE(PumpUntil(NoticeUp, 10000));
    EXPECT_EQ(velkaro::FileDownload(), nullptr);
    EXPECT_EQ(FileBytes(velkaro::UpdateFilePath()), std::string(newer.begin(), newer.end()) + "\r\n");
    // The first download is given up: its connection goes, and nothing of it follows.
    EXPECT_TRUE(PumpUntil([&] { return ServerCount("closed", hanging) == 1; }, 5000));
    const velkaro::FrmUpdateHinweis* notice = velkaro::UpdateNotice();
    Pump(500);
    EXPECT_EQ(velkaro::UpdateNotice(), notice);
    EXPECT_EQ(velkaro::FileDownload(), nullptr);
}

// --- the real program -------------------------------------------------------------------------

constexpr wchar_t kHttpsCommand[] = L"Software\\Classes\\https\\shell\\open\\command";

std::wstring ShellLog() { return TempFolder() + L"\\velkaro_update_shell.log"; }

std::optional<std::wstring> RegText(HKEY root, const wchar_t* key) {
    wchar_t value[2048];
    DWORD bytes = sizeof value;
    if (::RegGetValueW(root, key, nullptr, RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, nullptr, value,
                       &bytes) != ERROR_SUCCESS)
        return std::nullopt;
    return std::wstring(value);
}

void SetRegText(HKEY root, const wchar_t* key, const std::wstring& value) {
    win::RegKey k;
    ASSERT_EQ(::RegCreateKeyExW(root, key, 0, nullptr, 0, KEY_WRITE, nullptr, k.put(), nullptr), ERROR_SUCCESS);
    ASSERT_EQ(::RegSetValueExW(k.get(), nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                               static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
}

class UpdateProgram : public ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        ::RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Velkaro");
        out_ = FreshFolder(L"velkaro_update_out");
        ::DeleteFileW(UpdateFile().c_str());
        ::DeleteFileW(ShellLog().c_str());
        // A quiet start into the notification area; Print Screen saves the screen as a file.
        for (const auto& [section, key, value] :
             {std::tuple{L"WindowPos", L"ShowSplash", L"0"}, {L"WindowPos", L"ShowWelcome", L"1"},
              {L"WindowPos", L"ShowTips", L"0"}, {L"WindowPos", L"StartMinimized", L"1"},
              {L"WindowPos", L"Hide", L"0"}, {L"WindowPos", L"Show", L"0"}, {L"Aktivierung", L"Mode", L"0"},
              {L"Preview", L"Show", L"0"}, {L"SaveIndividual", L"Val", L"0"}, {L"CapMode", L"Mode", L"2"},
              {L"CapMode", L"MouseCap", L"0"}, {L"Formats", L"Format", L"0"}, {L"Formats", L"Filename", L"Aufnahme"},
              {L"Formats", L"Numbering", L"1"}, {L"Formats", L"Zeros", L"3"}, {L"Formats", L"Number", L"1"},
              {L"Formats", L"AddDate", L"0"}, {L"Ausgabe", L"File", L"1"}, {L"Ausgabe", L"Word", L"0"},
              {L"Ausgabe", L"Clipboard", L"0"}, {L"Ausgabe", L"Email", L"0"}, {L"Ausgabe", L"Anwendung", L"0"}})
            ASSERT_TRUE(velkaro::SaveSetting(section, key, value));
        ASSERT_TRUE(velkaro::SaveSetting(L"Formats", L"Folder", out_));
        // The browser is a command that writes down what it was asked to open.
        previousHttps_ = RegText(HKEY_LOCAL_MACHINE, kHttpsCommand);
        SetRegText(HKEY_LOCAL_MACHINE, kHttpsCommand, L"cmd.exe /c echo opened %1>> \"" + ShellLog() + L"\"");
    }
    void TearDown() override {
        if (previousHttps_)
            SetRegText(HKEY_LOCAL_MACHINE, kHttpsCommand, *previousHttps_);
        else
            ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, kHttpsCommand);
        ::RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Velkaro");
    }

    static std::wstring UpdateFile() { return DataFolder() + L"\\Updates\\Update.txt"; }
    static void PointAt(const std::wstring& path) {
        ASSERT_TRUE(velkaro::SaveSetting(L"Update", L"Url", Url(path)));
    }
    static HWND Notice(const Program& p) {
        const std::vector<HWND> found = p.Windows(velkaro::FrmUpdateHinweis::kClassName, true);
        return found.empty() ? nullptr : found.front();
    }
    // The program has finished with the download of `path`: the server saw it go, and the
    // program's thread has dealt with the end.
    static bool DownloadOver(const Program& p, const std::wstring& path, size_t closedBefore, DWORD ms) {
        return PumpUntil([&] { return ServerCount("closed", path) > closedBefore; }, ms) && p.Settled();
    }
    // No notice window at all, shown or not.
    static bool NoticeGone(const Program& p) { return p.Windows(velkaro::FrmUpdateHinweis::kClassName, false).empty(); }
    static HWND Button(HWND notice, const wchar_t* caption) {
        return ::FindWindowExW(notice, nullptr, velkaro::dcButton::kClassName, caption);
    }
    static void ClickAtCentre(HWND hwnd) { uitest::ClickAt(uitest::CentreOf(hwnd)); }

    std::wstring out_;
    std::optional<std::wstring> previousHttps_;
};

TEST_F(UpdateProgram, OnlyANewerVersionOfTheSameMajorReleaseRaisesTheNotice) {
    using velkaro::kVersionMajor, velkaro::kVersionMinor, velkaro::kVersionRevision;
    enum class Then { NoNotice, ClickUpdate, ClickLater, SinksByItself };
    const struct {
        std::wstring path;
        Then then;
    } cases[] = {
        {L"/version/" + VersionText(kVersionMajor, kVersionMinor, kVersionRevision + 1), Then::ClickUpdate},
        {L"/split/" + VersionText(kVersionMajor, kVersionMinor + 1, 0), Then::SinksByItself},
        {L"/version/" + VersionText(kVersionMajor, kVersionMinor, kVersionRevision + 1, L"beta"), Then::ClickLater},
        {L"/version/" + VersionText(kVersionMajor, kVersionMinor, kVersionRevision), Then::NoNotice},
        {L"/version/" + VersionText(kVersionMajor - 1, 99, 99), Then::NoNotice},
        {L"/version/" + VersionText(kVersionMajor + 1, 0, 0), Then::NoNotice},
        {L"/missing/Update.txt", Then::NoNotice},
        {L"/bigheader/" + VersionText(kVersionMajor, kVersionMinor + 1, 0), Then::NoNotice},
    };
    const int screenW = ::GetSystemMetrics(SM_CXSCREEN), screenH = ::GetSystemMetrics(SM_CYSCREEN);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::string(c.path.begin(), c.path.end()));
        PointAt(c.path);
        const size_t closedBefore = ServerCount("closed", c.path);
        Program velkaro;
        ASSERT_TRUE(velkaro.ok());
        ASSERT_TRUE(DownloadOver(velkaro, c.path, closedBefore, 10000));
        if (c.then == Then::NoNotice) {
            EXPECT_TRUE(NoticeGone(velkaro));
            continue;
        }
        ASSERT_TRUE(PumpUntil([&] { return Notice(velkaro) != nullptr; }, 5000));
        const HWND notice = Notice(velkaro);
        // Risen at the bottom right corner, topmost, without the focus.
        const long height = win::TwipsToPixelsY(velkaro::FrmUpdateHinweis::kHeightTwips);
        RECT r{};
        ASSERT_TRUE(PumpUntil(
            [&] {
                ::GetWindowRect(notice, &r);
                return r.top <= screenH - height + 4;
            },
            3000));
        EXPECT_EQ(r.right, screenW);
        EXPECT_NEAR(r.top, screenH - height, 4);
        EXPECT_TRUE(::GetWindowLongW(notice, GWL_EXSTYLE) & WS_EX_TOPMOST);
        EXPECT_NE(::GetForegroundWindow(), notice);
        wchar_t text[256] = L"";
        ::GetWindowTextW(::FindWindowExW(notice, nullptr, L"Static", nullptr), text, 256);
        EXPECT_STREQ(text, velkaro::Tx(velkaro::TextId::UpdateText));
        ASSERT_TRUE(Button(notice, L"Update"));
        ASSERT_TRUE(Button(notice, L"Später"));

        const DWORD risen = ::GetTickCount();
        switch (c.then) {
        case Then::ClickUpdate:
            ClickAtCentre(Button(notice, L"Update"));
            EXPECT_TRUE(PumpUntil([&] { return NoticeGone(velkaro); }, 5000));
            EXPECT_TRUE(PumpUntil([] { return !ReadLines(ShellLog()).empty(); }, 10000));
            EXPECT_THAT(ReadLines(ShellLog()), testing::ElementsAre("opened https://www.velkaro.de/download/"));
            break;
        case Then::ClickLater:
            ClickAtCentre(Button(notice, L"Später"));
            EXPECT_TRUE(PumpUntil([&] { return NoticeGone(velkaro); }, 5000));
            break;
        case Then::SinksByItself:
            // Ten seconds of waiting, then it sinks below the bottom edge and closes.
            EXPECT_TRUE(PumpUntil([&] { return NoticeGone(velkaro); }, 15000));
            EXPECT_GE(::GetTickCount() - risen, 9500u);
            break;
        case Then::NoNotice:
            break;
        }
    }
    // Only the click on "Update" opened anything, and only the program's own page.
    EXPECT_THAT(ReadLines(ShellLog()), testing::ElementsAre("opened https://www.velkaro.de/download/"));
}

TEST_F(UpdateProgram, HostileServersNeitherDelayTheStartNorCapturesNorRaiseANotice) {
    using velkaro::kVersionMajor, velkaro::kVersionMinor;
    const std::wstring newer = VersionText(kVersionMajor, kVersionMinor + 1, 0);
    const struct {
        std::wstring path;
        bool hangs;  // the server holds the connection for longer than a capture takes
    } cases[] = {
        {L"/trickle/program", true},
        {L"/endless/program", false},
        {L"/silent/program", true},
        // Cut off in the middle of a body whose first line names a newer version.
        {L"/short/" + newer, false},
        {L"/reset/" + newer, true},  // the reset waits for the test's word
    };
    int number = 1;
    for (const auto& [path, hangs] : cases) {
        SCOPED_TRACE(testing::Message() << std::string(path.begin(), path.end()));
        PointAt(path);
        const size_t closedBefore = ServerCount("closed", path);
        Program velkaro;
        ASSERT_TRUE(velkaro.ok());
        // The program is up while the server still holds the connection: the start did not wait.
        if (hangs) {
            EXPECT_EQ(ServerCount("closed", path), closedBefore);
        }

        // A capture works at once, while the download still hangs.
        wchar_t name[32];
        swprintf(name, 32, L"Aufnahme%03d.jpg", number++);
        const std::wstring shot = out_ + L"\\" + name;
        ASSERT_TRUE(PressKeyUntil(VK_SNAPSHOT, [&] { return FileExists(shot); }, 8000));
        if (hangs) {
            EXPECT_EQ(ServerCount("closed", path), closedBefore);
        }
        if (path.rfind(L"/reset/", 0) == 0) {
            EXPECT_TRUE(ResetAfterThePieceWasRead(path, UpdateFile(), std::string(newer.begin(), newer.end()) + "\r\n"));
        }

        ASSERT_TRUE(DownloadOver(velkaro, path, closedBefore, 20000));
        EXPECT_TRUE(NoticeGone(velkaro));
        // The program learns of a reset from a posted socket event, which may come after the
        // server has counted the connection closed; the partial file, seen above, goes then.
        EXPECT_TRUE(PumpUntil([&] { return !FileExists(UpdateFile()); }, 5000));
        EXPECT_TRUE(NoticeGone(velkaro));
        EXPECT_THAT(velkaro.Dialogs(), testing::IsEmpty());
    }
}

}  // namespace
