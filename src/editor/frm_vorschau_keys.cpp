// The editor's keyboard. While the editor is the active window, a key press that the shortcut
// table (editor_shortcuts.h) knows is taken out of the message stream before any control sees
// it and handed to the window as its own message, whichever message loop retrieved it: the
// program's, a test's pump or a modal loop. Presses in a text box (the canvas's text, the file
// name) and in the format list stay with them, as does every key the table does not know: Tab
// and Shift+Tab, Space and the arrow keys go to the system's dialog navigation, which moves the
// focus through the window's tab stops in reading order. Two keys are the window's own while one
// of its buttons has the focus: Enter presses that button (not OK), and the arrow keys move
// within the tool grid in both directions. Each command runs the code of its button.
#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <vector>

#include "editor/editor_shortcuts.h"
#include "editor/frm_vorschau.h"
#include "editor/selection_tools.h"
#include "controls/dc_button.h"
#include "editor/tool_table.h"
#include "win/window.h"

namespace velkaro {

namespace {

using editor::EditorCommand;
using editor::Shortcut;

static_assert(editor::kKeyShift == win::kShift && editor::kKeyCtrl == win::kCtrl && editor::kKeyAlt == win::kAlt);
static_assert(editor::vk::kReturn == VK_RETURN && editor::vk::kEscape == VK_ESCAPE && editor::vk::kDelete == VK_DELETE &&
              editor::vk::kAdd == VK_ADD && editor::vk::kSubtract == VK_SUBTRACT && editor::vk::kNumpad0 == VK_NUMPAD0 &&
              editor::vk::kOemPlus == VK_OEM_PLUS && editor::vk::kOemMinus == VK_OEM_MINUS);

// The editor whose keys the hook reads (there is one editor at a time).
FrmVorschau* keyed = nullptr;

int Modifiers() {
    int modifiers = 0;
    if (::GetKeyState(VK_SHIFT) < 0) modifiers |= editor::kKeyShift;
    if (::GetKeyState(VK_CONTROL) < 0) modifiers |= editor::kKeyCtrl;
    if (::GetKeyState(VK_MENU) < 0) modifiers |= editor::kKeyAlt;
    return modifiers;
}

// A menu is up (the turn menu, the drag box's menu): its keys are its own.
bool InMenu() {
    GUITHREADINFO info{sizeof info};
    return ::GetGUIThreadInfo(::GetCurrentThreadId(), &info) && (info.flags & (GUI_INMENUMODE | GUI_POPUPMENUMODE));
}

// Controls that type: their keys are theirs.
bool TypesText(HWND control) {
    wchar_t name[32] = L"";
    ::GetClassNameW(control, name, 32);
    return ::_wcsicmp(name, L"Edit") == 0 || ::_wcsicmp(name, L"ComboBox") == 0 || ::_wcsicmp(name, L"ComboLBox") == 0;
}

LRESULT CALLBACK ShortcutHook(int code, WPARAM wp, LPARAM lp) {
    if (code == HC_ACTION && wp == PM_REMOVE && keyed) {
        MSG& msg = *reinterpret_cast<MSG*>(lp);
        if (msg.message == WM_KEYDOWN) keyed->TakeShortcutKey(msg);
    }
    return ::CallNextHookEx(nullptr, code, wp, lp);
}

}  // namespace

void FrmVorschau::WatchShortcutKeys() {
    keyed = this;
    shortcutHook_.reset(::SetWindowsHookExW(WH_GETMESSAGE, ShortcutHook, nullptr, ::GetCurrentThreadId()));
}

void FrmVorschau::StopShortcutKeys() {
    shortcutHook_.reset();
    if (keyed == this) keyed = nullptr;
}

void FrmVorschau::TakeShortcutKey(MSG& msg) {
    if (!hwnd_ || InMenu() || !::IsWindowEnabled(hwnd_) || (msg.hwnd != hwnd_ && !::IsChild(hwnd_, msg.hwnd)) || TypesText(msg.hwnd))
        return;
    const int modifiers = Modifiers();
    const int key = static_cast<int>(msg.wParam);
    const bool arrow = key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN;
    if (modifiers == 0 && ((key == VK_RETURN && dcButton::FromWindow(msg.hwnd)) || (arrow && ToolOfButton(msg.hwnd) >= 0))) {
        msg.lParam = reinterpret_cast<LPARAM>(msg.hwnd);
        msg.hwnd = hwnd_;
        msg.message = kMsgButtonKey;
        return;
    }
    const Shortcut shortcut = editor::ShortcutFor(static_cast<int>(msg.wParam), modifiers, editor::ToolLetters());
    if (shortcut.command == EditorCommand::None) return;
    // Without OK (opened from the main window) Enter commits on the canvas as it always has.
    if (shortcut.command == EditorCommand::Ok && !btnOK.Visible()) return;
    msg.hwnd = hwnd_;
    msg.message = kMsgShortcut;
    msg.lParam = modifiers;
}

int FrmVorschau::ToolOfButton(HWND button) const {
    if (!button) return -1;
    for (int index = 0; index < kEditorToolCount; ++index)
        if (optTools[index].hwnd() == button) return index;
    return -1;
}

void FrmVorschau::RunButtonKey(int key, HWND button) {
    if (!::IsWindow(button) || !::IsChild(hwnd_, button)) return;
    const int tool = ToolOfButton(button);
    if (key == VK_RETURN) {
        // A tool bar button as its shortcut presses it; any other button as a click.
        if (tool >= 0) PressToolButton(tool);
        else if (dcButton* pressed = dcButton::FromWindow(button); pressed && pressed->Enabled()) ::SendMessageW(button, BM_CLICK, 0, 0);
        return;
    }
    if (tool < 0) return;
    // The arrow keys go from cell to cell within the grid, or within the picture's row, passing
    // over disabled buttons; at the edge the focus stays.
    const int dRow = key == VK_UP ? -1 : key == VK_DOWN ? 1 : 0;
    const int dColumn = key == VK_LEFT ? -1 : key == VK_RIGHT ? 1 : 0;
    const editor::GridCell from = editor::CellOf(tool);
    for (editor::GridCell cell{from.row + dRow, from.column + dColumn};; cell.row += dRow, cell.column += dColumn) {
        if ((cell.row == editor::kImageRow) != (from.row == editor::kImageRow)) return;
        const int next = editor::ToolAt(cell);
        if (next < 0) return;
        if (optTools[next].Enabled() && optTools[next].Visible()) {
            win::SetKeyboardCues(true);
            ::SetFocus(optTools[next].hwnd());
            return;
        }
    }
}

// Reading order: the tool bar row by row, the canvas, the delivery column from the top, then the
// bottom bar from the left (the picture's row, the shadow slider, the file name, the format).
// The dialog navigation follows the order of the window's children.
void FrmVorschau::OrderTabStops() {
    std::vector<HWND> order;
    for (int index : editor::kToolBar) order.push_back(optTools[index].hwnd());
    order.push_back(PicScroll.hwnd());
    for (dcButton* b : DeliveryButtons()) order.push_back(b->hwnd());
    for (int index : editor::kPictureRow) order.push_back(optTools[index].hwnd());
    for (HWND h : {sldShadowInt, tFileName, coFormat}) order.push_back(h);
    HWND after = HWND_TOP;
    for (HWND h : order) {
        ::SetWindowPos(h, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
        after = h;
    }
    // Outside the tool grid the arrow keys move within a group: the delivery column, the
    // picture's row, and each control of the bottom bar on its own.
    for (HWND first : {btnOpen.hwnd(), optTools[kActionRotate].hwnd(), sldShadowInt, tFileName, coFormat, PicScroll.hwnd(),
                       optTools[editor::kToolBar[0]].hwnd()})
        ::SetWindowLongPtrW(first, GWL_STYLE, ::GetWindowLongPtrW(first, GWL_STYLE) | WS_GROUP);
    // The canvas is reached inside its viewport.
    ::SetWindowLongPtrW(PicScroll.hwnd(), GWL_EXSTYLE, ::GetWindowLongPtrW(PicScroll.hwnd(), GWL_EXSTYLE) | WS_EX_CONTROLPARENT);
    ::SetWindowLongPtrW(picPaint_.hwnd(), GWL_STYLE, ::GetWindowLongPtrW(picPaint_.hwnd(), GWL_STYLE) | WS_TABSTOP);
}

SelectionCommands* FrmVorschau::Selection() const { return dynamic_cast<SelectionCommands*>(Tool(kToolSelect)); }

void FrmVorschau::RunShortcut(int key, int modifiers) {
    const Shortcut shortcut = editor::ShortcutFor(key, modifiers, editor::ToolLetters());
    SelectionCommands* selection = Selection();
    const bool selected = selection && selection->HasSelection();
    switch (shortcut.command) {
        case EditorCommand::None: break;
        case EditorCommand::Undo: PressToolButton(kActionUndo); break;
        case EditorCommand::Redo: PressToolButton(kActionRedo); break;
        // With a piece the tool bar's copy, without one the whole picture to the clipboard.
        case EditorCommand::Copy:
            if (selected) PressToolButton(kActionCopy);
            else bClipboard_Click();
            break;
        case EditorCommand::Paste: PressToolButton(kActionPaste); break;
        // The button's copy would commit the piece first; the cut copies it where it floats.
        case EditorCommand::Cut:
            if (selected) selection->CutSelection();
            break;
        case EditorCommand::SelectAll:
            if (!selection || picPaint_.GetPicture().Empty()) break;
            PressToolButton(kToolSelect);
            selection->SelectAll();
            break;
        case EditorCommand::Delete:
            if (selected) selection->DeleteSelection();
            break;
        case EditorCommand::Save: btnSave_Click(); break;
        case EditorCommand::Print: bPrint_Click(); break;
        case EditorCommand::Ok: btnOK_Click(); break;
        case EditorCommand::Escape:
            if (!CancelGesture()) btnCancel_Click();
            break;
        case EditorCommand::ZoomIn:
        case EditorCommand::ZoomOut: ZoomByKey(shortcut.command == EditorCommand::ZoomIn); break;
        case EditorCommand::ZoomReset: ResetZoom(); break;
        case EditorCommand::ChooseTool: PressToolButton(shortcut.tool); break;
    }
}

// A click of the zoom tool in the middle of the canvas's visible part (Ctrl for out).
void FrmVorschau::ZoomByKey(bool in) {
    if (picPaint_.GetPicture().Empty()) return;
    if (currentTool_ != kToolZoom) PressToolButton(kToolZoom);
    EditorTool* zoom = Tool(kToolZoom);
    if (!zoom) return;
    const RECT view = PicScroll.ClientRect();
    POINT middle{view.right / 2, view.bottom / 2};
    ::MapWindowPoints(PicScroll.hwnd(), picPaint_.hwnd(), &middle, 1);
    const double x = std::clamp<LONG>(middle.x, 0, std::max(picPaint_.PixelWidth() - 1, 0));
    const double y = std::clamp<LONG>(middle.y, 0, std::max(picPaint_.PixelHeight() - 1, 0));
    canvasLatched_ = true;
    zoom->OnMouseUp(win::kLeftButton, in ? 0 : win::kCtrl, x, y);
}

// Escape while a mouse button drags on the canvas, a piece or a size handle: the drag ends
// and the picture is the one before it. False when no drag is going on.
bool FrmVorschau::CancelGesture() {
    const HWND captured = ::GetCapture();
    if (!captured || (captured != hwnd_ && !::IsChild(hwnd_, captured))) return false;
    ::ReleaseCapture();
    canvasLatched_ = false;
    handleDragging_ = sizeChanged_ = false;
    if (zoom_ != 1.0f) return true;  // the pan moves the view only
    if (EditorTool* tool = Tool(currentTool_)) tool->Reset();
    ShowSlot(ring_.Current());
    CanvasSizeChanged();
    return true;
}

}  // namespace velkaro
