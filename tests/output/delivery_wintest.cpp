// Delivery actions against doubles of the real peers: an automation server of our own that
// answers "Word.Application" and "Outlook.Application", and a Simple MAPI provider registered
// as the default mail client, both logging what they receive; the clipboard and the shell for real.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "base/messages.h"
#include "e2e/e2e_support.h"
#include "base/state.h"
#include "output/delivery.h"
#include "output/doubles/office_double_ids.h"
#include "win/canvas.h"
#include "win/com.h"
#include "win/handles.h"
#include "win/units.h"

using namespace velkaro;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;

namespace {

// Returns the folder of the running test executable by cutting the module path at its last
// backslash; the doubles' DLLs are looked for there. If GetModuleFileNameW fails, n is 0, the
// string is empty and so is the result.
std::wstring ExeFolder() {
    wchar_t path[MAX_PATH];
    const DWORD n = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring s(path, n);
    return s.substr(0, s.find_last_of(L'\\'));
}

// Returns the temporary folder without its trailing backslash, so callers can append "\\name". For
// example, "C:\\Temp\\" becomes "C:\\Temp".
std::wstring TempFolder() {
    wchar_t path[MAX_PATH];
    const DWORD n = ::GetTempPathW(MAX_PATH, path);
    std::wstring s(path, n);
    if (!s.empty() && s.back() == L'\\') s.pop_back();
    return s;
}

// Converts to UTF-8 so paths can be compared with the doubles' log lines.
std::string Utf8(const std::wstring& s) {
    // Four bytes per UTF-16 unit plus one for the terminator always suffices. A unit alone yields
    // at most three bytes, and a surrogate pair yields four for two units.
    std::string out(s.size() * 4 + 1, '\0');
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, s.c_str(), -1, out.data(), static_cast<int>(out.size()), nullptr, nullptr);
    // With -1 as the input length, n counts the terminating null, hence n - 1. On failure n is 0
    // and the result is empty.
    out.resize(n > 0 ? n - 1 : 0);
    return out;
}

// Creates the key with any missing parents and writes a REG_SZ value whose byte count includes the
// terminating null. `view` picks the 32- or 64-bit registry view; 0 keeps the default. A failed
// ASSERT here ends only this helper, not the calling test.
void SetString(HKEY root, const std::wstring& key, const wchar_t* name, const std::wstring& value,
               REGSAM view = 0) {
    win::RegKey k;
    ASSERT_EQ(::RegCreateKeyExW(root, key.c_str(), 0, nullptr, 0, KEY_WRITE | view, nullptr, k.put(), nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(::RegSetValueExW(k.get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                               static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
}

// Class registrations of the doubles. Windows merges the per-user classes into HKEY_CLASSES_ROOT,
// Wine 8 reads only the machine part, so the doubles are registered there (the test prefix is ours).
const HKEY kClassesRoot = HKEY_LOCAL_MACHINE;

// The App Paths key whose non-empty "Path" value decides, per the test below, whether Word counts
// as installed.
constexpr wchar_t kWordAppPath[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Winword.exe";
// The default value of this key names the default mail client, and a subkey of the same name holds
// its DLL paths.
constexpr wchar_t kMailClients[] = L"Software\\Clients\\Mail";
constexpr wchar_t kTestMailClient[] = L"Velkaro Test Mail";

// Automation objects of the double still alive (they die when the program releases them).
long LiveAutomationObjects() {
    // Looks the counter up in the double's DLL only if it is already loaded. It reports 0 when it
    // is not, since no object of it can then be alive, and -1 when the export is missing, which no
    // real count equals.
    HMODULE module = ::GetModuleHandleW(L"office_double.dll");
    if (!module) return 0;
    using Count = long(WINAPI*)();
    // GetProcAddress gives a generic function pointer, which is cast through a plain function
    // pointer type to the counter's signature.
    const auto count = reinterpret_cast<Count>(reinterpret_cast<void (*)()>(::GetProcAddress(module, "LiveObjects")));
    return count ? count() : -1;
}

// A picture with a pattern that tells every pixel apart from its neighbours.
win::Picture PatternPicture(int width, int height) {
    // Colours are red x*7 mod 256, green y*11 mod 256 and blue x*y mod 256. For example, pixel (3,
    // 2) is RGB(21, 22, 6).
    win::Bitmap bitmap = win::CreateScreenBitmap(width, height);
    win::MemoryDC dc = win::CreateMemoryDC();
    {
        // The inner block ends the selection, so the bitmap is out of the DC before the picture
        // takes it over.
        win::SelectScope select(dc.get(), bitmap.get());
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) ::SetPixel(dc.get(), x, y, RGB(x * 7 % 256, y * 11 % 256, (x * y) % 256));
    }
    return win::Picture::FromBitmap(std::move(bitmap));
}

// Reads a bitmap back as top-down 32-bit rows, so pixel (x, y) sits at index y*width + x.
std::vector<uint32_t> Pixels(HBITMAP bitmap, int width, int height) {
    BITMAPINFO info{};
    // The fields run size, width, height, planes, bit count and compression. The negative height
    // asks for top-down row order.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB};
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    win::MemoryDC dc = win::CreateMemoryDC();
    ::GetDIBits(dc.get(), bitmap, 0, height, pixels.data(), &info, DIB_RGB_COLORS);
    // The top byte is cleared so only the three colour bytes take part in comparisons.
    for (auto& p : pixels) p &= 0xFFFFFF;
    return pixels;
}

// COM's running-object table and activation go through the RPC service. Wine lets it end when
// idle, and the next COM call then waits for it to come back; start it through the service
// manager (not as a child of this program) and wait until it runs.
void EnsureRpcService() {
    // Polls at most 240 times at 250 ms, about one minute, and starts the service whenever it is
    // seen stopped. It returns quietly if the manager or service cannot be opened or the status
    // query fails.
    SC_HANDLE manager = ::OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT);
    if (!manager) return;
    SC_HANDLE service = ::OpenServiceW(manager, L"RpcSs", SERVICE_QUERY_STATUS | SERVICE_START);
    if (service) {
        SERVICE_STATUS status{};
        for (int i = 0; i < 240 && ::QueryServiceStatus(service, &status) && status.dwCurrentState != SERVICE_RUNNING; ++i) {
            if (status.dwCurrentState == SERVICE_STOPPED) ::StartServiceW(service, 0, nullptr);
            ::Sleep(250);
        }
        ::CloseServiceHandle(service);
    }
    ::CloseServiceHandle(manager);
}

// Fixture for every delivery test. The COM apartment is constructed before SetUp and destroyed
// after TearDown. The doubles' log path goes into VELKARO_DOUBLE_LOG for in-process doubles to
// read, and Calls reads that log back line by line.
class DeliveryTest : public testing::Test {
protected:
    void SetUp() override {
        EnsureRpcService();
        // The old log is deleted first, so Calls sees only this test's lines.
        log_ = TempFolder() + L"\\velkaro_delivery_calls.log";
        ::DeleteFileW(log_.c_str());
        ::SetEnvironmentVariableW(L"VELKARO_DOUBLE_LOG", log_.c_str());
        ::SetEnvironmentVariableW(L"VELKARO_DOUBLE_FAIL", nullptr);
        // Replaces the message boxes: each text is recorded and answered with IDOK. The flag check
        // on the low four bits, the button group, requires a plain OK box.
        SetMessageSink([this](const std::wstring& text, UINT flags, const std::wstring&) {
            messages_.push_back(text);
            EXPECT_EQ(flags & 0xF, static_cast<UINT>(MB_OK));
            return IDOK;
        });
        // Mail goes through Simple MAPI unless a test switches Outlook on.
        App().UseOutlook = false;
        App().DataFolder = TempFolder();
    }
    // Removes every key the tests may have written, whether or not this test wrote it;
    // RegDeleteTreeW on a missing key just fails.
    void TearDown() override {
        SetMessageSink(nullptr);
        const std::wstring classes = L"Software\\Classes\\";
        for (const std::wstring& key :
             {classes + L"Word.Application", classes + L"Outlook.Application",
              classes + L"CLSID\\" + doubles::kWordDoubleClsidText, classes + L"CLSID\\" + doubles::kOutlookDoubleClsidText})
            ::RegDeleteTreeW(kClassesRoot, key.c_str());
        DeleteWordAppPath();
        ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, kMailClients);
        ::DeleteFileW(log_.c_str());
    }

    // Clears both registry views, because one case writes the key in the 32-bit view. The delete
    // goes through the parent key opened in each view, since RegDeleteTreeW takes no view flag.
    static void DeleteWordAppPath() {
        for (const REGSAM view : {KEY_WOW64_64KEY, KEY_WOW64_32KEY}) {
            win::RegKey key;
            if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths", 0,
                                KEY_ALL_ACCESS | view, key.put()) == ERROR_SUCCESS)
                ::RegDeleteTreeW(key.get(), L"Winword.exe");
        }
    }
    // Registers the automation double under `progId`, as an installer would.
    static void RegisterDouble(const wchar_t* progId, const wchar_t* clsid) {
        const std::wstring classes = L"Software\\Classes\\";
        SetString(kClassesRoot, classes + progId + L"\\CLSID", nullptr, clsid);
        const std::wstring server = classes + L"CLSID\\" + clsid + L"\\InprocServer32";
        SetString(kClassesRoot, server, nullptr, ExeFolder() + L"\\office_double.dll");
        SetString(kClassesRoot, server, L"ThreadingModel", L"Apartment");
    }
    // Both parts are needed: the registration so Word can be created, and a non-empty App Path so
    // it counts as installed. The path need not exist on disk.
    static void InstallWord() {
        RegisterDouble(L"Word.Application", doubles::kWordDoubleClsidText);
        SetString(HKEY_LOCAL_MACHINE, kWordAppPath, L"Path", L"C:\\Program Files\\Microsoft Office\\root\\Office16\\");
    }
    // DLLPath and DLLPathEx both point at the MAPI double, under the client named as default.
    static void InstallMailClient() {
        SetString(HKEY_LOCAL_MACHINE, kMailClients, nullptr, kTestMailClient);
        const std::wstring client = std::wstring(kMailClients) + L"\\" + kTestMailClient;
        SetString(HKEY_LOCAL_MACHINE, client, L"DLLPath", ExeFolder() + L"\\mapi_double.dll");
        SetString(HKEY_LOCAL_MACHINE, client, L"DLLPathEx", ExeFolder() + L"\\mapi_double.dll");
    }
    // Names the member or members the doubles refuse. The log then shows such a step ending in "
    // -> failed".
    static void FailIn(const wchar_t* members) { ::SetEnvironmentVariableW(L"VELKARO_DOUBLE_FAIL", members); }

    // A missing log file reads as no calls.
    std::vector<std::string> Calls() const {
        std::ifstream in(std::filesystem::path(log_), std::ios::binary);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    // Emptying the log means deleting the file; Calls returns nothing until a double writes again.
    void ClearCalls() const { ::DeleteFileW(log_.c_str()); }

    win::ComApartment apartment_;
    std::wstring log_;
    // Texts that would have been shown to the user, in order.
    std::vector<std::wstring> messages_;
};

// An instance of a double that the test itself started and published in the running-object
// table, as a running Word or Outlook does.
class RunningServer {
public:
    // CoCreateInstance by CLSID still needs the InprocServer32 registration, so RegisterDouble
    // must run first, as every use here does.
    explicit RunningServer(const GUID& clsid) : clsid_(clsid) {
        EXPECT_HRESULT_SUCCEEDED(::CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, app_.put_void()));
    }
    // The running-object table lives in the RPC service; under a loaded test machine its first
    // requests may time out while the service (re)starts, so ask it to run and try again.
    void Publish() {
        // Up to five attempts, asking the RPC service to run between them. A strong registration
        // keeps the object alive while it is in the table.
        HRESULT hr = E_FAIL;
        for (int attempt = 0; attempt < 5 && FAILED(hr = ::RegisterActiveObject(app_.get(), clsid_, ACTIVEOBJECT_STRONG, &cookie_)); ++attempt)
            EnsureRpcService();
        EXPECT_HRESULT_SUCCEEDED(hr);
    }

    // Revokes only when publishing succeeded and left a non-zero cookie; app_ is then released by
    // its own destructor.
    ~RunningServer() {
        if (cookie_) ::RevokeActiveObject(cookie_, nullptr);
    }
    IDispatch* get() const { return app_.get(); }
private:
    GUID clsid_;
    win::ComPtr<IDispatch> app_;
    DWORD cookie_ = 0;
};

// Calls expected after the picture for empty text in Arial 10 black: a new paragraph, the font
// set, the text typed and the cursor moved right.
const std::string kAfterPicture[] = {
    "Selection.TypeParagraph()", "Selection.Font", "Font.Name = \"Arial\"", "Font.Size = 10", "Font.Color = 0",
    "Selection.TypeText(\"\")", "Selection.MoveRight()"};

// Appends the seven tail lines to a copy of head.
std::vector<std::string> Join(std::vector<std::string> head, const std::string (&tail)[7]) {
    head.insert(head.end(), std::begin(tail), std::end(tail));
    return head;
}

// --- clipboard -------------------------------------------------------------------------------

TEST_F(DeliveryTest, ClipboardReceivesACopyOfThePicturePixelForPixel) {
    // A window of the stock STATIC class, without WS_VISIBLE, to own the clipboard.
    win::OwnedWindow owner(::CreateWindowExW(0, L"STATIC", L"owner", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr));
    ASSERT_TRUE(owner);
    win::Canvas captured;
    ASSERT_TRUE(captured.Create({.width = 37, .height = 23}));
    const win::Picture picture = PatternPicture(37, 23);
    captured.SetPicture(picture);
    // CopyToClipboard(owner) takes the picture from App().CapturedPic. It is reset below because
    // `captured` dies with the test.
    App().CapturedPic = &captured;

    // Something else on the clipboard first: it has to go.
    ASSERT_TRUE(::OpenClipboard(owner.get()));
    ::EmptyClipboard();
    HGLOBAL text = ::GlobalAlloc(GMEM_MOVEABLE, 8);
    ::SetClipboardData(CF_UNICODETEXT, text);
    ::CloseClipboard();

    // The GDI handle count must be equal before and after the copy, so every handle the copy
    // creates is freed or handed over.
    const long gdiBefore = win::LiveHandles(win::HandleKind::Gdi);
    CopyToClipboard(owner.get());
    EXPECT_EQ(win::LiveHandles(win::HandleKind::Gdi), gdiBefore);  // the copy now belongs to the clipboard
    App().CapturedPic = nullptr;

    ASSERT_TRUE(::OpenClipboard(owner.get()));
    // The earlier text is gone, showing the clipboard was emptied, not added to.
    EXPECT_FALSE(::IsClipboardFormatAvailable(CF_UNICODETEXT));
    const auto bitmap = static_cast<HBITMAP>(::GetClipboardData(CF_BITMAP));
    ASSERT_NE(bitmap, nullptr);
    // A distinct bitmap, so the picture keeps its own handle.
    EXPECT_NE(bitmap, picture.Handle());
    BITMAP info{};
    ASSERT_TRUE(::GetObjectW(bitmap, sizeof info, &info));
    EXPECT_EQ(info.bmWidth, 37);
    EXPECT_EQ(info.bmHeight, 23);
    EXPECT_EQ(Pixels(bitmap, 37, 23), Pixels(picture.Handle(), 37, 23));
    // Beside the bitmap: the PNG file's bytes and a V5 DIB at the screen's resolution, both
    // the picture exactly.
    const e2e::Pixels expected = e2e::PixelsOf(picture.Handle(), 37, 23);
    // PNG is a format registered by name, so its id is known only at run time; registering the
    // same name again gives the same id.
    const UINT pngFormat = ::RegisterClipboardFormatW(L"PNG");
    ASSERT_TRUE(::IsClipboardFormatAvailable(pngFormat));
    const std::vector<uint8_t> png = e2e::ClipboardBytes(pngFormat);
    ASSERT_GT(png.size(), 8u);
    // Bytes 1 to 3 of the PNG signature spell "PNG"; byte 0 is 0x89.
    EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");
    const e2e::Pixels fromPng = e2e::DecodeBytes(png.data(), png.size());
    EXPECT_EQ(fromPng.width, 37);
    EXPECT_EQ(fromPng.height, 23);
    EXPECT_TRUE(fromPng.data == expected.data) << "the PNG on the clipboard is not the picture";
    ASSERT_TRUE(::IsClipboardFormatAvailable(CF_DIBV5));
    LONG perMetre = 0;
    const e2e::Pixels fromDib = e2e::PixelsOfDibV5(e2e::ClipboardBytes(CF_DIBV5), &perMetre);
    EXPECT_EQ(fromDib.width, 37);
    EXPECT_TRUE(fromDib.data == expected.data) << "the V5 DIB on the clipboard is not the picture";
    // Pixels per metre are dpi * 10000 / 254, rounded. For example, 96 dpi gives 3779.5, which
    // rounds to 3780.
    EXPECT_EQ(perMetre, static_cast<LONG>(win::ScreenDpi() * 10000.0 / 254.0 + 0.5));
    ::CloseClipboard();

    // An empty picture still clears the clipboard.
    CopyToClipboard(win::Picture(), owner.get());
    // Copying an empty picture removes all three picture formats.
    ASSERT_TRUE(::OpenClipboard(owner.get()));
    EXPECT_FALSE(::IsClipboardFormatAvailable(CF_BITMAP));
    EXPECT_FALSE(::IsClipboardFormatAvailable(pngFormat));
    EXPECT_FALSE(::IsClipboardFormatAvailable(CF_DIBV5));
    ::CloseClipboard();
}

// --- Word --------------------------------------------------------------------------------------

TEST_F(DeliveryTest, WordCountsAsInstalledOnlyWithANonEmptyAppPath) {
    // The class registration is present in every case, so only the App Path decides.
    RegisterDouble(L"Word.Application", doubles::kWordDoubleClsidText);
    const struct {
        const char* name;
        const wchar_t* path;  // null: no key at all
        REGSAM view;
        bool installed;
    } cases[] = {{"no key", nullptr, 0, false},
                 {"empty path", L"", 0, false},
                 {"path", L"C:\\Office\\", 0, true},
                 {"32-bit Office", L"C:\\Program Files (x86)\\Office\\", KEY_WOW64_32KEY, true}};
    // Each case starts with no App Path in either view.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteWordAppPath();
        if (c.path) SetString(HKEY_LOCAL_MACHINE, kWordAppPath, L"Path", c.path, c.view);
        EXPECT_EQ(WordInstalled(), c.installed);

        messages_.clear();
        ClearCalls();
        // Missing Word shows one message, and no double logs anything, not even its creation.
        // Installed Word shows no message.
        InsertIntoWord(L"C:\\x.bmp", L"", L"Arial", 10, 0);
        if (c.installed) {
            EXPECT_THAT(messages_, IsEmpty());
        } else {
            EXPECT_THAT(messages_, ElementsAre(L"Word ist nicht installiert!"));
            EXPECT_THAT(Calls(), IsEmpty());  // Word is not even looked for
        }
    }
}

TEST_F(DeliveryTest, WordIsStartedWithABlankVisibleDocumentWhenNoneRuns) {
    InstallWord();
    // The file is given one byte, so the double logs it as present.
    const std::wstring picture = TempFolder() + L"\\Aufnahme 1.jpg";
    { std::ofstream(std::filesystem::path(picture)) << "x"; }
    // Counted before the call and compared after, so no reference to the double may be kept.
    const long objectsBefore = LiveAutomationObjects();
    InsertCaptureIntoWord(picture);
    ::DeleteFileW(picture.c_str());

    EXPECT_THAT(Calls(), ElementsAreArray(Join({"Word.Application created", "Application.Documents",
                                                "Documents.Add(<missing>, <missing>, 0)", "Application.Visible = True",
                                                "Application.Selection", "Selection.InlineShapes",
                                                "InlineShapes.AddPicture(\"" + Utf8(picture) +
                                                    "\", False, True) {file present}"},
                                               kAfterPicture)));
    EXPECT_THAT(messages_, IsEmpty());
    EXPECT_EQ(LiveAutomationObjects(), objectsBefore);  // every reference to Word was given back
}

TEST_F(DeliveryTest, RunningWordTakesThePictureIntoItsActiveDocumentAsItStands) {
    // No creation line is expected below: the published instance is found in the running-object
    // table instead.
    InstallWord();
    RunningServer word(doubles::kWordDoubleClsid);
    {  // the user has a document open
        win::Variant documents;
        ASSERT_HRESULT_SUCCEEDED(win::Invoke(word.get(), L"Documents", DISPATCH_PROPERTYGET, documents.put()));
        win::Variant added;
        ASSERT_HRESULT_SUCCEEDED(win::Invoke(win::DispatchOf(documents.get()).get(), L"Add", DISPATCH_METHOD, added.put()));
    }
    word.Publish();
    // Setup calls are cleared, so only the insert's calls are compared.
    ClearCalls();

    InsertIntoWord(L"C:\\Bilder\\Fenster.bmp", L"Notiz", L"Verdana", 12, RGB(255, 0, 0));

    // RGB puts red in the low byte, so RGB(255, 0, 0) is 0x0000FF, logged as 255. The file was
    // never created, hence {file missing}.
    EXPECT_THAT(Calls(), ElementsAre("Application.Selection", "Selection.InlineShapes",
                                     "InlineShapes.AddPicture(\"C:\\Bilder\\Fenster.bmp\", False, True) {file missing}",
                                     "Selection.TypeParagraph()", "Selection.Font", "Font.Name = \"Verdana\"",
                                     "Font.Size = 12", "Font.Color = 255", "Selection.TypeText(\"Notiz\")",
                                     "Selection.MoveRight()"));
    EXPECT_THAT(messages_, IsEmpty());
}

TEST_F(DeliveryTest, WordFailuresEndTheInsertSilently) {
    InstallWord();
    {  // a running Word without a document has no selection
        // The block ends the RunningServer, which revokes it. Each pass of the loop below
        // therefore creates a new instance, whose first log line is the creation.
        RunningServer word(doubles::kWordDoubleClsid);
        word.Publish();
        ClearCalls();
        InsertIntoWord(L"C:\\a.bmp", L"", L"Arial", 10, 0);
        EXPECT_THAT(Calls(), ElementsAre("Application.Selection -> refused"));
    }
    // A refused step of a new Word: nothing happens after it.
    for (const wchar_t* failing : {L"Documents.Add", L"Application.Visible", L"InlineShapes.AddPicture",
                                   L"Selection.TypeParagraph", L"Font.Name", L"Font.Color", L"Selection.TypeText"}) {
        SCOPED_TRACE(Utf8(failing));
        ClearCalls();
        FailIn(failing);
        InsertIntoWord(L"C:\\a.bmp", L"", L"Arial", 10, 0);
        const auto calls = Calls();
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.front(), "Word.Application created");
        EXPECT_THAT(calls.back(), testing::StartsWith(Utf8(failing)));
        EXPECT_THAT(calls.back(), testing::EndsWith(" -> failed"));
    }
    // No message for any of these failures.
    EXPECT_THAT(messages_, IsEmpty());
}

TEST_F(DeliveryTest, WithoutTheFileOutputWordGetsATemporaryBitmapThatIsGoneAfterwards) {
    InstallWord();
    win::Canvas captured;
    ASSERT_TRUE(captured.Create({.width = 20, .height = 10}));
    captured.SetPicture(PatternPicture(20, 10));
    App().CapturedPic = &captured;
    // A file already at the temporary path neither stops the insert nor survives it.
    const std::wstring temp = TempFolder() + L"\\temp.bmp";
    { std::ofstream(std::filesystem::path(temp)) << "stale"; }

    InsertCaptureIntoWord(L"");
    App().CapturedPic = nullptr;

    const auto calls = Calls();
    EXPECT_THAT(calls, testing::Contains("InlineShapes.AddPicture(\"" + Utf8(temp) + "\", False, True) {file present}"));
    EXPECT_EQ(::GetFileAttributesW(temp.c_str()), INVALID_FILE_ATTRIBUTES);
}

// --- Outlook -----------------------------------------------------------------------------------

TEST_F(DeliveryTest, MissingOutlookIsReportedWithCode50) {
    // Outlook is asked for, but nothing is registered under Outlook.Application.
    App().UseOutlook = true;
    SendCaptureMail(L"C:\\x.jpg");
    EXPECT_THAT(messages_, ElementsAre(L"Outlook nicht verfügbar!\nCode:50"));
}

TEST_F(DeliveryTest, CaptureMailThroughOutlookIsShownNeverSent) {
    // The mail is shown with Display; the log has no Send line.
    RegisterDouble(L"Outlook.Application", doubles::kOutlookDoubleClsidText);
    App().UseOutlook = true;
    const long objectsBefore = LiveAutomationObjects();
    SendCaptureMail(L"C:\\Bilder\\Aufnahme.jpg");
    EXPECT_THAT(Calls(), ElementsAre("Outlook.Application created", "Application.CreateItem(0)",
                                     "MailItem.To = \"Hier Empfänger ergänzen!\"", "MailItem.Subject = \"Screenshot\"",
                                     "MailItem.Attachments",
                                     "Attachments.Add(\"C:\\Bilder\\Aufnahme.jpg\", 1, <missing>, \"C:\\Bilder\\Aufnahme.jpg\")",
                                     "MailItem.Body = \"\\nErstellt mit Velkaro 1.0.0\\nhttps://www.velkaro.de\\n\"",
                                     "MailItem.Display()"));
    EXPECT_THAT(messages_, IsEmpty());
    EXPECT_EQ(LiveAutomationObjects(), objectsBefore);  // every reference to Outlook was given back
}

TEST_F(DeliveryTest, AStartedOutlookStopsAtTheFirstFailingStepAndNamesIt) {
    RegisterDouble(L"Outlook.Application", doubles::kOutlookDoubleClsidText);
    // Each failing step maps to its own code in the message. With display false the last step is
    // Send instead of Display.
    const struct {
        const wchar_t* failing;
        bool display;
        const wchar_t* message;
    } cases[] = {
        {L"Application.CreateItem", true, L"Outlook nicht verfügbar!\nCode:60"},
        {L"MailItem.To", true, L"Outlook nicht verfügbar!\nCode:70"},
        {L"MailItem.CC", true, L"Outlook nicht verfügbar!\nCode:80"},
        {L"MailItem.BCC", true, L"Outlook nicht verfügbar!\nCode:90"},
        {L"MailItem.Subject", true, L"Outlook nicht verfügbar!\nCode:100"},
        {L"Attachments.Add", true, L"Outlook nicht verfügbar!\nCode:130"},
        {L"MailItem.Body", true, L"Outlook nicht verfügbar!\nCode:110"},
        {L"MailItem.Display", true, L"Outlook nicht verfügbar!\nCode:150"},
        {L"MailItem.Send", false, L"Outlook nicht verfügbar!\nCode:170"},
    };
    // No RunningServer here, so each case starts Outlook anew and the message names where it
    // stopped.
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf8(c.failing));
        FailIn(c.failing);
        messages_.clear();
        ClearCalls();
        SendWithOutlook(L"a@b.de", L"c@d.de", L"e@f.de", L"Betreff", L"Text", L"C:\\x.jpg", c.display);
        EXPECT_THAT(messages_, ElementsAre(c.message));
        const auto calls = Calls();
        ASSERT_FALSE(calls.empty());
        EXPECT_THAT(calls.back(), testing::EndsWith(" -> failed"));  // nothing after the failing step
    }
}

// With a running instance, a failing step is logged, the remaining steps still run, and no message
// appears.
TEST_F(DeliveryTest, ARunningOutlookGetsEveryStepTriedAndNoMessage) {
    RegisterDouble(L"Outlook.Application", doubles::kOutlookDoubleClsidText);
    RunningServer outlook(doubles::kOutlookDoubleClsid);
    outlook.Publish();
    ClearCalls();
    FailIn(L"MailItem.To");

    SendWithOutlook(L"a@b.de", L"", L"", L"Betreff", L"", L"", false);

    // The empty CC, BCC, body and attachment produce no calls at all. With display false the mail
    // is sent.
    EXPECT_THAT(Calls(), ElementsAre("Application.CreateItem(0)", "MailItem.To = \"a@b.de\" -> failed",
                                     "MailItem.Subject = \"Betreff\"", "MailItem.Send()"));
    EXPECT_THAT(messages_, IsEmpty());
}

// --- Simple MAPI -------------------------------------------------------------------------------

TEST_F(DeliveryTest, CaptureMailThroughMapiOpensTheComposeWindowWithPlaceholderAndPicture) {
    // Simple MAPI is used because SetUp leaves UseOutlook false. Logon, send and logoff share the
    // same session value.
    InstallMailClient();
    SendCaptureMail(L"C:\\Bilder\\Aufnahme.jpg");
    EXPECT_THAT(Calls(), ElementsAre("MAPILogon ui=none profile=<null> password=<null> flags=0x1",
                                     "MAPISendMailW session=0x5eed flags=0x9", "  subject: Screenshot",
                                     "  note: Erstellt mit Velkaro 1.0.0by Tessarin/https://www.velkaro.de",
                                     "  recipient class 1: name Bitte hier Empfänger ergänzen, address <null>",
                                     "  file: C:\\Bilder\\Aufnahme.jpg, name <null>, position 0xffffffff",
                                     "MAPILogoff session=0x5eed flags=0x0"));
    EXPECT_THAT(messages_, IsEmpty());
}

// The feedback mail has its own subject, a fixed recipient and no file line.
TEST_F(DeliveryTest, FeedbackMailGoesToSupportWithoutAttachment) {
    InstallMailClient();
    SendFeedbackMail();
    EXPECT_THAT(Calls(), ElementsAre("MAPILogon ui=none profile=<null> password=<null> flags=0x1",
                                     "MAPISendMailW session=0x5eed flags=0x9", "  subject: Feedback Velkaro",
                                     "  note: Erstellt mit Velkaro 1.0.0by Tessarin/https://www.velkaro.de",
                                     "  recipient class 1: name support@velkaro.de, address <null>",
                                     "MAPILogoff session=0x5eed flags=0x0"));
}

// --- shell -------------------------------------------------------------------------------------

// A file type of our own whose "open" command records the file it was given.
class ShellTest : public DeliveryTest {
protected:
    void SetUp() override {
        DeliveryTest::SetUp();
        SetString(kClassesRoot, L"Software\\Classes\\.velkarotest", nullptr, L"VelkaroTest.File");
        SetString(kClassesRoot, L"Software\\Classes\\VelkaroTest.File\\shell\\open\\command", nullptr,
                  L"cmd.exe /c echo opened %1>> \"" + log_ + L"\"");
        // Folders: an "explore" command of our own for the output folder, the prefix's own put back afterwards.
        wchar_t previous[1024];
        // The buffer size is given in bytes, not characters.
        DWORD bytes = sizeof previous;
        if (::RegGetValueW(kClassesRoot, kExploreCommand, nullptr, RRF_RT_REG_SZ, nullptr, previous, &bytes) ==
            ERROR_SUCCESS)
            previousExplore_ = previous;
        SetString(kClassesRoot, kExploreCommand, nullptr, L"cmd.exe /c echo explored %1>> \"" + log_ + L"\"");
    }
    // Removes the test's own keys and puts back or deletes the explore command before the base
    // TearDown removes the log.
    void TearDown() override {
        ::RegDeleteTreeW(kClassesRoot, L"Software\\Classes\\.velkarotest");
        ::RegDeleteTreeW(kClassesRoot, L"Software\\Classes\\VelkaroTest.File");
        if (previousExplore_)
            SetString(kClassesRoot, kExploreCommand, nullptr, *previousExplore_);
        else
            ::RegDeleteTreeW(kClassesRoot, L"Software\\Classes\\Folder\\shell\\explore");
        DeliveryTest::TearDown();
    }
    static constexpr wchar_t kExploreCommand[] = L"Software\\Classes\\Folder\\shell\\explore\\command";
    std::optional<std::wstring> previousExplore_;

    // The command runs in its own process: wait for its line.
    std::vector<std::string> WaitForCalls() const {
        // Polls up to 100 times at 100 ms, about 10 seconds, for the first line, then waits 200 ms
        // more so a line still being written is complete.
        for (int i = 0; i < 100 && Calls().empty(); ++i) ::Sleep(100);
        ::Sleep(200);
        return Calls();
    }
};

// Each of the three ways must lead to exactly one open line. Only the prefix is checked, as more
// may follow the path.
TEST_F(ShellTest, FilesGoToTheApplicationOfTheirType) {
    const std::wstring file = TempFolder() + L"\\Aufnahme.velkarotest";
    { std::ofstream(std::filesystem::path(file)) << "x"; }

    OpenWithDefaultApp(file);
    EXPECT_THAT(WaitForCalls(), ElementsAre(testing::StartsWith("opened " + Utf8(file))));

    ClearCalls();
    OpenMaximized(nullptr, file);
    EXPECT_THAT(WaitForCalls(), ElementsAre(testing::StartsWith("opened " + Utf8(file))));

    ClearCalls();
    // OpenUrl reports success with true; for a file that does not exist it gives false.
    EXPECT_TRUE(OpenUrl(file));
    EXPECT_THAT(WaitForCalls(), ElementsAre(testing::StartsWith("opened " + Utf8(file))));
    ::DeleteFileW(file.c_str());

    EXPECT_FALSE(OpenUrl(TempFolder() + L"\\gibt es nicht.velkarotest"));
}

TEST_F(ShellTest, OutputFolderOpensInTheExplorer) {
    App().OutputFolder = TempFolder();
    // The output folder goes to the folder's explore command, which logs it.
    OpenOutputFolder(nullptr);
    EXPECT_THAT(WaitForCalls(), ElementsAre(testing::StartsWith("explored " + Utf8(TempFolder()))));
}

}  // namespace
