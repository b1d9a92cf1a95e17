// The start routine: one instance per user, the settings, the main window, the message loop.
#include "app/mod_main.h"

#include <windows.h>
#include <commctrl.h>
#include <objbase.h>
#include <sddl.h>

#include <string>
#include <vector>

#include "app/frm_velkaro.h"
#include "app/tray_main_window.h"
#include "base/settings.h"
#include "base/state.h"
#include "capture/capture.h"
#include "capture/controller.h"
#include "capture/frm_selection.h"
#include "capture/overlays.h"
#include "editor/editor_pictures.h"
#include "editor/frm_vorschau.h"
#include "editor/tool_factory.h"
#include "output/delivery.h"
#include "output/links.h"
#include "shell/frm_druck_hinweis.h"
#include "shell/frm_start.h"
#include "shell/load_settings.h"
#include "shell/menu.h"
#include "text/text.h"
#include "update/update_check.h"
#include "win/com.h"
#include "win/failure.h"
#include "win/handles.h"
#include "win/picture.h"
#include "win/picture_cache.h"
#include "win/timer.h"
#include "win/units.h"

namespace velkaro {

namespace {

// The mutex name carries the user's SID: one instance per user in a session.
std::wstring InstanceMutexName() {
    std::wstring name = L"Local\\Velkaro.Instance";
    HANDLE rawToken = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &rawToken)) return name;
    win::Handle token(rawToken);
    DWORD bytes = 0;
    ::GetTokenInformation(token.get(), TokenUser, nullptr, 0, &bytes);
    std::vector<BYTE> buffer(bytes);
    if (!::GetTokenInformation(token.get(), TokenUser, buffer.data(), bytes, &bytes)) return name;
    wchar_t* sid = nullptr;
    if (::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &sid)) {
        win::LocalMemory owner(sid);
        name += L"." + std::wstring(sid);
    }
    return name;
}

// The main window's links to the delivery actions; the shell parts hook themselves in.
void WireMainWindow(FrmVelkaro& form) {
    form.hooks.openOutputFolder = [&form] { OpenOutputFolder(form.hwnd()); };
    form.hooks.openHelp = [] { OpenUrl(kHelpPage, SW_SHOWNORMAL, L"open"); };
    // The one way into the update check: the load's last step and the about box call this hook.
    form.hooks.checkUpdate = [] { CheckUpdate(); };
}

}  // namespace

ProgramActions MainWindowActions() {
    return {
        .setCaptureMode = [](int mode) { SetCaptureMode(mode); },
        .triggerCapture = [] { TriggerCapture(); },
        .triggerLastRegionCapture = [] { TriggerLastRegionCapture(); },
        .openCaptureFromHistory = [](const std::wstring& path) { OpenCaptureFromHistory(path); },
        .mainWindow = [] { return MainWindow(); },
        .showMainWindow = [] { ShowMainWindow(); },
        .unloadMainWindow = [] { UnloadMainWindow(); },
        // The one way into the update check is the main window's hook.
        .checkUpdate =
            [] {
                if (FrmVelkaro* main = MainForm(); main && main->hooks.checkUpdate) main->hooks.checkUpdate();
            },
    };
}

void ConnectEditorToProgramEnd(FrmVelkaro& form) {
    form.hooks.editorHasChanges = [] {
        const FrmVorschau* editor = VorschauIfLoaded();
        return editor && editor->Modified();
    };
    form.hooks.editorAsking = [] {
        const FrmVorschau* editor = VorschauIfLoaded();
        return editor && editor->Asking();
    };
    form.hooks.unloadEditor = [] {
        FrmVorschau* editor = VorschauIfLoaded();
        return !editor || editor->Unload();
    };
}

void ShowCaptureInEditor(const win::Picture& picture, PreviewAnswered answer) {
    Vorschau().TakeCapture(picture, std::move(answer));
}

namespace {

// The preview editor: the capture run's preview step, the main window's "Bild Datei öffnen"
// (without OK) and the menu's "Bild öffnen..." (with OK).
void WireEditor(FrmVelkaro& form) {
    // The editor's tools: text, selection and insert, then the drawing tools; an index no tool
    // module makes selects and does nothing.
    SetEditorToolFactory(MakeEditorTools);
    // The capture run's windows: the two overlays, the editor for the preview step, and the
    // main window the run hides and shows.
    const auto mainWindow = [] {
        const FrmVelkaro* main = MainForm();
        return main ? main->hwnd() : nullptr;
    };
    CaptureWindows windows = OverlayWindows(mainWindow);
    windows.mainWindow = mainWindow;
    windows.showPreview = ShowCaptureInEditor;
    windows.keyPresses = &form.keyPresses;
    SetCaptureWindows(std::move(windows));
    form.hooks.showEditorForOpen = [] {
        FrmVorschau& editor = Vorschau();
        editor.HideOkButton();
        editor.ShowEditor();
    };
    frmMenu().hooks.openPicture = [] { Vorschau().ShowEditor(); };
    ConnectEditorToProgramEnd(form);
}

int Run();

}  // namespace

int Main() {
    // Nothing may escape the start routine: a failure in a load step ends the program quietly
    // instead of terminating it.
    try {
        return Run();
    } catch (...) {
        ReportFailure(L"Start");
        return 1;
    }
}

namespace {

int Run() {
    // System libraries come from the system folder only, never from beside the program.
    ::SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
    ::SetDllDirectoryW(L"");

    // 1. A second start ends silently.
    win::Handle instance(::CreateMutexW(nullptr, FALSE, InstanceMutexName().c_str()));
    if (!instance || ::GetLastError() == ERROR_ALREADY_EXISTS) return 0;

    // The language of every text, chosen once before the first window: the user's choice in the
    // options, else the Windows display language.
    SetLanguage(ChooseLanguage(GetSetting(kLanguageSection, kLanguageKey, L""), ::GetUserDefaultUILanguage()));

    // 2.-3. shell32 for the program's lifetime, the common controls.
    win::Module shell32(::LoadLibraryExW(L"shell32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES | ICC_BAR_CLASSES};
    ::InitCommonControlsEx(&icc);
    win::ComApartment com;
    // The pictures of the windows made for every capture (the editor's buttons), decoded once
    // and freed when the program ends.
    win::PictureCache pictures;

    // 4.-6. The main window, the settings, the load steps.
    FrmVelkaro form;
    form.EndsProgram = true;
    if (!form.Create()) return 1;
    const ProgramActions actions = MainWindowActions();
    MainWindowShell shell(form, actions);
    WireMainWindow(form);
    WireEditor(form);
    form.CaptureAndDeliver = [] { CaptureAndDeliver(); };
    form.CaptureLastRegion = [] { CaptureLastRegionAndDeliver(); };
    form.DeliverFromHistory = [](const std::wstring& path) { DeliverPictureFile(path); };
    form.HoldShell32(std::move(shell32));
    LoadSettings(actions);
    form.SyncButtons();
    form.Form_Load();
    // Windows may give the Print Screen key to its own snipping tool: told once at the start.
    ShowPrintScreenNoticeAtStart();
    // A portable copy on a write-protected stick runs on with its settings in memory.
    WarnIfSettingsCannotBeSaved();
    // GDI+ is started now rather than by the first selection overlay, the overlay's fixed
    // pictures drawn and the screen copied once, so the first overlay opens as quickly as every
    // later one.
    win::EnsureGdiplus();
    FrmSelection::PrepareFixedPictures();
    // The editor's pictures are decoded now as well, for the first capture's editor.
    PrepareEditorPictures(win::ScreenDpi());
    WarmUpScreenCopy();

    // 7. The splash shows or hides the window by StartMinimized when it closes; without it the
    // window shows unless the program starts into the notification area.
    if (App().ShowSplash && form.hooks.showSplash) {
        form.hooks.showSplash();
    } else if (!App().StartMinimized) {
        form.Show(SW_SHOW);
        ::SetForegroundWindow(form.hwnd());
    }
    const int code = win::RunMessageLoop();
    frmMenu().hooks.openPicture = nullptr;
    SetCaptureWindows({});
    frmMenu().Unload();
    return code;
}

}  // namespace

}  // namespace velkaro
