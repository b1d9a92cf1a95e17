// Helper of capture_to_file.sh, run under Wine next to a running Velkaro.
//
//   probe backdrop                 shows a full-screen desktop-like picture until it is ended
//   probe measure FOLDER RUNS [EXT] presses Print Screen RUNS times and prints, per run, the
//                                  milliseconds from the key press to the new file with the
//                                  extension EXT (jpg unless given) in FOLDER
//
// Velkaro writes a capture under a temporary name and gives it its final name only when the file
// is complete, so the moment the next "*.jpg" appears is the moment the file is whole.
#include <windows.h>

#include <cmath>
#include <cstdio>
#include <cwchar>
#include <set>
#include <string>

namespace {

std::set<std::wstring> Files(const std::wstring& folder, const std::wstring& extension) {
    std::set<std::wstring> names;
    WIN32_FIND_DATAW data;
    HANDLE find = ::FindFirstFileW((folder + L"\\*." + extension).c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return names;
    do names.insert(data.cFileName);
    while (::FindNextFileW(find, &data));
    ::FindClose(find);
    return names;
}

void Key(bool down) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = VK_SNAPSHOT;
    in.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    ::SendInput(1, &in, sizeof in);
}

double Now(const LARGE_INTEGER& frequency) {
    LARGE_INTEGER t;
    ::QueryPerformanceCounter(&t);
    return 1000.0 * static_cast<double>(t.QuadPart) / static_cast<double>(frequency.QuadPart);
}

int Measure(const std::wstring& folder, int runs, const std::wstring& extension) {
    // Velkaro's (hidden) main window exists once its keyboard timer runs.
    for (int waited = 0; !::FindWindowW(L"Velkaro.FrmVelkaro", nullptr); waited += 100) {
        if (waited > 30000) {
            std::fprintf(stderr, "Velkaro is not running\n");
            return 1;
        }
        ::Sleep(100);
    }
    ::Sleep(500);
    LARGE_INTEGER frequency;
    ::QueryPerformanceFrequency(&frequency);
    for (int run = 0; run < runs; ++run) {
        const std::set<std::wstring> before = Files(folder, extension);
        const double start = Now(frequency);
        Key(true);
        // The key stays down until the file is there: the watcher samples the key every 20 ms
        // and misses a press that ends while the program is busy (a balloon still being shown).
        // Released at once, it is up again long before the run ends and the next tick comes.
        for (;;) {
            bool done = false;
            for (const std::wstring& name : Files(folder, extension))
                if (!before.count(name)) done = true;
            if (done) break;
            if (Now(frequency) - start > 15000) {
                Key(false);
                std::fprintf(stderr, "no file after 15 s\n");
                return 1;
            }
            ::Sleep(1);
        }
        const double ms = Now(frequency) - start;
        Key(false);
        std::printf("%.1f\n", ms);
        std::fflush(stdout);
        ::Sleep(1000);  // the run ends (balloon, show) before the next press
    }
    return 0;
}

// Soft gradients, window-like panels with title bars, and lines of small text: the mix of
// smooth and sharp content a desktop screenshot has.
LRESULT CALLBACK BackdropProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg != WM_PAINT) return ::DefWindowProcW(hwnd, msg, wp, lp);
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(hwnd, &ps);
    RECT all{};
    ::GetClientRect(hwnd, &all);
    for (int y = 0; y < all.bottom; y += 4) {
        HBRUSH b = ::CreateSolidBrush(RGB(30 + y * 60 / all.bottom, 70 + y * 90 / all.bottom, 140 + y * 80 / all.bottom));
        RECT r{0, y, all.right, y + 4};
        ::FillRect(dc, &r, b);
        ::DeleteObject(b);
    }
    ::SetBkMode(dc, TRANSPARENT);
    const wchar_t* line = L"Velkaro Bildschirmfoto: Fenster, Client, Bildschirm, Objekt, Auswahl - 0123456789";
    const RECT panels[] = {{80, 60, 900, 620}, {640, 300, 1500, 900}, {1200, 80, 1840, 520}};
    int shade = 0;
    for (const RECT& p : panels) {
        HBRUSH face = ::CreateSolidBrush(RGB(245 - shade, 245 - shade, 240 - shade));
        HBRUSH title = ::CreateSolidBrush(RGB(40 + shade * 3, 90, 170 - shade));
        ::FillRect(dc, &p, face);
        RECT bar{p.left, p.top, p.right, p.top + 28};
        ::FillRect(dc, &bar, title);
        ::DeleteObject(face);
        ::DeleteObject(title);
        for (int y = p.top + 40; y + 16 < p.bottom; y += 18) {
            ::SetTextColor(dc, RGB((y * 7) % 120, (y * 3) % 90, (y * 5) % 140));
            ::TextOutW(dc, p.left + 12, y, line, static_cast<int>(std::wcslen(line)));
        }
        shade += 12;
    }
    ::EndPaint(hwnd, &ps);
    return 0;
}

int Backdrop() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = BackdropProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"VelkaroBench.Backdrop";
    ::RegisterClassW(&wc);
    HWND hwnd = ::CreateWindowExW(0, wc.lpszClassName, L"Backdrop", WS_POPUP | WS_VISIBLE, 0, 0,
                                  ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr,
                                  wc.hInstance, nullptr);
    if (!hwnd) return 1;
    MSG msg;
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) ::DispatchMessageW(&msg);
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc >= 2 && std::wstring(argv[1]) == L"backdrop") return Backdrop();
    if (argc >= 4 && std::wstring(argv[1]) == L"measure")
        return Measure(argv[2], _wtoi(argv[3]), argc >= 5 ? argv[4] : L"jpg");
    std::fprintf(stderr, "usage: probe backdrop | probe measure FOLDER RUNS [EXT]\n");
    return 2;
}
