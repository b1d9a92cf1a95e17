// The save routine. Every file is first written under a temporary name in the target's
// folder and only then moved over the target, so a failed write (full disk, read-only or
// locked target, encoder failure) never costs the user the file that was there before.
#include "output/save.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <initializer_list>
#include <new>
#include <utility>
#include <vector>

#include "base/messages.h"
#include "base/state.h"
#include "base/system.h"
#include "output/image.h"
#include "output/jpeg.h"
#include "text/text.h"
#include "win/canvas.h"
#include "win/handles.h"
#include "win/units.h"

namespace velkaro {

namespace {

std::wstring SystemErrorText(DWORD code) {
    wchar_t* buffer = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
        0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text = length && buffer ? std::wstring(buffer, length) : std::wstring();
    if (buffer) ::LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) text.pop_back();
    if (text.empty()) text = TxFill(TextId::SaveErrorCode, {std::to_wstring(code)});
    return text;
}

SaveResult Failure(std::wstring error) { return {SaveStatus::Failed, std::move(error)}; }
SaveResult FailureFromLastError() {
    const DWORD code = ::GetLastError();
    return Failure(SystemErrorText(code ? code : ERROR_WRITE_FAULT));
}

// A name in the target's folder that no file has yet.
std::wstring TemporaryNameBeside(const std::wstring& target) {
    const size_t slash = target.find_last_of(L"\\/");
    const std::wstring folder = slash == std::wstring::npos ? std::wstring() : target.substr(0, slash + 1);
    static unsigned sequence = 0;
    for (int attempt = 0; attempt < 1000; ++attempt) {
        wchar_t name[40];
        std::swprintf(name, sizeof name / sizeof *name, L"~vk%lx_%x.tmp", ::GetCurrentProcessId(), sequence++);
        std::wstring candidate = folder + name;
        if (::GetFileAttributesW(candidate.c_str()) == INVALID_FILE_ATTRIBUTES &&
            ::GetLastError() == ERROR_FILE_NOT_FOUND)
            return candidate;
    }
    return {};
}

bool FlushToDisk(const std::wstring& path) {
    win::File file(::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return file && ::FlushFileBuffers(file.get());
}


// One encoder for every save: its coefficient, token and file buffers are kept from one
// capture to the next instead of being allocated and touched anew.
cJpeg& Encoder() {
    static cJpeg encoder;
    return encoder;
}

// Hands the picture's pixels to `use` as 32-bit blue-green-red rows (bits, width, height, top-down,
// stride). A screen copy is a 32-bit top-down DIB section: its pixels are read where they lie.
// Any other picture is first copied into a 32-bit DIB of known row order; when that copy cannot
// be made, `use` is not called.
template <typename Use>
void WithBgra32(const win::Picture& source, Use&& use) {
    const win::DibPixels dib = source.DibRowsTopDown() ? win::DibPixelsOf(source.Handle()) : win::DibPixels{};
    if (dib.bits && dib.bitCount == 32) {
        use(static_cast<const uint8_t*>(dib.bits), dib.width, dib.height, true, dib.stride);
        return;
    }
    cImage image;
    if (image.CopyStdPicture(source, 32)) use(image.Bits(), image.Width(), image.Height(), false, image.Stride());
}

// Creates `path` (never over an existing file) with the pieces one after another. On failure
// the half-written file is removed and the system's error code kept.
bool WriteNewFile(const std::wstring& path, std::initializer_list<std::pair<const void*, size_t>> pieces) {
    win::File out(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!out) return false;
    bool ok = true;
    for (const auto& [data, size] : pieces) {
        DWORD done = 0;
        ok = ok && size <= MAXDWORD && ::WriteFile(out.get(), data, static_cast<DWORD>(size), &done, nullptr) &&
             done == size;
    }
    const DWORD error = ok ? 0 : ::GetLastError();
    out.reset();
    if (!ok) {
        ::DeleteFileW(path.c_str());
        ::SetLastError(error ? error : ERROR_WRITE_FAULT);
    }
    return ok;
}

}  // namespace

win::Picture CapturedPicture() {
    const win::Canvas* canvas = App().CapturedPic;
    return canvas ? canvas->GetPicture() : win::Picture();
}

cPng& PngEncoder() {
    static cPng encoder;
    return encoder;
}

cPng::Result EncodePng(const win::Picture& picture, std::vector<std::uint8_t>& out) {
    out.clear();
    if (picture.Empty()) return cPng::Result::Empty;
    cPng& png = PngEncoder();
    png.SetDpi(win::ScreenDpi(), win::ScreenDpi());
    // A picture with transparency is written from its pixels before they met the white.
    if (const auto& t = picture.Transparency()) {
        return png.Encode({reinterpret_cast<const uint8_t*>(t->argb.data()), t->width, t->height, 4,
                           cPng::RowOrder::TopDown, static_cast<std::ptrdiff_t>(t->width) * 4, true},
                          out);
    }
    cPng::Result result = cPng::Result::TooLarge;  // no 32-bit copy: there was no memory for one
    WithBgra32(picture, [&](const uint8_t* bits, long w, long h, bool topDown, long stride) {
        result = png.Encode({bits, w, h, 4, topDown ? cPng::RowOrder::TopDown : cPng::RowOrder::BottomUp, stride}, out);
    });
    return result;
}

SaveResult WriteFileReplacing(const std::wstring& target, const FileWriter& write) {
    // A read-only file or a folder of that name is never replaced (Windows' own rename
    // refuses both; say so before doing the work, the same on every system).
    const DWORD existing = ::GetFileAttributesW(target.c_str());
    if (existing != INVALID_FILE_ATTRIBUTES && (existing & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
        return Failure(SystemErrorText(ERROR_ACCESS_DENIED));
    const std::wstring temp = TemporaryNameBeside(target);
    if (temp.empty()) return FailureFromLastError();
    bool written = false;
    try {
        written = write(temp);
    } catch (...) {
        written = false;
    }
    DWORD error = written ? 0 : ::GetLastError();
    if (written && !FlushToDisk(temp)) {
        written = false;
        error = ::GetLastError();
    }
    if (written && !::MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        written = false;
        error = ::GetLastError();
    }
    if (written) return {SaveStatus::Written, {}};
    ::DeleteFileW(temp.c_str());
    return Failure(SystemErrorText(error ? error : ERROR_WRITE_FAULT));
}

bool WriteBmpFile(const win::Picture& picture, const std::wstring& path) {
    if (picture.Empty()) return false;
    BITMAP info{};
    if (!::GetObjectW(picture.Handle(), sizeof info, &info)) return false;
    int bits = info.bmBitsPixel * info.bmPlanes;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) bits = 24;
    const int w = picture.Width(), h = picture.Height();
    const uint32_t stride = ((static_cast<uint32_t>(w) * bits + 31) / 32) * 4;
    const uint32_t colours = bits <= 8 ? 1u << bits : 0;

    // BITMAPINFO with room for a full colour table.
    std::vector<uint8_t> header(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
    auto* bi = reinterpret_cast<BITMAPINFO*>(header.data());
    bi->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi->bmiHeader.biWidth = w;
    bi->bmiHeader.biHeight = h;  // bottom-up
    bi->bmiHeader.biPlanes = 1;
    bi->bmiHeader.biBitCount = static_cast<WORD>(bits);
    bi->bmiHeader.biCompression = BI_RGB;
    bi->bmiHeader.biSizeImage = stride * static_cast<uint32_t>(h);
    std::vector<uint8_t> pixels(bi->bmiHeader.biSizeImage);
    {
        win::WindowDC screen(nullptr);
        if (::GetDIBits(screen, picture.Handle(), 0, static_cast<UINT>(h), pixels.data(), bi, DIB_RGB_COLORS) != h)
            return false;
    }
    // GetDIBits may have filled in fields of its own; the file states exactly what it holds.
    bi->bmiHeader.biCompression = BI_RGB;
    bi->bmiHeader.biSizeImage = stride * static_cast<uint32_t>(h);
    bi->bmiHeader.biClrUsed = 0;
    bi->bmiHeader.biClrImportant = 0;
    const uint32_t infoBytes = sizeof(BITMAPINFOHEADER) + colours * sizeof(RGBQUAD);

    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;  // "BM"
    file.bfOffBits = sizeof file + infoBytes;
    file.bfSize = file.bfOffBits + bi->bmiHeader.biSizeImage;

    return WriteNewFile(path,
                        {{&file, sizeof file}, {header.data(), infoBytes}, {pixels.data(), bi->bmiHeader.biSizeImage}});
}

namespace {

SaveResult WriteCapture(const std::wstring& fileName, int saveFormat, int quality, const win::Picture* picture) {
    if (saveFormat == kSaveJpeg) {
        const win::Picture source = picture ? *picture : CapturedPicture();
        if (source.Empty()) return Failure(Tx(TextId::SaveNoPicture));
        cJpeg& jpeg = Encoder();
        // A new encoder ignores a quality outside 1 to 100 and keeps its own.
        jpeg.SetQuality(quality >= 1 && quality <= 100 ? quality : kJpegDefaultQuality);
        bool sampled = false;
        WithBgra32(source, [&](const uint8_t* bits, long w, long h, bool topDown, long stride) {
            sampled = jpeg.SampleBgra32(bits, w, h, topDown ? cJpeg::RowOrder::TopDown : cJpeg::RowOrder::BottomUp,
                                        stride);
        });
        if (!sampled) return Failure(Tx(TextId::SaveNotPrepared));
        // The encoder writes new files only; the replace step puts the result in place.
        return WriteFileReplacing(fileName,
                                  [&](const std::wstring& path) { return jpeg.SaveFile(path) == cJpeg::kSaved; });
    }
    if (saveFormat == kSavePng) {
        const win::Picture source = picture ? *picture : CapturedPicture();
        if (source.Empty()) return Failure(Tx(TextId::SaveNoPicture));
        std::vector<uint8_t> file;
        // Too large for memory or for PNG: nothing is written and the old file stays.
        if (EncodePng(source, file) != cPng::Result::Encoded) return Failure(Tx(TextId::NoMemoryForPicture));
        return WriteFileReplacing(fileName,
                                  [&](const std::wstring& path) { return WriteNewFile(path, {{file.data(), file.size()}}); });
    }
    if (saveFormat == kSaveBmp) {
        const win::Picture captured = CapturedPicture();
        if (captured.Empty()) return Failure(Tx(TextId::SaveNoPicture));
        return WriteFileReplacing(fileName, [&](const std::wstring& path) { return WriteBmpFile(captured, path); });
    }
    return {SaveStatus::NothingWritten, {}};
}

}  // namespace

SaveResult SaveCapture(const std::wstring& fileName, int saveFormat, int quality, const win::Picture* picture) {
    // Callers sit in event handlers: a huge picture that does not fit in memory is a
    // failed save, not an exception.
    try {
        return WriteCapture(fileName, saveFormat, quality, picture);
    } catch (const std::bad_alloc&) {
        return Failure(Tx(TextId::NoMemoryForPicture));
    } catch (const std::exception&) {
        return Failure(Tx(TextId::SaveNotPrepared));
    }
}

SaveResult SaveFileOutput(const std::wstring& fileName, int saveFormat, int quality) {
    const std::wstring& folder = App().OutputFolder;
    if (!DirExists(folder)) {
        ShowMessage(TxFill(TextId::SaveFolderMissing, {folder}), MB_OK);
        return {SaveStatus::FolderMissing, {}};
    }
    return SaveCapture(fileName, saveFormat, quality);
}

}  // namespace velkaro
