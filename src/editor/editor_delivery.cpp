#include "editor/editor_delivery.h"

#include <optional>
#include <utility>

#include "base/file_formats.h"
#include "base/messages.h"
#include "base/state.h"
#include "base/system.h"
#include "editor/mod_general.h"
#include "image/picture_header.h"
#include "output/delivery.h"
#include "output/delivery_automation.h"
#include "output/hand_over.h"
#include "output/naming.h"
#include "output/naming_app.h"
#include "text/text.h"
#include "win/file_dialog.h"
#include "win/file_drag.h"
#include "win/handles.h"

namespace velkaro {

namespace {

PictureDecoder& DecoderOverride() {
    static PictureDecoder decoder;
    return decoder;
}

// The dialog of Save and Open: the file name and the filter carry over from one use to the next.
win::FileDialog& SharedDialog() {
    static win::FileDialog dialog;
    return dialog;
}

}  // namespace

void SetPictureDecoderForTesting(PictureDecoder decoder) { DecoderOverride() = std::move(decoder); }

EditorPicture LoadEditorPicture(const std::wstring& path) {
    // The declared size first: a picture the editor cannot hold is refused before the decoder
    // takes memory and time for it.
    win::File file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return {};
    const std::optional<PictureHeader> header = ReadPictureHeader([&](uint64_t offset, void* out, size_t size) {
        LARGE_INTEGER at{};
        at.QuadPart = static_cast<LONGLONG>(offset);
        DWORD read = 0;
        return ::SetFilePointerEx(file.get(), at, nullptr, FILE_BEGIN) &&
               ::ReadFile(file.get(), out, static_cast<DWORD>(size), &read, nullptr) && read == size;
    });
    file.reset();
    if (!header) return {};
    if (!FitsCanvas(header->width, header->height)) return {.tooLarge = true};
    // A bitmap of that size must be possible at all before the file is decoded.
    void* bits = nullptr;
    if (!win::CreateDib(static_cast<int>(header->width), static_cast<int>(header->height), 32, true, &bits))
        return {.tooLarge = true};
    return {.picture = DecoderOverride() ? DecoderOverride()(path) : win::Picture::Load(path)};
}

bool EditorDelivery::Saved(const SaveResult& result) {
    // A missing output folder has been reported by the file output's save itself.
    if (result.status == SaveStatus::Failed) ShowError(0, result.error.empty() ? ErrorText(1, L"") : result.error);
    return result.Written();
}

bool EditorDelivery::SaveAs(HWND owner) {
    win::FileDialog& d = SharedDialog();
    d.save = true;
    d.title.clear();
    d.filter = kSaveDialogFilter;
    if (!win::ShowFileDialog(owner, d)) return false;
    const FileFormatEntry* chosen = FileFormatAt(d.filterIndex - 1);
    const FileFormatEntry& format = chosen ? *chosen : kFileFormats[0];
    std::wstring path = d.fileName;
    // A name typed without extension gets the chosen filter's.
    const size_t slash = path.find_last_of(L"\\/");
    if (path.find(L'.', slash == std::wstring::npos ? 0 : slash + 1) == std::wstring::npos) path += format.extension;
    HandPicture();
    return Saved(SaveFileOutput(path, format.saveCode, App().JpegQuality));
}

std::optional<EditorPicture> EditorDelivery::AskForPicture(HWND owner) {
    win::FileDialog& d = SharedDialog();
    d.save = false;
    d.title = Tx(TextId::EdOpenTitle);
    d.filter = L"JPG(*.jpg)|*.jpg|BMP(*.bmp)|*.bmp|PNG(*.png)|*.png";
    if (!win::ShowFileDialog(owner, d) || d.fileName.empty()) return std::nullopt;
    return LoadEditorPicture(d.fileName);
}

void EditorDelivery::SaveToOutputFolder() {
    const AppState& a = App();
    const std::wstring folder = FolderWithSeparator(a.OutputFolder);
    const FileNameResult name = CreateFilename();
    if (!name.ok()) return;
    HandPicture();
    if (const FileFormatEntry* format = FindFileFormat(a.FileFormat))
        Saved(SaveFileOutput(folder + name.name + format->extension, format->saveCode, a.JpegQuality));
}

void EditorDelivery::CopyToClipboard(HWND owner) { velkaro::CopyToClipboard(Image(), owner); }

void EditorDelivery::InsertIntoWord() {
    const std::wstring temp = App().DataFolder + L"\\temp.bmp";
    if (!Image().SaveBmp(temp)) {
        ShowError(1);
        return;
    }
    win::ComApartment apartment;
    if (!word_) {
        win::ComPtr<IDispatch> word = automation::GetRunning(L"Word.Application");
        // A step of the start that fails shows in the insert below, which then reports Word missing.
        if (!word) StartWordWithBlankDocument(word);
        word_ = word;
    }
    if (FAILED(InsertIntoWordObject(word_.get(), temp, L"", L"Arial", 10, RGB(0, 0, 0)))) {
        word_.reset();
        ShowMessage(Tx(TextId::WordMissing), MB_OK);
    }
    ::DeleteFileW(temp.c_str());
}

void EditorDelivery::Mail(HWND owner) {
    HandPicture();
    const TemporaryJpeg temp = SaveTemporaryJpeg(kMailTempFile);
    if (Saved(temp.result)) MailFile(temp.path, owner, MailRoute::Mapi);
}

void EditorDelivery::OpenWithDefaultApplication() {
    HandPicture();
    const TemporaryJpeg temp = SaveTemporaryJpeg(kOpenTempFile);
    if (Saved(temp.result)) OpenFile(temp.path);
}

void EditorDelivery::DragOut(HWND window, const std::wstring& name, int formatIndex) {
    const AppState& a = App();
    // The file is made in the data folder and nowhere else: a name that is no plain file name
    // is refused before anything is deleted or written.
    if (!IsPlainFileName(name)) {
        ShowError(0, Tx(TextId::EdInvalidName));
        return;
    }
    const FileFormatEntry* chosen = FileFormatAt(formatIndex);
    const FileFormatEntry& format = chosen ? *chosen : kFileFormats[0];
    const std::wstring path = a.DataFolder + L"\\" + name + format.extension;
    if (PathExists(path)) ::DeleteFileW(path.c_str());
    bool written = false;
    if (format.saveCode == kSaveBmp) {
        written = Image().SaveBmp(path);
        if (!written) ShowError(1);
    } else {
        canvas_.SetAutoSize(false);
        canvas_.SetPicture(canvas_.GetImage());
        canvas_.SetAutoSize(true);
        const win::Picture picture = canvas_.GetPicture();
        written = Saved(SaveCapture(path, format.saveCode, a.JpegQuality, &picture));
    }
    if (!written) return;  // nothing to hand on
    const bool hide = a.PreviewHideOnDrag;
    if (hide) ::ShowWindow(window, SW_MINIMIZE);
    win::DragFileOut(path);
    if (hide && ::IsWindow(window)) ::ShowWindow(window, SW_RESTORE);
}

}  // namespace velkaro
