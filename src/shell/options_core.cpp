// The dialog's and the balloon's rules as plain functions, tested natively.
#include "shell/options_core.h"

#include "base/convert.h"

namespace velkaro {

const std::array<const wchar_t*, 24>& HotkeyKeyNames() {
    static const std::array<const wchar_t*, 24> names = {
        L"F1", L"F2", L"F3", L"F4", L"F5", L"F6", L"F7", L"F8", L"F9", L"F10", L"F11", L"F12",
        L"1",  L"2",  L"3",  L"4",  L"5",  L"6",  L"7",  L"8",  L"9",  L"0",   L"Druck", L""};
    return names;
}

std::vector<std::pair<int, int>> DuplicateHotkeyRows(const std::array<HotkeyChoice, 5>& rows) {
    std::vector<std::pair<int, int>> pairs;
    for (int i = 0; i < 5; ++i)
        for (int j = i + 1; j < 5; ++j)
            if (rows[i].key == rows[j].key && rows[i].ctrl == rows[j].ctrl && rows[i].alt == rows[j].alt)
                pairs.emplace_back(i, j);
    return pairs;
}

std::wstring HotkeyDisplayText(bool ctrl, bool alt, const std::wstring& key) {
    std::wstring text;
    if (ctrl) text += L"Ctrl + ";
    if (alt) text += L"ALT + ";
    return text + key;
}

std::optional<long> StartNumber(const std::wstring& text) {
    if (const std::optional<int32_t> value = ToInt32(text)) return static_cast<long>(*value);
    return std::nullopt;
}

std::wstring InfoBalloonText(bool hiding, const std::wstring& captureMode, const std::wstring& fileFormat,
                             const std::wstring& outputFolder) {
    std::wstring text;
    if (hiding) text += L"Klicken sie auf das Velkaro Symbol im Infobereich um Velkaro wieder anzuzeigen.\n";
    text += L"Einstellungen:\n";
    text += L"Aktueller Aufnahmemodus:" + captureMode + L"aufnahme\n";
    text += L"Hotkey: Druck Taste\n";
    text += L"Dateiformat: " + fileFormat + L"\n";
    text += L"Ausgabeverzeichnis: " + outputFolder + L"\n";
    return text;
}

std::wstring AutoStartCommand(const std::wstring& programPath) { return L"\"" + programPath + L"\""; }

}  // namespace velkaro
