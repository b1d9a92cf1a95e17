// Saving captures: the output-folder check, BMP files an independent reader decodes to the
// same pixels, replacing an old file only once the new one is complete, cImage copies and
// the folder picker.
#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/messages.h"
#include "base/state.h"
#include "output/browse_folder.h"
#include "output/image.h"
#include "output/naming_app.h"
#include "output/save.h"
#include "win/canvas.h"

namespace velkaro {
namespace {

// Streams the whole file in binary. A file that cannot be opened gives an empty string, because
// inserting a streambuf that yields nothing leaves the result empty. The decode loop below relies
// on this while the output file does not exist yet.
std::string ReadAll(const std::wstring& path) {
    std::ifstream in(path.c_str(), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Truncates any existing file and writes the bytes unchanged. The tests use it to plant the "old
// contents" that saves must keep or replace, and the fake writers use it to leave partial files.
void WriteAll(const std::wstring& path, const std::string& data) {
    std::ofstream out(path.c_str(), std::ios::binary);
    out << data;
}

// True for anything with attributes, so it also counts a folder, not only a file.
bool Exists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// A picture with a different colour in every pixel, of an odd width so rows need padding.
COLORREF PatternColour(int x, int y) { return RGB(x * 7 % 256, y * 11 % 256, (x * y + 3) % 256); }

// Draws the pattern into a screen-compatible bitmap one pixel at a time. Because the bitmap takes
// the screen's depth, the BMP test reads the bit count back instead of assuming 24.
win::Picture PatternPicture(int w, int h) {
    win::Bitmap bitmap = win::CreateScreenBitmap(w, h);
    win::MemoryDC dc = win::CreateMemoryDC();
    {
        // The SelectScope lives only inside the braces, so it ends before the bitmap is moved into
        // the Picture.
        win::SelectScope select(dc.get(), bitmap.get());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) ::SetPixelV(dc.get(), x, y, PatternColour(x, y));
    }
    return win::Picture::FromBitmap(std::move(bitmap));
}

// A fresh folder as the output folder, a canvas as CapturedPic and a message sink.
class SaveTest : public testing::Test {
protected:
    // Gives each test a new temporary folder as the output folder. The folder name joins the
    // process id and a counter, so tests in one run never share a folder.
    void SetUp() override {
        wchar_t temp[MAX_PATH];
        ::GetTempPathW(MAX_PATH, temp);
        // The counter is static, so it survives from one fixture instance to the next and numbers
        // the tests of a process 1, 2, 3 and so on.
        static int run = 0;
        folder_ = std::wstring(temp) + L"velkaro-save-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                  std::to_wstring(++run);
        // CreateDirectoryW fails on an existing folder. A leftover folder with the same name
        // therefore stops the test here instead of mixing old files into the Files() checks.
        ASSERT_TRUE(::CreateDirectoryW(folder_.c_str(), nullptr));
        App().OutputFolder = folder_;
        // The canvas becomes CapturedPic below, so SaveCapture takes its picture from here
        // whenever no picture is passed.
        ASSERT_TRUE(canvas_.Create({.width = 10, .height = 10}));
        canvas_.SetAutoSize(true);
        App().CapturedPic = &canvas_;
        // Records every message and its flags in step, and answers IDOK. No message box can block
        // the test, and tests can assert how often and with what the user was told.
        SetMessageSink([this](const std::wstring& text, UINT flags, const std::wstring&) {
            messages_.push_back(text);
            flags_.push_back(flags);
            return IDOK;
        });
    }
    // Undoes SetUp: it unhooks the sink and CapturedPic before canvas_ is destroyed. The read-only
    // attribute is cleared first because DeleteFileW refuses read-only files, and RemoveDirectoryW
    // only removes an empty folder.
    void TearDown() override {
        SetMessageSink(nullptr);
        App().CapturedPic = nullptr;
        for (const auto& name : Files()) {
            const std::wstring path = folder_ + L"\\" + name;
            ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            ::DeleteFileW(path.c_str());
        }
        ::RemoveDirectoryW(folder_.c_str());
    }
    std::wstring Path(const std::wstring& name) const { return folder_ + L"\\" + name; }
    // Lists the folder's entries without "." and "..", in the order FindNextFileW returns them.
    // The result is empty if the folder cannot be searched. The tests compare it with single-name
    // vectors, so the order never matters.
    std::vector<std::wstring> Files() const {
        std::vector<std::wstring> names;
        WIN32_FIND_DATAW found;
        HANDLE find = ::FindFirstFileW((folder_ + L"\\*").c_str(), &found);
        if (find == INVALID_HANDLE_VALUE) return names;
        do {
            const std::wstring name = found.cFileName;
            if (name != L"." && name != L"..") names.push_back(name);
        } while (::FindNextFileW(find, &found));
        ::FindClose(find);
        return names;
    }

    // Unique per test; every target path and every Files() listing is relative to it.
    std::wstring folder_;
    win::Canvas canvas_;
    // messages_ and flags_ grow together, so index i of each comes from the same sink call.
    std::vector<std::wstring> messages_;
    std::vector<UINT> flags_;
};

// Pixels of a file as ImageMagick decodes them, "#RRGGBB" per pixel in raster order; empty
// when ImageMagick cannot be started from here. `make test` installs it, so callers require it.
std::vector<std::string> DecodeWithImageMagick(const std::wstring& file, const std::string& unixFile) {
    // The Unix program is reached through the Z: drive. If it is absent, the empty result tells
    // callers that nothing could be decoded.
    const std::wstring convert = L"Z:\\usr\\bin\\convert";
    if (!Exists(convert)) return {};
    // The output path is the input path plus ".txt". It is passed as a Unix path to the child and
    // read here with a Z: prefix.
    const std::string unixOut = unixFile + ".txt";
    const std::wstring out(unixOut.begin(), unixOut.end());
    ::DeleteFileW((L"Z:" + out).c_str());
    // Asks for the text format at 8 bits per channel. Each pixel line then carries a "#RRGGBB"
    // field of exactly seven characters, which the loop cuts out.
    std::wstring cmd = convert + L" " + std::wstring(unixFile.begin(), unixFile.end()) +
                       L" -depth 8 txt:" + out;
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    // The command line is passed as writable memory, as CreateProcessW requires; cmd.data() gives
    // a non-const pointer.
    if (!::CreateProcessW(convert.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return {};
    ::WaitForSingleObject(pi.hProcess, 20000);
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    (void)file;
    // A Unix child is not always waitable from here: wait for its complete output instead.
    std::vector<std::string> pixels;
    // Polls for up to 200 rounds of 50 or 100 ms. A round is accepted when the header names the
    // enumeration, at least one pixel was read, and the file size has not changed 50 ms later. If
    // no round qualifies, the last parse is returned, and callers catch that through its size.
    for (int attempt = 0; attempt < 200; ++attempt) {
        std::istringstream text(ReadAll(L"Z:" + out));
        std::string line, header;
        // The header line is read apart from the pixels because it also contains a '#'.
        std::getline(text, header);
        pixels.clear();
        while (std::getline(text, line)) {
            const size_t hash = line.find('#');
            if (hash != std::string::npos) pixels.push_back(line.substr(hash, 7));
        }
        // The stable-size check below separates a finished file from one still being written.
        if (header.find("enumeration") != std::string::npos && !pixels.empty() && text.eof()) {
            ::Sleep(50);
            if (ReadAll(L"Z:" + out).size() == text.str().size()) break;
        }
        ::Sleep(50);
    }
    ::DeleteFileW((L"Z:" + out).c_str());
    return pixels;
}

// Formats a colour the way the decoder prints it, in uppercase hex. For example, PatternColour(1,
// 1) = RGB(7, 11, 4) becomes "#070B04".
std::string Hex(COLORREF c) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", GetRValue(c), GetGValue(c), GetBValue(c));
    return text;
}

// A width of 37 is odd, so at 24 bits each row carries a padding byte. That makes both the stride
// arithmetic and the decoder's row handling matter.
TEST_F(SaveTest, BmpFileHoldsThePictureInItsOwnDepth) {
    const int w = 37, h = 23;
    canvas_.SetPicture(PatternPicture(w, h));
    // The BMP comes from CapturedPic even when another picture is given.
    const win::Picture other = PatternPicture(5, 5);
    const std::wstring target = Path(L"Bild.bmp");
    // The fourth argument is the other picture; the expectations below show that the BMP still
    // takes the canvas's 37 x 23 picture.
    const SaveResult r = SaveCapture(target, kSaveBmp, 100, &other);
    ASSERT_TRUE(r.Written()) << std::string(r.error.begin(), r.error.end());
    EXPECT_TRUE(messages_.empty());

    const std::string data = ReadAll(target);
    ASSERT_GE(data.size(), sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER));
    BITMAPFILEHEADER fh;
    BITMAPINFOHEADER ih;
    std::memcpy(&fh, data.data(), sizeof fh);
    std::memcpy(&ih, data.data() + sizeof fh, sizeof ih);
    BITMAP own{};
    ::GetObjectW(canvas_.GetPicture().Handle(), sizeof own, &own);
    // 0x4D42 is "BM" read as a little-endian WORD.
    EXPECT_EQ(fh.bfType, 0x4D42);
    EXPECT_EQ(fh.bfSize, data.size());
    EXPECT_EQ(ih.biWidth, w);
    EXPECT_EQ(ih.biHeight, h);  // bottom-up
    EXPECT_EQ(ih.biBitCount, own.bmBitsPixel);
    EXPECT_EQ(ih.biCompression, static_cast<DWORD>(BI_RGB));
    // The row length is rounded up to whole 32-bit words. At 24 bits: 37 * 24 = 888 bits, (888 +
    // 31) / 32 = 28, times 4 = 112 bytes, which is 111 bytes of pixels plus 1 of padding. At 32
    // bits, 37 * 4 = 148 bytes needs none.
    const uint32_t stride = ((w * ih.biBitCount + 31) / 32) * 4;
    // The pixel rows must run from bfOffBits exactly to the end of the file, with nothing after
    // them.
    EXPECT_EQ(fh.bfOffBits + stride * h, data.size());

    // Our own reading of the rows: bottom-up, blue-green-red order.
    if (ih.biBitCount >= 24) {
        // Direct reading is done only for 24- and 32-bit rows, where each pixel is whole bytes in
        // blue-green-red order.
        const int bytes = ih.biBitCount / 8;
        // Checks the four corners plus one inner pixel, which together catch flipped rows, flipped
        // columns and a wrong stride.
        for (const auto& [x, y] : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}, {17, 9}}) {
            const auto* p =
                reinterpret_cast<const uint8_t*>(data.data()) + fh.bfOffBits + (h - 1 - y) * stride + x * bytes;
            EXPECT_EQ(RGB(p[2], p[1], p[0]), PatternColour(x, y)) << x << "," << y;
        }
    }

    // An independent decoder sees exactly the same pixels.
    const std::string unixPath = "/tmp/velkaro-save-" + std::to_string(::GetCurrentProcessId()) + ".bmp";
    // The copy under /tmp is where the Unix decoder can read the file.
    const std::wstring onZ = L"Z:" + std::wstring(unixPath.begin(), unixPath.end());
    ASSERT_TRUE(::CopyFileW(target.c_str(), onZ.c_str(), FALSE));
    const std::vector<std::string> decoded = DecodeWithImageMagick(onZ, unixPath);
    ::DeleteFileW(onZ.c_str());
    ASSERT_FALSE(decoded.empty()) << "ImageMagick (/usr/bin/convert, installed by make test) could not decode the file";
    // One entry per pixel: 37 * 23 = 851.
    ASSERT_EQ(decoded.size(), static_cast<size_t>(w * h));
    // Counts every mismatch but reports only the first four, keeping the output short when
    // everything is off.
    int wrong = 0;
    // The decoder lists pixels top row first, so index y * w + x compares with the pattern
    // directly, despite the file's bottom-up storage.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (decoded[y * w + x] != Hex(PatternColour(x, y)) && ++wrong < 5)
                ADD_FAILURE() << x << "," << y << ": " << decoded[y * w + x] << " != " << Hex(PatternColour(x, y));
    EXPECT_EQ(wrong, 0);
}

// The old file is not a valid image. Finding "BM" and a single file afterwards shows it was
// replaced and that no temporary sibling was left.
TEST_F(SaveTest, ExistingFileIsReplacedAndNoTemporaryFileStays) {
    canvas_.SetPicture(PatternPicture(8, 8));
    const std::wstring target = Path(L"Screenshot.bmp");
    WriteAll(target, "old contents");
    ASSERT_TRUE(SaveCapture(target, kSaveBmp, 100).Written());
    EXPECT_EQ(ReadAll(target).substr(0, 2), "BM");
    EXPECT_EQ(Files(), std::vector<std::wstring>{L"Screenshot.bmp"});
}

// Each writer fails in a different way after (or without) writing to the path it is handed.
// Whatever that path is, the checks require the target untouched and no other file in the folder.
TEST_F(SaveTest, FailedWriteKeepsTheOldFileAndLeavesNothingBehind) {
    const std::wstring target = Path(L"Screenshot.jpg");
    WriteAll(target, "old contents");
    const struct {
        const char* what;
        FileWriter writer;
    } cases[] = {
        {"disk full half-way",
         [](const std::wstring& path) {
             // Leaves a partial file, then reports failure with the last error set to disk full.
             WriteAll(path, std::string(1000, 'x'));
             ::SetLastError(ERROR_DISK_FULL);
             return false;
         }},
        {"writer throws",
         [](const std::wstring& path) -> bool {
             WriteAll(path, "partial");
             throw std::bad_alloc();
         }},
        {"nothing created", [](const std::wstring&) { return false; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // WriteFileReplacing receives only the target; the writer decides nothing about where it
        // writes.
        const SaveResult r = WriteFileReplacing(target, c.writer);
        EXPECT_EQ(r.status, SaveStatus::Failed);
        EXPECT_FALSE(r.error.empty());
        EXPECT_EQ(ReadAll(target), "old contents");
        EXPECT_EQ(Files(), std::vector<std::wstring>{L"Screenshot.jpg"});
    }
    // The caller learns what went wrong in the system's words.
    wchar_t expected[256] = L"";
    ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, ERROR_DISK_FULL, 0, expected,
                     256, nullptr);
    // The error text must begin with the system's own wording for the last error set by the
    // writer; ten characters are compared.
    const SaveResult full = WriteFileReplacing(target, cases[0].writer);
    EXPECT_EQ(std::wstring(expected).substr(0, 10), full.error.substr(0, 10));
    // A failure where no file existed leaves no file.
    const std::wstring fresh = Path(L"neu.jpg");
    EXPECT_EQ(WriteFileReplacing(fresh, cases[0].writer).status, SaveStatus::Failed);
    EXPECT_FALSE(Exists(fresh));
}

// SaveCapture returns the error instead of showing it, so the sink stays silent and the read-only
// file keeps its bytes.
TEST_F(SaveTest, ReadOnlyTargetIsReportedAndKept) {
    canvas_.SetPicture(PatternPicture(8, 8));
    const std::wstring target = Path(L"Screenshot.bmp");
    WriteAll(target, "old contents");
    ASSERT_TRUE(::SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_READONLY));
    const SaveResult r = SaveCapture(target, kSaveBmp, 100);
    EXPECT_EQ(r.status, SaveStatus::Failed);
    EXPECT_FALSE(r.error.empty());
    EXPECT_TRUE(messages_.empty());  // the caller shows the error
    EXPECT_EQ(ReadAll(target), "old contents");
    EXPECT_EQ(Files(), std::vector<std::wstring>{L"Screenshot.bmp"});
}

// The output folder is the file output's: its save tells a missing one and writes nothing, while
// the save routine itself writes wherever it is told (the temporary files in the data folder).
TEST_F(SaveTest, MissingOutputFolderStopsOnlyTheFileOutput) {
    canvas_.SetPicture(PatternPicture(8, 8));
    // "weg" is never created, so the output folder is missing while folder_ itself exists.
    const std::wstring gone = folder_ + L"\\weg";
    App().OutputFolder = gone;
    for (const int code : {kSaveJpeg, kSaveBmp, kSavePng}) {
        SCOPED_TRACE(code);
        messages_.clear();
        flags_.clear();
        // The check is on the output folder even when the target lies elsewhere.
        const std::wstring target = Path(code == kSaveJpeg ? L"a.jpg" : code == kSaveBmp ? L"a.bmp" : L"a.png");
        EXPECT_EQ(SaveFileOutput(target, code, 100).status, SaveStatus::FolderMissing);
        ASSERT_EQ(messages_.size(), 1u);
        // The text must match character for character, with the missing folder's path inserted.
        EXPECT_EQ(messages_[0], L"Auf das Verzeichnis " + gone +
                                    L" kann nicht zugegriffen werden!Bitte wählen sie unter Ziel ein gültiges "
                                    L"Verzeichnis aus!");
        EXPECT_EQ(flags_[0], static_cast<UINT>(MB_OK));
        // The first save stops before writing anything.
        EXPECT_TRUE(Files().empty());

        messages_.clear();
        // SaveCapture writes to the same target without looking at the output folder, and tells
        // nothing.
        EXPECT_TRUE(SaveCapture(target, code, 100).Written());
        EXPECT_TRUE(messages_.empty());
        EXPECT_TRUE(Exists(target));
        ::DeleteFileW(target.c_str());
    }
    // An empty output folder is treated as missing as well.
    App().OutputFolder.clear();  // a special folder that could not be found
    EXPECT_EQ(SaveFileOutput(Path(L"b.bmp"), kSaveBmp, 100).status, SaveStatus::FolderMissing);
    EXPECT_TRUE(Files().empty());
    // Once the folder is restored, the same call writes, which shows the earlier stop came only
    // from the folder.
    App().OutputFolder = folder_;
    EXPECT_TRUE(SaveFileOutput(Path(L"b.bmp"), kSaveBmp, 100).Written());
    EXPECT_EQ(Files(), std::vector<std::wstring>{L"b.bmp"});
}

TEST_F(SaveTest, NothingToWrite) {
    const std::wstring target = Path(L"x.bmp");
    canvas_.SetPicture(PatternPicture(8, 8));
    // Format code 1 yields NothingWritten: no file, and a status distinct from Failed.
    EXPECT_EQ(SaveCapture(target, 1, 100).status, SaveStatus::NothingWritten);
    EXPECT_FALSE(Exists(target));
    // A canvas without a picture: an error for the caller, and an old file stays.
    WriteAll(target, "old contents");
    // An empty picture makes every format fail with the same message and keep the old file.
    canvas_.SetPicture({});
    for (const int code : {kSaveJpeg, kSaveBmp, kSavePng}) {
        SCOPED_TRACE(code);
        const SaveResult r = SaveCapture(target, code, 100);
        EXPECT_EQ(r.status, SaveStatus::Failed);
        EXPECT_EQ(r.error, L"Es ist kein Bild zum Speichern vorhanden.");
        EXPECT_EQ(ReadAll(target), "old contents");
        EXPECT_EQ(Files(), std::vector<std::wstring>{L"x.bmp"});
    }
}

// Reads channel i of "#RRGGBB": 0 is red, 1 green and 2 blue. For "#070B04", i = 1 reads "0B",
// which is 11.
int Channel(const std::string& hex, int i) { return std::stoi(hex.substr(1 + 2 * i, 2), nullptr, 16); }

// Copies a file where the Unix side can read it and decodes it there.
std::vector<std::string> DecodeFile(const std::wstring& file, const char* extension) {
    // The "-decode" part and the format's extension keep this copy apart from the BMP test's file.
    const std::string unixPath =
        "/tmp/velkaro-save-" + std::to_string(::GetCurrentProcessId()) + "-decode" + extension;
    const std::wstring onZ = L"Z:" + std::wstring(unixPath.begin(), unixPath.end());
    // A failed copy returns empty, the same as a failed decode, and callers treat both as
    // undecodable.
    if (!::CopyFileW(file.c_str(), onZ.c_str(), FALSE)) return {};
    std::vector<std::string> pixels = DecodeWithImageMagick(onZ, unixPath);
    ::DeleteFileW(onZ.c_str());
    return pixels;
}

TEST_F(SaveTest, JpegReplacesTheOldFileWithTheGivenPictureAtTheGivenQuality) {
    canvas_.SetPicture(PatternPicture(40, 30));
    const win::Picture given = PatternPicture(29, 17);
    const std::wstring target = Path(L"Screenshot.jpg");
    WriteAll(target, "old contents");

    // Without a picture: the one of CapturedPic. The encoder writes new files only, so this
    // also shows that the old file is replaced.
    SaveResult r = SaveCapture(target, kSaveJpeg, 100);
    ASSERT_TRUE(r.Written()) << std::string(r.error.begin(), r.error.end());
    // The quality-100 bytes are kept for the size comparison at the end.
    const std::string best = ReadAll(target);
    // FF D8 is the JPEG start-of-image marker.
    EXPECT_EQ(best.substr(0, 2), "\xFF\xD8");
    EXPECT_EQ(Files(), std::vector<std::wstring>{L"Screenshot.jpg"});
    std::vector<std::string> decoded = DecodeFile(target, ".jpg");
    ASSERT_FALSE(decoded.empty()) << "ImageMagick (/usr/bin/convert, installed by make test) could not decode the file";
    ASSERT_EQ(decoded.size(), 40u * 30u);
    // The largest difference of any channel over all 40 * 30 pixels.
    int worst = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            const COLORREF c = PatternColour(x, y);
            const int want[3] = {GetRValue(c), GetGValue(c), GetBValue(c)};
            for (int i = 0; i < 3; ++i) worst = std::max(worst, std::abs(Channel(decoded[y * 40 + x], i) - want[i]));
        }
    EXPECT_LE(worst, 16);  // quality 100: only rounding in the colour transform and the DCT

    // A given picture is the one written; a low quality gives a much smaller file.
    r = SaveCapture(target, kSaveJpeg, 10, &given);
    ASSERT_TRUE(r.Written());
    // 29 * 17 = 493 pixels shows that the given picture was encoded, not the canvas's 40 x 30.
    EXPECT_EQ(DecodeFile(target, ".jpg").size(), 29u * 17u);
    // The canvas picture again, now at quality 10, so the size comparison is between the same
    // picture at two qualities.
    ASSERT_TRUE(SaveCapture(target, kSaveJpeg, 10).Written());
    EXPECT_LT(ReadAll(target).size() * 2, best.size());
    EXPECT_EQ(Files(), std::vector<std::wstring>{L"Screenshot.jpg"});
}

TEST_F(SaveTest, PngHoldsThePicturePixelForPixelAndReplacesTheOldFile) {
    canvas_.SetPicture(PatternPicture(41, 27));
    const win::Picture given = PatternPicture(29, 17);
    const std::wstring target = Path(L"Screenshot.png");
    WriteAll(target, "old contents");
    // The first pass passes no picture and so writes the canvas's 41 x 27. The second passes the
    // 29 x 17 one.
    for (const win::Picture* picture : {static_cast<const win::Picture*>(nullptr), &given}) {
        const int w = picture ? 29 : 41, h = picture ? 17 : 27;
        SCOPED_TRACE(w);
        const SaveResult r = SaveCapture(target, kSavePng, 100, picture);
        ASSERT_TRUE(r.Written()) << std::string(r.error.begin(), r.error.end());
        EXPECT_EQ(ReadAll(target).substr(0, 8), std::string("\x89PNG\r\n\x1A\n", 8));
        EXPECT_EQ(Files(), std::vector<std::wstring>{L"Screenshot.png"});
        // Decoded by ImageMagick and by the system: exactly the pattern.
        const std::vector<std::string> decoded = DecodeFile(target, ".png");
        ASSERT_EQ(decoded.size(), static_cast<size_t>(w) * h)
            << "ImageMagick (/usr/bin/convert, installed by make test) could not decode the file";
        // A second decoder, the system's picture loader, is read back through a memory DC with
        // GetPixel.
        const win::Picture loaded = win::Picture::Load(target);
        ASSERT_EQ(loaded.Width(), w);
        win::MemoryDC dc = win::CreateMemoryDC();
        win::SelectScope select(dc.get(), loaded.Handle());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // ASSERT stops the test at the first wrong pixel instead of reporting all of them.
                ASSERT_EQ(decoded[static_cast<size_t>(y) * w + x], Hex(PatternColour(x, y))) << x << "," << y;
                ASSERT_EQ(::GetPixel(dc.get(), x, y), PatternColour(x, y)) << x << "," << y;
            }
    }
}

// A picture too large for memory or for PNG: the German message for the caller, nothing
// written, the old file kept and no temporary file left.
TEST_F(SaveTest, PngTooLargeIsToldAndKeepsTheOldFile) {
    canvas_.SetPicture(PatternPicture(64, 64));
    const std::wstring target = Path(L"Screenshot.png");
    WriteAll(target, "old contents");
    // This picture needs 64 rows of 64 * 3 colour bytes plus one filter byte each: 64 * 193 =
    // 12352. The limit is set to 12351.
    PngEncoder().SetMemoryLimit(64 * (64 * 3 + 1) - 1);  // one byte short of this picture
    const SaveResult r = SaveCapture(target, kSavePng, 100);
    // Restored right after the call, so the second save and later tests run with the default
    // limit.
    PngEncoder().SetMemoryLimit(cPng::kDefaultMemoryLimit);
    EXPECT_EQ(r.status, SaveStatus::Failed);
    EXPECT_EQ(r.error, L"Nicht genügend Speicher für ein Bild dieser Größe.");
    EXPECT_EQ(ReadAll(target), "old contents");
    EXPECT_EQ(Files(), std::vector<std::wstring>{L"Screenshot.png"});
    // With the memory it needs, the same picture is written.
    EXPECT_TRUE(SaveCapture(target, kSavePng, 100).Written());
    // Skips the first signature byte, 0x89, and checks the three letters that follow.
    EXPECT_EQ(ReadAll(target).substr(1, 3), "PNG");
}

TEST(ImageCopy, CopiesThePictureBottomUpAndReleasesEverything) {
    // Handle counts before and after the scope show that the image and pictures release every GDI
    // object.
    const long before = win::LiveHandles(win::HandleKind::Gdi);
    {
        const win::Picture picture = PatternPicture(13, 6);
        cImage image;
        ASSERT_TRUE(image.CopyStdPicture(picture, 24));
        EXPECT_EQ(image.Width(), 13);
        EXPECT_EQ(image.Height(), 6);
        EXPECT_EQ(image.BitCount(), 24);
        // 13 pixels * 3 bytes = 39, rounded up to 40.
        EXPECT_EQ(image.Stride(), 40);  // 39 bytes padded to 4
        EXPECT_EQ(::GetPixel(image.hDC(), 12, 5), PatternColour(12, 5));
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 13; ++x) {
                // Rows are bottom-up here too: y = 0 is row 5 of the buffer.
                const uint8_t* p = image.Bits() + (5 - y) * image.Stride() + x * 3;
                ASSERT_EQ(RGB(p[2], p[1], p[0]), PatternColour(x, y)) << x << "," << y;
            }
        // Re-creating frees the first bitmap and context.
        const long one = win::LiveHandles(win::HandleKind::Gdi);
        // A bit count of 0 leaves the depth open; the test only requires at least 24.
        ASSERT_TRUE(image.CopyStdPicture(picture, 0));
        EXPECT_EQ(win::LiveHandles(win::HandleKind::Gdi), one);
        EXPECT_GE(image.BitCount(), 24);
        EXPECT_EQ(::GetPixel(image.hDC(), 3, 4), PatternColour(3, 4));
        // What it cannot hold leaves it empty.
        EXPECT_FALSE(image.CopyStdPicture(win::Picture(), 24));
        // At 8 bits the copy fails, and the checks below show the failure also empties the earlier
        // copy.
        EXPECT_FALSE(image.CopyStdPicture(picture, 8));
        EXPECT_EQ(image.hDC(), nullptr);
        EXPECT_EQ(image.Width(), 0);
    }
    EXPECT_EQ(win::LiveHandles(win::HandleKind::Gdi), before);
}

// Numbering without padding gives "Screenshot9", and each call advances the counter: 9, then 10,
// then 11.
TEST(AutomaticName, CreateFilenameAdvancesTheApplicationCounter) {
    AppState& app = App();
    app.FileBaseName = L"Screenshot";
    app.UseNumbering = true;
    app.NumberZeros = 0;
    app.AddDate = false;
    app.FileNumber = 9;
    EXPECT_EQ(CreateFilename().name, L"Screenshot9");
    EXPECT_EQ(CreateFilename().name, L"Screenshot10");
    EXPECT_EQ(app.FileNumber, 11);
    // At the largest 32-bit value, creation fails and the counter stays where it was.
    app.FileNumber = 2147483647L;
    EXPECT_FALSE(CreateFilename().ok());
    EXPECT_EQ(app.FileNumber, 2147483647L);

    // The date suffix is today's local date and time.
    SYSTEMTIME before{}, after{};
    ::GetLocalTime(&before);
    // The suffix is 19 characters; its first 10 are a four-digit year, month and day joined by
    // underscores.
    const std::wstring suffix = GetDateSuffix();
    ::GetLocalTime(&after);
    // The clock is read before and after, so the check also holds if the day changes during the
    // call.
    ASSERT_EQ(suffix.size(), 19u);
    const std::wstring day = suffix.substr(0, 10);
    wchar_t expected[16];
    std::swprintf(expected, 16, L"%04u_%02u_%02u", before.wYear, before.wMonth, before.wDay);
    wchar_t expectedAfter[16];
    std::swprintf(expectedAfter, 16, L"%04u_%02u_%02u", after.wYear, after.wMonth, after.wDay);
    EXPECT_TRUE(day == expected || day == expectedAfter) << std::string(day.begin(), day.end());
    app.UseNumbering = false;
    app.AddDate = true;
    // With the date but no number, the name is the base plus the 19-character suffix, 29 in all.
    const std::wstring name = CreateFilename().name;
    EXPECT_EQ(name.substr(0, 10), L"Screenshot");
    EXPECT_EQ(name.size(), 10u + 19u);
}

// Drives the folder picker from a timer of the dialog's own message loop.
struct PickerProbe {
    std::wstring title;     // text expected in the dialog
    std::wstring choose;    // folder to pick; empty: cancel
    // The first visible dialog-class window found on this thread.
    HWND dialog = nullptr;
    HWND dialogOwner = nullptr;
    // Set when any child control's text equals title exactly.
    bool titleShown = false;
    // Counts ticks only from the moment the dialog is found, so the actions below are timed from
    // its appearance.
    int ticks = 0;
};
// The callbacks get no user pointer (the enumerations pass 0 and the timer has no context), so
// they reach the probe through this global. It is set only while BrowseForFolder runs.
PickerProbe* g_probe = nullptr;

// Returning TRUE keeps the enumeration going over every child.
BOOL CALLBACK FindTitle(HWND child, LPARAM) {
    wchar_t text[512] = L"";
    ::GetWindowTextW(child, text, 512);
    if (g_probe->title == text) g_probe->titleShown = true;
    return TRUE;
}

// "#32770" is the system dialog class. Returning FALSE stops at the first visible one.
BOOL CALLBACK FindDialog(HWND window, LPARAM) {
    wchar_t cls[32] = L"";
    ::GetClassNameW(window, cls, 32);
    if (std::wstring(cls) == L"#32770" && ::IsWindowVisible(window)) {
        g_probe->dialog = window;
        return FALSE;
    }
    return TRUE;
}

// A thread timer with no window is dispatched by whatever message loop runs on the thread, here
// the dialog's modal loop. At tick 3 it records the owner and title and selects a folder; at tick
// 6 it closes the dialog. The gap gives the dialog time to take the selection.
void CALLBACK PickerTimer(HWND, UINT, UINT_PTR, DWORD) {
    PickerProbe& p = *g_probe;
    if (!p.dialog) ::EnumThreadWindows(::GetCurrentThreadId(), FindDialog, 0);
    if (!p.dialog) return;
    ++p.ticks;
    if (p.ticks == 3) {
        p.dialogOwner = ::GetWindow(p.dialog, GW_OWNER);
        ::EnumChildWindows(p.dialog, FindTitle, 0);
        if (!p.choose.empty())
            ::SendMessageW(p.dialog, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(p.choose.c_str()));
    } else if (p.ticks == 6) {
        ::PostMessageW(p.dialog, WM_COMMAND, p.choose.empty() ? IDCANCEL : IDOK, 0);
    }
}

TEST(FolderPicker, ShowsTheCurrentPathOwnedByTheActiveWindowAndReturnsTheChoice) {
    // A visible window made active, which the test then expects to own the picker dialog.
    HWND owner = ::CreateWindowExW(0, L"STATIC", L"Optionen", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300, 200,
                                   nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(owner);
    ::SetForegroundWindow(owner);
    ::SetActiveWindow(owner);
    // Without activation the owner comparison would prove nothing, so the test stops here instead.
    ASSERT_EQ(::GetActiveWindow(), owner);

    wchar_t windows[MAX_PATH];
    ::GetWindowsDirectoryW(windows, MAX_PATH);
    const struct {
        const char* what;
        std::wstring choose;
        std::wstring expected;
    } cases[] = {{"cancel", L"", L""}, {"choose", windows, windows}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The title is the current path handed to BrowseForFolder; the dialog must show it as the
        // text of one of its controls.
        PickerProbe probe{.title = L"C:\\Bilder\\Aktuell", .choose = c.choose};
        g_probe = &probe;
        const UINT_PTR timer = ::SetTimer(nullptr, 0, 100, PickerTimer);
        // Blocks in the dialog's modal loop until the timer closes the dialog.
        const std::wstring chosen = BrowseForFolder(probe.title);
        ::KillTimer(nullptr, timer);
        // Cleared once the dialog has closed, so no later callback can reach a probe that no
        // longer exists.
        g_probe = nullptr;
        EXPECT_TRUE(probe.dialog);
        EXPECT_EQ(probe.dialogOwner, owner);
        EXPECT_TRUE(probe.titleShown);
        EXPECT_EQ(chosen, c.expected);
    }
    ::DestroyWindow(owner);
}


}  // namespace
}  // namespace velkaro
