// The preview editor's delivery column: the picture on the canvas saved under a chosen name or
// in the output folder, copied, put into Word, mailed, opened with the default application or
// dragged out as a file; and the picture files the editor opens.
#pragma once

#include <windows.h>
#include <oaidl.h>

#include <functional>
#include <optional>
#include <string>

#include "output/save.h"
#include "win/canvas.h"
#include "win/com.h"

namespace velkaro {

// A picture file for the canvas (Open, Insert).
struct EditorPicture {
    win::Picture picture;   // empty when the file is no picture it can read
    bool tooLarge = false;  // its declared size is beyond what the editor holds: not decoded
};
EditorPicture LoadEditorPicture(const std::wstring& path);
// The decoder LoadEditorPicture hands a file to once its declared size fits.
using PictureDecoder = std::function<win::Picture(const std::wstring& path)>;
void SetPictureDecoderForTesting(PictureDecoder decoder);  // null: GDI+

class EditorDelivery {
public:
    // `canvas` is the editor's picture. The save routine writes the capture's canvas: before
    // every save `handPictureToCapture` puts the editor's picture there.
    EditorDelivery(win::Canvas& canvas, std::function<void()> handPictureToCapture)
        : canvas_(canvas), handPictureToCapture_(std::move(handPictureToCapture)) {}

    // "Bilddatei speichern unter...": true when the file was written.
    bool SaveAs(HWND owner);
    // "Bild Datei öffnen": the chosen file's picture, nothing when the dialog was cancelled.
    // The dialog keeps its file name and filter from one use to the next.
    std::optional<EditorPicture> AskForPicture(HWND owner);
    void SaveToOutputFolder();
    void CopyToClipboard(HWND owner);
    void InsertIntoWord();
    void Mail(HWND owner);
    void OpenWithDefaultApplication();
    // The drag box: writes the picture to the data folder as `name` in the format at
    // `formatIndex` and drags that file out; `window` is minimized meanwhile when the settings
    // say so.
    void DragOut(HWND window, const std::wstring& name, int formatIndex);
    // The Word instance of this editor goes with it.
    void ReleaseWord() { word_.reset(); }

private:
    win::Picture Image() const { return canvas_.GetImage(); }
    void HandPicture() {
        if (handPictureToCapture_) handPictureToCapture_();
    }
    // True when the file was written; a failure is reported in the editor's words.
    static bool Saved(const SaveResult& result);

    win::Canvas& canvas_;
    std::function<void()> handPictureToCapture_;
    win::ComPtr<IDispatch> word_;
};

}  // namespace velkaro
