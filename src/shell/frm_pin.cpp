// Pinned pictures. Each window is its own small object in one list; a closed window drops its
// picture at once, and the empty objects are cleared out when the next pin opens or the list
// is asked for its size, never from inside their own window procedure.
#include "shell/frm_pin.h"

#include <windowsx.h>

#include <algorithm>
#include <iterator>
#include <list>
#include <memory>

#include "base/state.h"
#include "win/canvas.h"

namespace velkaro {

namespace {
constexpr wchar_t kPinClass[] = L"Velkaro.FrmPin";
constexpr int kFrame = 1;  // pixels of frame on each side
constexpr COLORREF kFrameColour = RGB(64, 64, 64);

// Owns every pin object, open or closed. Each sits behind a unique_ptr, so the address FindPin
// hands out stays fixed while the list grows or shrinks. A closed pin stays listed until
// ForgetClosedPins runs.
std::list<std::unique_ptr<FrmPin>>& Pins() {
    static std::list<std::unique_ptr<FrmPin>> pins;
    return pins;
}
// Frees the objects whose window is gone. Only PinPicture and OpenPinCount call this. A pin that
// closes itself through Destroy in its own handlers is therefore freed later, not while its
// handler is still running.
void ForgetClosedPins() {
    Pins().remove_if([](const std::unique_ptr<FrmPin>& pin) { return !pin->IsAlive(); });
}

// Rounds to the nearest pixel and never gives less than 1. For example, 333 px at 50% gives
// (16650+50)/100 = 167, and 1 px at 10% gives 0, which is raised to 1.
int Scaled(int pixels, int percent) { return std::max(1, (pixels * percent + 50) / 100); }

// Starts from the full screen size, so the rectangle stays the whole screen if SPI_GETWORKAREA
// fails.
RECT WorkArea() {
    RECT area{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    return area;
}
}  // namespace

// lower_bound requires kPinZoomSteps sorted ascending. If `percent` falls between two steps, index
// lands on the upper one, so -1 notch gives the lower one. If `percent` is above every step, index
// equals count, and -1 gives the last step.
int PinZoomAfter(int percent, int notches) {
    const auto* first = std::begin(kPinZoomSteps);
    const auto* last = std::end(kPinZoomSteps);
    // The step at or just above `percent`, then `notches` steps on.
    const long index = std::lower_bound(first, last, percent) - first;
    const long count = static_cast<long>(std::size(kPinZoomSteps));
    // Clamping stops any number of notches at the smallest or largest step.
    return kPinZoomSteps[std::clamp(index + notches, 0L, count - 1)];
}

FrmPin::~FrmPin() { Destroy(); }

bool FrmPin::Open(win::Picture picture, std::optional<POINT> screenPos) {
    if (picture.Empty() || IsAlive()) return false;
    // CS_DBLCLKS is what makes the window receive the left double-click that OnDoubleClick
    // handles.
    RegisterClass({.name = kPinClass, .style = CS_DBLCLKS, .cursor = ::LoadCursorW(nullptr, IDC_SIZEALL)});
    picture_ = std::move(picture);
    const RECT area = WorkArea();
    POINT at{};
    zoom_ = 100;
    // A given position puts the picture's top-left corner there at 100%, with the frame just
    // outside it.
    if (screenPos) {
        at = {screenPos->x - kFrame, screenPos->y - kFrame};
    } else {
        const int areaW = area.right - area.left, areaH = area.bottom - area.top;
        // Steps down from 100% until picture plus frame fits the work area, or the smallest step
        // is reached. The window is then centred. If even the smallest step is too large, the
        // offset goes negative and the window overhangs the area.
        while (zoom_ > kPinZoomSteps[0] && (Scaled(picture_.Width(), zoom_) + 2 * kFrame > areaW ||
                                            Scaled(picture_.Height(), zoom_) + 2 * kFrame > areaH))
            zoom_ = PinZoomAfter(zoom_, -1);
        at = {area.left + (areaW - Scaled(picture_.Width(), zoom_) - 2 * kFrame) / 2,
              area.top + (areaH - Scaled(picture_.Height(), zoom_) - 2 * kFrame) / 2};
    }
    // WS_EX_TOOLWINDOW keeps the pin off the taskbar, and WS_EX_TOPMOST keeps it above ordinary
    // windows.
    if (!Create(kPinClass, {.title = L"Velkaro", .style = WS_POPUP, .exStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW,
                            .x = at.x, .y = at.y, .width = Scaled(picture_.Width(), zoom_) + 2 * kFrame,
                            .height = Scaled(picture_.Height(), zoom_) + 2 * kFrame})) {
        picture_ = {};
        return false;
    }
    // The window takes the focus so that Escape reaches OnKeyDown.
    Show(SW_SHOW);
    ::SetForegroundWindow(hwnd_);
    ::SetFocus(hwnd_);
    return true;
}

// Releases the picture as soon as the window closes, so a closed pin waiting in the list holds no
// image.
void FrmPin::OnDestroy() {
    dragging_ = false;
    picture_ = {};
}

// Stretches the whole picture over the client area inside the frame. FrameRect then draws the
// one-pixel border that kFrame allows for.
bool FrmPin::OnPaint(HDC dc) {
    const RECT client = ClientRect();
    const int w = client.right - 2 * kFrame, h = client.bottom - 2 * kFrame;
    if (w > 0 && h > 0) picture_.Draw(dc, kFrame, kFrame, w, h, 0, 0, picture_.Width(), picture_.Height());
    win::Brush frame(::CreateSolidBrush(kFrameColour));
    ::FrameRect(dc, &client, frame.get());
    return true;
}

// `anchor` is in screen coordinates. For example, with left 100, anchor 300 and zoom 100→200, the
// 200 px offset becomes 400, so the new left edge is -100. The 64-bit product keeps large offsets
// from overflowing.
void FrmPin::ZoomTo(int percent, POINT anchor) {
    if (percent == zoom_ || !IsAlive()) return;
    const RECT r = WindowRect();
    const int w = Scaled(picture_.Width(), percent) + 2 * kFrame;
    const int h = Scaled(picture_.Height(), percent) + 2 * kFrame;
    // The picture point under the anchor stays under it.
    const int x = anchor.x - static_cast<int>((static_cast<long long>(anchor.x - r.left) * percent) / zoom_);
    const int y = anchor.y - static_cast<int>((static_cast<long long>(anchor.y - r.top) * percent) / zoom_);
    zoom_ = percent;
    ::SetWindowPos(hwnd_, nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
    Invalidate();
}

LRESULT FrmPin::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_MOUSEWHEEL) {
        // Integer division by WHEEL_DELTA means a message below one full notch gives 0 and no
        // zoom.
        const int notches = GET_WHEEL_DELTA_WPARAM(wp) / WHEEL_DELTA;
        POINT anchor{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        const RECT r = WindowRect();
        // The pointer position is in screen coordinates. When it lies outside the window, the zoom
        // centres on the window instead.
        if (!::PtInRect(&r, anchor)) anchor = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        if (notches) ZoomTo(PinZoomAfter(zoom_, notches), anchor);
        return 0;
    }
    return Window::OnMessage(msg, wp, lp);
}

// Takes the screen position of the cursor rather than the client coordinates passed in. The grip
// is the cursor's offset from the window's top-left, and capture keeps the drag going outside the
// window.
bool FrmPin::OnMouseDown(int button, int, int, int) {
    if (button != win::kLeftButton) return false;
    POINT pointer{};
    ::GetCursorPos(&pointer);
    const RECT r = WindowRect();
    grip_ = {pointer.x - r.left, pointer.y - r.top};
    dragging_ = true;
    ::SetCapture(hwnd_);
    return true;
}

bool FrmPin::OnMouseMove(int, int, int, int) {
    if (!dragging_) return false;
    POINT pointer{};
    ::GetCursorPos(&pointer);
    ::SetWindowPos(hwnd_, nullptr, pointer.x - grip_.x, pointer.y - grip_.y, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return true;
}

// Ends only a drag that OnMouseDown started.
bool FrmPin::OnMouseUp(int button, int, int, int) {
    if (button != win::kLeftButton || !dragging_) return false;
    dragging_ = false;
    ::ReleaseCapture();
    return true;
}

bool FrmPin::OnDoubleClick(int button, int, int, int) {
    if (button != win::kLeftButton) return false;
    Destroy();
    return true;
}

bool FrmPin::OnKeyDown(int vk, int) {
    if (vk != VK_ESCAPE) return false;
    Destroy();
    return true;
}

// Clears dead pins first. If opening fails, the new object is dropped and null is returned;
// otherwise the list takes ownership.
HWND PinPicture(win::Picture picture, std::optional<POINT> screenPos) {
    ForgetClosedPins();
    auto pin = std::make_unique<FrmPin>();
    if (!pin->Open(std::move(picture), screenPos)) return nullptr;
    HWND hwnd = pin->hwnd();
    Pins().push_back(std::move(pin));
    return hwnd;
}

// Counts only live pins, because closed ones are removed first.
size_t OpenPinCount() {
    ForgetClosedPins();
    return Pins().size();
}

FrmPin* FindPin(HWND hwnd) {
    for (const auto& pin : Pins())
        if (hwnd && pin->hwnd() == hwnd) return pin.get();
    return nullptr;
}

// False when there is no canvas or its picture is empty.
bool HasLastCapture() {
    const win::Canvas* canvas = App().CapturedPic;
    return canvas && !canvas->GetPicture().Empty();
}

HWND PinLastCapture() {
    // What is drawn on the canvas (the pointer included), as it stands now, where it was taken.
    return HasLastCapture() ? PinPicture(App().CapturedPic->GetImage(), App().CapturedAt) : nullptr;
}

}  // namespace velkaro
