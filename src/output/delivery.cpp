// The small hand-overs: mail texts, the clipboard (a bitmap, a PNG file and a V5 DIB), the
// default application and the output folder, and the choice of mail route for a capture.
#include "output/delivery.h"

#include <shellapi.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "base/state.h"
#include "output/links.h"
#include "output/save.h"
#include "text/text.h"
#include "win/canvas.h"
#include "win/handles.h"
#include "win/units.h"

namespace velkaro {

std::wstring VersionText() {
    return Tx(TextId::MailCreatedWith) + ProgramVersion();
}

std::wstring MapiMailBody() {
    return VersionText() + L"by " + kMakerName + L"/" + kMakerWebAddress;
}

std::wstring OutlookMailBody() {
    return VersionText() + L"\n" + kMakerWebAddress;
}

namespace {

// Closes the clipboard when the scope ends.
class ClipboardScope {
public:
    explicit ClipboardScope(HWND owner) : open_(::OpenClipboard(owner) != FALSE) {}
    ~ClipboardScope() {
        if (open_) ::CloseClipboard();
    }
    ClipboardScope(const ClipboardScope&) = delete;
    ClipboardScope& operator=(const ClipboardScope&) = delete;
    bool open() const { return open_; }
private:
    bool open_;
};

// Movable global memory holding `size` bytes copied from `data`, as the clipboard takes it.
win::GlobalMemory GlobalCopy(const void* data, size_t size) {
    win::GlobalMemory memory(::GlobalAlloc(GMEM_MOVEABLE, size));
    if (!memory) return memory;
    void* target = ::GlobalLock(memory.get());
    if (!target) return {};
    std::memcpy(target, data, size);
    ::GlobalUnlock(memory.get());
    return memory;
}

win::GlobalMemory PngClipboardData(const win::Picture& picture) {
    std::vector<uint8_t> file;
    if (EncodePng(picture, file) != cPng::Result::Encoded) return {};
    return GlobalCopy(file.data(), file.size());
}

// The V5 header both forms share: sRGB and the screen's resolution.
BITMAPV5HEADER DibV5Header(int width, int height, WORD bitCount, size_t imageBytes) {
    BITMAPV5HEADER header{};
    header.bV5Size = sizeof(BITMAPV5HEADER);
    header.bV5Width = width;
    header.bV5Height = height;  // bottom-up
    header.bV5Planes = 1;
    header.bV5BitCount = bitCount;
    header.bV5Compression = BI_RGB;
    header.bV5SizeImage = static_cast<DWORD>(imageBytes);
    const LONG perMetre = static_cast<LONG>(win::ScreenDpi() * 10000.0 / 254.0 + 0.5);
    header.bV5XPelsPerMeter = header.bV5YPelsPerMeter = perMetre;
    header.bV5CSType = 0x73524742;  // LCS_sRGB, 'sRGB' (the header's multi-character constant warns)
    header.bV5Intent = LCS_GM_IMAGES;
    return header;
}

// A picture with transparency: 32-bit rows bottom-up, straight alpha in the top byte as the
// masks say, the form programs that paste with transparency read.
win::GlobalMemory TransparentDibV5(const win::TransparentPixels& t) {
    const size_t w = static_cast<size_t>(t.width), h = static_cast<size_t>(t.height), stride = w * 4;
    std::vector<uint8_t> data(sizeof(BITMAPV5HEADER) + stride * h);
    BITMAPV5HEADER header = DibV5Header(t.width, t.height, 32, stride * h);
    header.bV5Compression = BI_BITFIELDS;
    header.bV5RedMask = 0x00FF0000;
    header.bV5GreenMask = 0x0000FF00;
    header.bV5BlueMask = 0x000000FF;
    header.bV5AlphaMask = 0xFF000000;
    std::memcpy(data.data(), &header, sizeof header);
    for (size_t y = 0; y < h; ++y)
        std::memcpy(data.data() + sizeof header + (h - 1 - y) * stride, t.argb.data() + y * w, stride);
    return GlobalCopy(data.data(), data.size());
}

// A V5 header and 24-bit rows bottom-up; 32-bit rows with alpha for a picture with transparency.
win::GlobalMemory DibV5ClipboardData(const win::Picture& picture) {
    if (const auto& t = picture.Transparency()) return TransparentDibV5(*t);
    const int w = picture.Width(), h = picture.Height();
    const size_t stride = ((static_cast<size_t>(w) * 24 + 31) / 32) * 4;
    std::vector<uint8_t> data(sizeof(BITMAPV5HEADER) + stride * static_cast<size_t>(h));
    const BITMAPV5HEADER header = DibV5Header(w, h, 24, stride * static_cast<size_t>(h));
    std::memcpy(data.data(), &header, sizeof header);
    // GetDIBits fills rows of the depth a BITMAPINFOHEADER asks for.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    {
        win::WindowDC screen(nullptr);
        if (::GetDIBits(screen, picture.Handle(), 0, static_cast<UINT>(h), data.data() + sizeof(BITMAPV5HEADER), &info,
                        DIB_RGB_COLORS) != h)
            return {};
    }
    return GlobalCopy(data.data(), data.size());
}

}  // namespace

void CopyToClipboard(const win::Picture& picture, HWND owner) {
    ClipboardScope clipboard(owner);
    if (!clipboard.open()) return;
    ::EmptyClipboard();
    if (picture.Empty()) return;

    // The clipboard takes ownership of what it is given, and pictures are shared: hand it a copy.
    win::Bitmap copy = win::CreateScreenBitmap(picture.Width(), picture.Height());
    win::MemoryDC dc = win::CreateMemoryDC();
    if (!copy || !dc) return;
    {
        win::SelectScope select(dc.get(), copy.get());
        picture.Draw(dc.get(), 0, 0, picture.Width(), picture.Height(), 0, 0, picture.Width(), picture.Height());
    }
    if (::SetClipboardData(CF_BITMAP, copy.get())) copy.release();
    // Programs that know them take the picture losslessly with its DPI: the PNG file's bytes
    // under the registered name "PNG", and a device-independent bitmap with a V5 header.
    if (win::GlobalMemory png = PngClipboardData(picture)) {
        if (::SetClipboardData(::RegisterClipboardFormatW(L"PNG"), png.get())) png.release();
    }
    if (win::GlobalMemory dib = DibV5ClipboardData(picture)) {
        if (::SetClipboardData(CF_DIBV5, dib.get())) dib.release();
    }
}

void CopyToClipboard(HWND owner) { CopyToClipboard(CapturedPicture(), owner); }

void SendCaptureMail(const std::wstring& file, HWND owner) {
    if (App().UseOutlook)
        SendWithOutlook(Tx(TextId::MailRecipientOutlook), L"", L"", kMailSubject, OutlookMailBody(), file, true);
    else
        SendWithMapi(kMailSubject, MapiMailBody(), file, L"", owner);
}

void SendFeedbackMail(HWND owner) {
    SendWithMapi(Tx(TextId::MailFeedbackSubject), MapiMailBody(), L"", kSupportAddress, owner);
}

void OpenWithDefaultApp(const std::wstring& path) {
    ::ShellExecuteW(nullptr, L"Open", path.c_str(), nullptr, nullptr, SW_SHOWMAXIMIZED);
}

void OpenOutputFolder(HWND owner) {
    ::ShellExecuteW(owner, L"explore", App().OutputFolder.c_str(), nullptr, nullptr, SW_SHOWMAXIMIZED);
}

}  // namespace velkaro
