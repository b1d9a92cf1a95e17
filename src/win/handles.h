// Owning types for every Win32 handle kind the program uses.
//
// One template over a traits type: movable, never copyable, released exactly once. The
// layer counts the GDI and USER objects it owns, so tests can prove that repeated work
// leaves nothing behind (GetGuiResources answers 0 under Wine).
#pragma once

#include <windows.h>
#include <objbase.h>

#include <utility>

namespace win {

enum class HandleKind { Gdi, User, Other };

// Live objects owned by this layer, per kind.
long LiveHandles(HandleKind kind);
void CountHandle(HandleKind kind, int delta);

template <typename Traits>
class Unique {
public:
    using handle_type = typename Traits::type;

    Unique() = default;
    explicit Unique(handle_type h) : h_(h) { Track(+1); }
    ~Unique() { reset(); }

    Unique(const Unique&) = delete;
    Unique& operator=(const Unique&) = delete;
    Unique(Unique&& other) noexcept : h_(std::exchange(other.h_, Traits::invalid())) {}
    Unique& operator=(Unique&& other) noexcept {
        if (this != &other) {
            reset();
            h_ = std::exchange(other.h_, Traits::invalid());
        }
        return *this;
    }

    handle_type get() const { return h_; }
    explicit operator bool() const { return h_ != Traits::invalid(); }

    // Releases the owned handle (if any) and takes `h`.
    void reset(handle_type h = Traits::invalid()) {
        if (h_ != Traits::invalid()) {
            Traits::close(h_);
            Track(-1);
        }
        h_ = h;
        Track(+1);
    }

    // Gives up ownership without releasing.
    handle_type release() {
        Track(-1);
        return std::exchange(h_, Traits::invalid());
    }

    // For out-parameters: frees the old handle, hands out the slot, and counts what the
    // callee stored there once the statement ends.
    class OutParam {
    public:
        explicit OutParam(Unique& owner) : owner_(owner) {}
        ~OutParam() { owner_.Track(+1); }
        operator handle_type*() { return &owner_.h_; }
    private:
        Unique& owner_;
    };
    OutParam put() {
        reset();
        return OutParam(*this);
    }

private:
    void Track(int delta) {
        if (h_ != Traits::invalid()) CountHandle(Traits::kind, delta);
    }
    handle_type h_ = Traits::invalid();
};

template <typename T, BOOL(WINAPI* Close)(T), HandleKind K>
struct NullTraits {
    using type = T;
    static constexpr HandleKind kind = K;
    static type invalid() { return nullptr; }
    static void close(type h) { Close(h); }
};

template <typename T>
struct GdiObjectTraits {
    using type = T;
    static constexpr HandleKind kind = HandleKind::Gdi;
    static type invalid() { return nullptr; }
    static void close(type h) { ::DeleteObject(h); }
};

struct RegKeyTraits {
    using type = HKEY;
    static constexpr HandleKind kind = HandleKind::Other;
    static type invalid() { return nullptr; }
    static void close(type h) { ::RegCloseKey(h); }
};

struct FileTraits {
    using type = HANDLE;
    static constexpr HandleKind kind = HandleKind::Other;
    static type invalid() { return INVALID_HANDLE_VALUE; }
    static void close(type h) { ::CloseHandle(h); }
};

// A search begun with FindFirstFileW.
struct FindTraits {
    using type = HANDLE;
    static constexpr HandleKind kind = HandleKind::Other;
    static type invalid() { return INVALID_HANDLE_VALUE; }
    static void close(type h) { ::FindClose(h); }
};

struct GlobalTraits {
    using type = HGLOBAL;
    static constexpr HandleKind kind = HandleKind::Other;
    static type invalid() { return nullptr; }
    static void close(type h) { ::GlobalFree(h); }
};

// Memory the system allocated for the caller with LocalAlloc or CoTaskMemAlloc.
struct LocalTraits {
    using type = void*;
    static constexpr HandleKind kind = HandleKind::Other;
    static type invalid() { return nullptr; }
    static void close(type p) { ::LocalFree(p); }
};
struct CoTaskMemTraits {
    using type = void*;
    static constexpr HandleKind kind = HandleKind::Other;
    static type invalid() { return nullptr; }
    static void close(type p) { ::CoTaskMemFree(p); }
};

using Bitmap = Unique<GdiObjectTraits<HBITMAP>>;
using Brush = Unique<GdiObjectTraits<HBRUSH>>;
using Pen = Unique<GdiObjectTraits<HPEN>>;
using Font = Unique<GdiObjectTraits<HFONT>>;
using Region = Unique<GdiObjectTraits<HRGN>>;
using Palette = Unique<GdiObjectTraits<HPALETTE>>;
using MemoryDC = Unique<NullTraits<HDC, ::DeleteDC, HandleKind::Gdi>>;
using Icon = Unique<NullTraits<HICON, ::DestroyIcon, HandleKind::User>>;
using Menu = Unique<NullTraits<HMENU, ::DestroyMenu, HandleKind::User>>;
using OwnedWindow = Unique<NullTraits<HWND, ::DestroyWindow, HandleKind::User>>;
using Hook = Unique<NullTraits<HHOOK, ::UnhookWindowsHookEx, HandleKind::User>>;
using Module = Unique<NullTraits<HMODULE, ::FreeLibrary, HandleKind::Other>>;
using Handle = Unique<NullTraits<HANDLE, ::CloseHandle, HandleKind::Other>>;
using File = Unique<FileTraits>;
using FindHandle = Unique<FindTraits>;
using RegKey = Unique<RegKeyTraits>;
using GlobalMemory = Unique<GlobalTraits>;
using LocalMemory = Unique<LocalTraits>;
using CoTaskMemory = Unique<CoTaskMemTraits>;

// A device context from GetDC, given back with ReleaseDC to the window it came from.
class WindowDC {
public:
    explicit WindowDC(HWND hwnd);
    ~WindowDC();
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;
    HDC get() const { return dc_; }
    operator HDC() const { return dc_; }
private:
    HWND hwnd_;
    HDC dc_;
};

// BeginPaint ... EndPaint.
class PaintDC {
public:
    explicit PaintDC(HWND hwnd);
    ~PaintDC();
    PaintDC(const PaintDC&) = delete;
    PaintDC& operator=(const PaintDC&) = delete;
    HDC get() const { return ps_.hdc; }
    operator HDC() const { return ps_.hdc; }
    const RECT& Dirty() const { return ps_.rcPaint; }
private:
    HWND hwnd_;
    PAINTSTRUCT ps_{};
};

// Selects an object into a DC and puts the previous one back when the scope ends.
class SelectScope {
public:
    SelectScope(HDC dc, HGDIOBJ object) : dc_(dc), previous_(dc && object ? ::SelectObject(dc, object) : nullptr) {}
    ~SelectScope() {
        if (previous_) ::SelectObject(dc_, previous_);
    }
    SelectScope(const SelectScope&) = delete;
    SelectScope& operator=(const SelectScope&) = delete;
private:
    HDC dc_;
    HGDIOBJ previous_;
};

// A memory DC compatible with `reference` (the screen when null).
MemoryDC CreateMemoryDC(HDC reference = nullptr);
// A device-dependent bitmap compatible with the screen.
Bitmap CreateScreenBitmap(int width, int height);
// A DIB section of `bitCount` bits per pixel (BI_RGB), rows bottom-up unless `topDown`;
// `bits` receives its pixels. Empty (and `bits` null) when it cannot be made.
Bitmap CreateDib(int width, int height, int bitCount, bool topDown, void** bits, HDC dc = nullptr);

// Where a DIB section keeps its pixels; `bits` is null for any other bitmap. Pending GDI
// drawing has been flushed, so the pixels are current. The row order is not told: the
// system may report a top-down section's height as positive.
struct DibPixels {
    const void* bits = nullptr;
    int width = 0, height = 0;  // height > 0 whatever the row order
    int bitCount = 0;
    long stride = 0;            // bytes from one row to the next in memory
};
DibPixels DibPixelsOf(HBITMAP bitmap);

}  // namespace win
