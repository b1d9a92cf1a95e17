// Inserting a picture into Word through its automation object: into the active document of
// a running Word, else into a blank document of a new, visible Word.
#include <string>

#include "base/messages.h"
#include "base/state.h"
#include "output/delivery.h"
#include "output/delivery_automation.h"
#include "text/text.h"
#include "win/canvas.h"
#include "win/handles.h"

namespace velkaro {

namespace {

constexpr wchar_t kWordAppPathKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Winword.exe";
constexpr wchar_t kTempBmp[] = L"\\temp.bmp";

// Selection steps shared by a running and a new Word; the first failure ends them.
HRESULT InsertAtSelection(IDispatch* word, const std::wstring& path, const std::wstring& text,
                          const std::wstring& fontName, double fontSize, COLORREF fontColor) {
    using namespace automation;
    win::ComPtr<IDispatch> selection, shapes, font;
    HRESULT hr = GetObject(word, L"Selection", DISPATCH_PROPERTYGET, selection);
    if (SUCCEEDED(hr)) hr = GetObject(selection.get(), L"InlineShapes", DISPATCH_PROPERTYGET, shapes);
    if (SUCCEEDED(hr)) {
        const win::Variant file(path), linkToFile(false), saveWithDocument(true);
        hr = Call(shapes.get(), L"AddPicture", {file.get(), linkToFile.get(), saveWithDocument.get()});
    }
    if (SUCCEEDED(hr)) hr = Call(selection.get(), L"TypeParagraph");
    if (SUCCEEDED(hr)) hr = GetObject(selection.get(), L"Font", DISPATCH_PROPERTYGET, font);
    if (SUCCEEDED(hr)) hr = Put(font.get(), L"Name", win::Variant(fontName).get());
    if (SUCCEEDED(hr)) {
        win::Variant size;
        VARIANT* v = size.put();
        v->vt = VT_R4;  // Word's font sizes are singles
        v->fltVal = static_cast<float>(fontSize);
        hr = Put(font.get(), L"Size", size.get());
    }
    if (SUCCEEDED(hr)) hr = Put(font.get(), L"Color", win::Variant(static_cast<long>(fontColor)).get());
    if (SUCCEEDED(hr)) hr = Call(selection.get(), L"TypeText", {win::Variant(text).get()});
    if (SUCCEEDED(hr)) hr = Call(selection.get(), L"MoveRight");
    return hr;
}

}  // namespace

HRESULT InsertIntoWordObject(IDispatch* word, const std::wstring& path, const std::wstring& text,
                             const std::wstring& fontName, double fontSize, COLORREF fontColor) {
    return word ? InsertAtSelection(word, path, text, fontName, fontSize, fontColor) : E_POINTER;
}

bool WordInstalled() {
    // Read access is enough, and all a standard user gets below HKEY_LOCAL_MACHINE. A 32-bit
    // Office registers in the 32-bit view of the registry: look in both.
    for (const REGSAM view : {KEY_WOW64_64KEY, KEY_WOW64_32KEY}) {
        win::RegKey key;
        if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, kWordAppPathKey, 0, KEY_READ | view, key.put()) != ERROR_SUCCESS)
            continue;
        wchar_t buffer[1024] = {};  // 2048 bytes; the last character stays NUL
        DWORD type = 0, bytes = sizeof buffer - sizeof(wchar_t);
        if (::RegQueryValueExW(key.get(), L"Path", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &bytes) ==
                ERROR_SUCCESS &&
            (type == REG_SZ || type == REG_EXPAND_SZ) && buffer[0] != L'\0')
            return true;
    }
    return false;
}

HRESULT StartWordWithBlankDocument(win::ComPtr<IDispatch>& word) {
    word = automation::Create(L"Word.Application");
    if (!word) return E_FAIL;
    win::ComPtr<IDispatch> documents;
    HRESULT hr = automation::GetObject(word.get(), L"Documents", DISPATCH_PROPERTYGET, documents);
    if (FAILED(hr)) return hr;
    const win::Variant blankDocument(0L);
    hr = automation::Call(documents.get(), L"Add", {automation::Missing(), automation::Missing(), blankDocument.get()});
    if (FAILED(hr)) return hr;
    return automation::Put(word.get(), L"Visible", win::Variant(true).get());
}

void InsertIntoWord(const std::wstring& path, const std::wstring& text, const std::wstring& fontName,
                    double fontSize, COLORREF fontColor) {
    if (!WordInstalled()) {
        ShowMessage(Tx(TextId::WordMissing), MB_OK);
        return;
    }
    win::ComApartment apartment;

    // A running Word takes the picture into its active document as it stands.
    win::ComPtr<IDispatch> word = automation::GetRunning(L"Word.Application");
    if (!word && FAILED(StartWordWithBlankDocument(word))) return;
    InsertAtSelection(word.get(), path, text, fontName, fontSize, fontColor);
}

void InsertCaptureIntoWord(const std::wstring& savedFile) {
    constexpr wchar_t kFont[] = L"Arial";
    constexpr double kFontSize = 10;
    if (!savedFile.empty()) {
        InsertIntoWord(savedFile, L"", kFont, kFontSize, RGB(0, 0, 0));
        return;
    }
    // Without the file output Word gets a temporary bitmap that lives only while it reads it.
    const std::wstring temp = App().DataFolder + kTempBmp;
    ::DeleteFileW(temp.c_str());
    const win::Canvas* canvas = App().CapturedPic;
    if (canvas) canvas->GetPicture().SaveBmp(temp);
    InsertIntoWord(temp, L"", kFont, kFontSize, RGB(0, 0, 0));
    ::DeleteFileW(temp.c_str());
}

}  // namespace velkaro
