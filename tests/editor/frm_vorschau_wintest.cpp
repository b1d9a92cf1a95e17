// The preview editor in-process: the picture and its size label, the undo ring on the canvas,
// the size handle under the real mouse, the window's minimum size and scroll bars, the close
// question and what each answer does, the stored position and text settings, the delivery
// buttons, the shadow slider and the file list of a drag-out.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>
#include <shellapi.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/app_fixture.h"
#include "base/messages.h"
#include "e2e/e2e_support.h"
#include "editor/editor_delivery.h"
#include "editor/editor_layout.h"
#include "editor/frm_vorschau.h"
#include "editor/mod_general.h"
#include "editor/selection_tools.h"
#include "editor/tool_factory.h"
#include "editor/tool_index.h"
#include "output/hand_over.h"
#include "output/naming.h"
#include "text/text.h"
#include "win/file_dialog.h"
#include "win/file_drag.h"
#include "win/picture_cache.h"
#include "win/timer.h"
#include "win/units.h"

namespace velkaro {
namespace {

using e2e::FilesIn;
using e2e::FreshFolder;
using e2e::PatternPicture;
using uitest::MouseButton;
using uitest::Pump;
using uitest::PumpUntil;
using uitest::TextOf;

uint32_t Rgb(COLORREF c) { return e2e::ToRgbWord(c); }

// A name or path for a failure message (its ASCII characters).
std::string Narrow(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text) out += c < 128 ? static_cast<char>(c) : '?';
    return out;
}

std::vector<uint32_t> CanvasPixels(const win::Canvas& canvas) {
    const uint32_t* bits = canvas.Bits();
    std::vector<uint32_t> out(bits, bits + static_cast<size_t>(canvas.PixelWidth()) * canvas.PixelHeight());
    for (auto& p : out) p &= 0xFFFFFF;
    return out;
}


class EditorTest : public test::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        data_ = FreshFolder(L"velkaro_editor_data");
        out_ = FreshFolder(L"velkaro_editor_out");
        AppState& a = App();
        a.DataFolder = data_;
        a.OutputFolder = out_;
        a.FileFormat = L"JPG";
        a.JpegQuality = 100;
        a.FileBaseName = L"Bild";
        a.UseNumbering = true;
        a.NumberZeros = 2;
        a.FileNumber = 1;
        ASSERT_TRUE(captured_.Create({}));
        captured_.SetScaleMode(win::kScalePixels);
        a.CapturedPic = &captured_;
        SetMessageSink([this](const std::wstring& text, UINT flags, const std::wstring& title) {
            messages_.push_back({text, flags, title});
            return answer_;
        });
        win::SetFileDialogForTesting([this](HWND, win::FileDialog& d) {
            dialogs_.push_back(d);
            if (dialogAnswers_.empty()) return false;
            d.fileName = dialogAnswers_.front().first;
            d.filterIndex = dialogAnswers_.front().second;
            dialogAnswers_.erase(dialogAnswers_.begin());
            return true;
        });
    }
    void TearDown() override {
        if (FrmVorschau* e = VorschauIfLoaded()) {
            answer_ = IDNO;
            e->Unload();
        }
        Pump(50);
        SetMessageSink(nullptr);
        win::SetFileDialogForTesting(nullptr);
        win::SetFileDragForTesting(nullptr);
        SetHandOversForTesting({});
        SetEditorToolFactory(nullptr);
        StoreTest::TearDown();
    }

    // A capture run waiting for the editor: records whether each answer delivers, and makes a
    // delivered picture the capture, at its size, as the run does.
    FrmVorschau::Answer RunWaiting() {
        return [this](std::optional<win::Picture> deliver) {
            answers_.push_back(deliver.has_value());
            if (!deliver) return;
            captured_.SetAutoSize(true);
            captured_.SetPicture(std::move(*deliver));
            captured_.SetAutoSize(false);
        };
    }

    FrmVorschau& Open(int width, int height) {
        FrmVorschau& e = Vorschau();
        e.Set_Picture(PatternPicture(width, height));
        e.ShowEditor();
        Pump(50);
        return e;
    }

    struct Message {
        std::wstring text;
        UINT flags;
        std::wstring title;
    };
    win::Canvas captured_;
    std::wstring data_, out_;
    std::vector<Message> messages_;
    int answer_ = IDOK;
    std::vector<win::FileDialog> dialogs_;
    std::vector<std::pair<std::wstring, int>> dialogAnswers_;
    std::vector<bool> answers_;  // of the waiting run: true for "deliver"
};

// --- picture, label, undo ring, layout --------------------------------------------------------------

TEST_F(EditorTest, PictureLabelAndTheUndoRing) {
    FrmVorschau& e = Open(640, 480);
    win::Canvas& canvas = e.picPaint();
    EXPECT_EQ(TextOf(e.LSize), L"Breite/Höhe: 640 X 480 Pixel");
    EXPECT_EQ(CanvasPixels(canvas), e2e::PatternPixels(640, 480).data);
    EXPECT_FALSE(e.Modified());
    EXPECT_FALSE(e.optTools[kActionUndo].Enabled());
    EXPECT_FALSE(e.optTools[kActionRedo].Enabled());

    // Eleven steps, each a red line in its own row.
    for (int i = 0; i < 11; ++i) {
        canvas.Line(20, 20 + i * 8, 400, 20 + i * 8, RGB(255, 0, 0));
        e.SetImageBuffer();
    }
    EXPECT_TRUE(e.Modified());
    int undos = 0;
    while (e.optTools[kActionUndo].Enabled() && undos < 20) {
        e.Undo();
        ++undos;
    }
    EXPECT_EQ(undos, 10);
    EXPECT_TRUE(e.Modified());  // undo does not make the picture clean
    // Back at the first step: its line stays, the other ten are gone.
    EXPECT_EQ(canvas.Point(100, 20), RGB(255, 0, 0));
    for (int i = 1; i < 11; ++i) EXPECT_EQ(canvas.Point(100, 20 + i * 8), e2e::PatternColour(100, 20 + i * 8)) << i;
    EXPECT_EQ(e.CurrentTool(), kToolSelect);

    // Redo twice, then a new step: redo is gone.
    e.Redo();
    e.Redo();
    EXPECT_EQ(canvas.Point(100, 36), RGB(255, 0, 0));
    EXPECT_TRUE(e.optTools[kActionRedo].Enabled());
    canvas.Line(20, 300, 400, 300, RGB(0, 0, 255));
    e.SetImageBuffer();
    EXPECT_FALSE(e.optTools[kActionRedo].Enabled());
    e.Undo();
    EXPECT_EQ(canvas.Point(100, 300), e2e::PatternColour(100, 300));
    EXPECT_EQ(canvas.Point(100, 44), e2e::PatternColour(100, 44));  // the dropped steps stay dropped
}

TEST_F(EditorTest, SizeHandleUnderTheMouseThenUndo) {
    FrmVorschau& e = Open(300, 200);
    ::SetWindowPos(e.hwnd(), HWND_TOPMOST, 40, 40, 0, 0, SWP_NOSIZE);
    Pump(100);
    RECT r{};
    ::GetWindowRect(e.picPaintResize[2].hwnd(), &r);
    const POINT start{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    uitest::Drag(start, {start.x + 40, start.y + 32});
    win::Canvas& canvas = e.picPaint();
    ASSERT_TRUE(PumpUntil([&] { return e.optTools[kActionUndo].Enabled(); }, 5000));
    EXPECT_EQ(canvas.PixelWidth(), 340);
    EXPECT_EQ(canvas.PixelHeight(), 232);
    EXPECT_EQ(TextOf(e.LSize), L"Breite/Höhe: 340 X 232 Pixel");
    EXPECT_EQ(canvas.Point(320, 100), RGB(255, 255, 255));  // the new area is white
    EXPECT_EQ(canvas.Point(150, 100), e2e::PatternColour(150, 100));
    // The handles sit on the new edges.
    RECT c{}, h{};
    ::GetWindowRect(canvas.hwnd(), &c);
    ::GetWindowRect(e.picPaintResize[0].hwnd(), &h);
    EXPECT_EQ(h.left, c.right);

    e.Undo();
    EXPECT_EQ(canvas.PixelWidth(), 300);
    EXPECT_EQ(canvas.PixelHeight(), 200);
    EXPECT_EQ(CanvasPixels(canvas), e2e::PatternPixels(300, 200).data);
    EXPECT_EQ(TextOf(e.LSize), L"Breite/Höhe: 300 X 200 Pixel");
}

TEST_F(EditorTest, MinimumSizeAndScrollBarsReachTheWholeCanvas) {
    FrmVorschau& e = Open(320, 240);
    EXPECT_FALSE(::IsWindowVisible(e.vscPaint));
    EXPECT_FALSE(::IsWindowVisible(e.hscPaint));

    ::SetWindowPos(e.hwnd(), nullptr, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER);
    Pump(50);
    RECT w = e.WindowRect();
    EXPECT_EQ(win::PixelsToTwipsX(w.right - w.left), 10800);
    EXPECT_EQ(win::PixelsToTwipsY(w.bottom - w.top), 9150);

    e.Set_Picture(PatternPicture(1600, 1200));
    Pump(50);
    ASSERT_TRUE(::IsWindowVisible(e.vscPaint));
    ASSERT_TRUE(::IsWindowVisible(e.hscPaint));
    EXPECT_TRUE(::IsWindowVisible(e.fraScroll));
    // At the end of both bars the canvas's far corner lies inside the viewport, and the right
    // edge's handle with it.
    ::SendMessageW(e.hwnd(), WM_HSCROLL, SB_BOTTOM, reinterpret_cast<LPARAM>(e.hscPaint));
    ::SendMessageW(e.hwnd(), WM_VSCROLL, SB_BOTTOM, reinterpret_cast<LPARAM>(e.vscPaint));
    RECT view{}, handle{}, whole{};
    ::GetWindowRect(e.PicScroll.hwnd(), &view);
    ::GetWindowRect(e.picPaintResize[0].hwnd(), &handle);
    ::GetWindowRect(e.picPaint().hwnd(), &whole);
    EXPECT_LE(handle.right, view.right);
    EXPECT_LE(whole.bottom, view.bottom);
    EXPECT_LT(whole.top, view.top);
    EXPECT_LT(whole.left, view.left);
    // Back at the start the canvas's corner is the viewport's.
    ::SendMessageW(e.hwnd(), WM_HSCROLL, SB_TOP, reinterpret_cast<LPARAM>(e.hscPaint));
    ::SendMessageW(e.hwnd(), WM_VSCROLL, SB_TOP, reinterpret_cast<LPARAM>(e.vscPaint));
    RECT canvas{};
    ::GetWindowRect(e.picPaint().hwnd(), &canvas);
    EXPECT_EQ(canvas.left, view.left);
    EXPECT_EQ(canvas.top, view.top);
}

// --- closing --------------------------------------------------------------------------------------

TEST_F(EditorTest, CloseQuestionAndEachAnswer) {
    struct Case {
        const char* name;
        int answer;
        std::wstring savePath;  // what the save box gives; empty: it is cancelled
        bool closes;
        bool saved;
    } cases[] = {{"Ja, saved", IDYES, out_ + L"\\closed", true, true},
                 {"Ja, save box cancelled", IDYES, L"", false, false},
                 {"Ja, the save fails", IDYES, out_ + L"\\fehlt\\closed", false, false},
                 {"Nein", IDNO, L"", true, false},
                 {"Abbrechen", IDCANCEL, L"", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrmVorschau& e = Open(64, 48);
        e.picPaint().Line(5, 5, 40, 40, RGB(0, 0, 255));
        e.SetImageBuffer();
        std::ofstream(std::filesystem::path(data_ + L"\\temp.jpg")) << "x";
        answers_.clear();
        e.AnswerTo(RunWaiting());
        messages_.clear();
        dialogAnswers_.clear();
        if (!c.savePath.empty()) dialogAnswers_.push_back({c.savePath, 1});
        answer_ = c.answer;
        ::SendMessageW(e.hwnd(), WM_CLOSE, 0, 0);
        const bool failing = c.savePath.find(L"fehlt") != std::wstring::npos;
        ASSERT_EQ(messages_.size(), failing ? 2u : 1u);
        EXPECT_EQ(messages_[0].text, L"Änderungen speichern?");
        EXPECT_EQ(messages_[0].flags, static_cast<UINT>(MB_YESNOCANCEL | MB_ICONQUESTION));
        EXPECT_EQ(messages_[0].title, L"Velkaro");
        if (failing) {
            EXPECT_EQ(messages_[1].flags, static_cast<UINT>(MB_OK | MB_ICONERROR));  // why it failed
        }
        EXPECT_EQ(VorschauIfLoaded() == nullptr, c.closes);
        if (!c.closes) {
            EXPECT_TRUE(e.Modified()) << "what was not saved still counts as changed";
        }
        EXPECT_EQ(e2e::FileExists(out_ + L"\\closed.jpg"), c.saved);
        // Whatever the answer: settings written, temporary files gone. The waiting capture goes
        // on only when the editor closed; while it stays, a later OK delivers.
        EXPECT_EQ(answers_.empty(), !c.closes);
        if (c.closes) {
            EXPECT_THAT(answers_, testing::ElementsAre(false)) << "closed without OK: nothing to deliver";
        }
        EXPECT_TRUE(Stored(L"WindowPos", L"PreviewTop"));
        EXPECT_TRUE(FilesIn(data_).empty());
        if (!c.closes) {
            e.btnOK_Click();
            EXPECT_THAT(answers_, testing::ElementsAre(true));
            EXPECT_EQ(VorschauIfLoaded(), nullptr);
            EXPECT_EQ(CanvasPixels(captured_)[static_cast<size_t>(20) * 64 + 20], Rgb(RGB(0, 0, 255)));
        }
        ::DeleteFileW((out_ + L"\\closed.jpg").c_str());
        Pump(20);
    }
    // Unchanged: no question.
    messages_.clear();
    FrmVorschau& e = Open(64, 48);
    EXPECT_TRUE(e.Unload());
    EXPECT_TRUE(messages_.empty());
}

TEST_F(EditorTest, PositionAndTextSettingsSurviveCloseAndReopen) {
    // First start: centred on the screen.
    {
        FrmVorschau& e = Open(64, 48);
        const RECT r = e.WindowRect();
        EXPECT_NEAR(win::PixelsToTwipsX(r.left), (win::PixelsToTwipsX(::GetSystemMetrics(SM_CXSCREEN)) - 12105) / 2, 15);
        EXPECT_NEAR(win::PixelsToTwipsY(r.top), (win::PixelsToTwipsY(::GetSystemMetrics(SM_CYSCREEN)) - 9750) / 2, 15);
        ::SetWindowPos(e.hwnd(), nullptr, 200, 150, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        SaveSetting(L"Preview", L"FontSize", L"9.75");
        SaveSetting(L"Preview", L"FontBold", L"True");
        SaveSetting(L"Preview", L"ForeColor", L"255");
        e.ShowEditor();  // activation reads them
        EXPECT_EQ(e.ForeColor(), RGB(255, 0, 0));
        EXPECT_TRUE(e.Unload());
    }
    EXPECT_EQ(GetSetting(L"WindowPos", L"PreviewLeft"), L"3000");
    EXPECT_EQ(GetSetting(L"WindowPos", L"PreviewTop"), L"2250");
    EXPECT_EQ(GetSetting(L"Preview", L"FontSize"), L"10");
    EXPECT_EQ(GetSetting(L"Preview", L"FontBold"), L"True");
    EXPECT_EQ(GetSetting(L"Preview", L"FontItalic"), L"False");
    EXPECT_EQ(GetSetting(L"Preview", L"ForeColor"), L"255");
    EXPECT_EQ(GetSetting(L"Preview", L"FillColor"), L"16777215");
    EXPECT_EQ(GetSetting(L"Preview", L"Font"), L"Arial");
    Pump(20);
    FrmVorschau& again = Open(64, 48);
    const RECT r = again.WindowRect();
    EXPECT_EQ(r.left, 200);
    EXPECT_EQ(r.top, 150);
    EXPECT_EQ(again.picPaint().Font().size, 10.0);
}

// --- delivery ---------------------------------------------------------------------------------------

TEST_F(EditorTest, DeliveryButtonsHandOnTheCanvasImage) {
    FrmVorschau& e = Open(64, 48);
    e.picPaint().Line(8, 8, 40, 30, RGB(255, 0, 0), win::LineKind::BoxFilled);
    e.SetImageBuffer();
    const std::vector<uint32_t> shown = CanvasPixels(e.picPaint());

    // Clipboard: the canvas as a bitmap, as a PNG file and as a V5 DIB.
    e.bClipboard_Click();
    ASSERT_TRUE(::OpenClipboard(nullptr));
    HBITMAP clip = static_cast<HBITMAP>(::GetClipboardData(CF_BITMAP));
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(e2e::PixelsOf(clip, 64, 48).data, shown);
    const std::vector<uint8_t> png = e2e::ClipboardBytes(::RegisterClipboardFormatW(L"PNG"));
    EXPECT_EQ(e2e::DecodeBytes(png.data(), png.size()).data, shown);
    EXPECT_EQ(e2e::PixelsOfDibV5(e2e::ClipboardBytes(CF_DIBV5)).data, shown);
    ::CloseClipboard();

    // Output folder: the automatic name and format.
    e.bDatei_Click();
    EXPECT_THAT(FilesIn(out_), testing::ElementsAre(L"Bild01.jpg"));
    const e2e::Pixels saved = e2e::DecodeFile(out_ + L"\\Bild01.jpg");
    EXPECT_GE(e2e::Psnr(saved, e2e::Pixels{64, 48, shown}), 40.0);
    EXPECT_TRUE(e.Modified());
    // The same with PNG as the format: the next name, the canvas exactly.
    App().FileFormat = L"PNG";
    e.bDatei_Click();
    EXPECT_EQ(e2e::DecodeFile(out_ + L"\\Bild02.png").data, shown);

    // Save with the BMP filter and a name without extension: a BMP file of that name + ".bmp".
    dialogAnswers_.push_back({out_ + L"\\gespeichert", 2});
    e.btnSave_Click();
    ASSERT_EQ(dialogs_.size(), 1u);
    EXPECT_TRUE(dialogs_[0].save);
    EXPECT_EQ(dialogs_[0].filter, L"JPG (*.JPG)|*.JPG|BMP (*.BMP)|*.BMP|PNG (*.PNG)|*.PNG");
    std::ifstream bmp(std::filesystem::path(out_ + L"\\gespeichert.bmp"), std::ios::binary);
    char magic[2] = {};
    bmp.read(magic, 2);
    EXPECT_EQ(std::string(magic, 2), "BM");
    EXPECT_EQ(e2e::DecodeFile(out_ + L"\\gespeichert.bmp").data, shown);
    EXPECT_FALSE(e.Modified());
    // With the JPG filter: JPEG bytes.
    dialogAnswers_.push_back({out_ + L"\\zwei", 1});
    e.btnSave_Click();
    std::ifstream jpg(std::filesystem::path(out_ + L"\\zwei.jpg"), std::ios::binary);
    unsigned char soi[2] = {};
    jpg.read(reinterpret_cast<char*>(soi), 2);
    EXPECT_EQ(soi[0], 0xFF);
    EXPECT_EQ(soi[1], 0xD8);
    // With the PNG filter: a PNG file of the canvas, exactly.
    dialogAnswers_.push_back({out_ + L"\\drei", 3});
    e.btnSave_Click();
    std::ifstream pngFile(std::filesystem::path(out_ + L"\\drei.png"), std::ios::binary);
    char signature[4] = {};
    pngFile.read(signature, 4);
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");
    EXPECT_EQ(e2e::DecodeFile(out_ + L"\\drei.png").data, shown);
    // Save cancelled: nothing written, the modified state kept.
    e.picPaint().Line(0, 0, 10, 10, RGB(0, 255, 0));
    e.SetImageBuffer();
    e.btnSave_Click();
    EXPECT_TRUE(e.Modified());
    EXPECT_EQ(FilesIn(out_).size(), 5u);

    // Word that cannot be reached: the message, and the temporary bitmap is gone again.
    messages_.clear();
    e.bWord_Click();
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].text, L"Word ist nicht installiert!");
    EXPECT_FALSE(e2e::FileExists(data_ + L"\\temp.bmp"));

    // OK: the canvas becomes the capture and delivery is allowed.
    e.AnswerTo(RunWaiting());
    e.btnOK_Click();
    EXPECT_THAT(answers_, testing::ElementsAre(true));
    EXPECT_EQ(VorschauIfLoaded(), nullptr);
    EXPECT_EQ(captured_.PixelWidth(), 64);
    EXPECT_EQ(CanvasPixels(captured_)[0], Rgb(RGB(0, 255, 0)));

    // Opened with nobody waiting (from the menu): OK makes the canvas the capture all the same.
    Pump(20);
    Open(32, 16).btnOK_Click();
    EXPECT_EQ(VorschauIfLoaded(), nullptr);
    EXPECT_EQ(captured_.PixelWidth(), 32);
    EXPECT_EQ(CanvasPixels(captured_), e2e::PatternPixels(32, 16).data);
}

TEST_F(EditorTest, OpenAsksFirstLoadsNothingOnCancelAndKeepsThePictureOnABadFile) {
    FrmVorschau& e = Open(64, 48);
    e.picPaint().Line(0, 0, 20, 20, RGB(255, 0, 0));
    e.SetImageBuffer();
    const std::vector<uint32_t> drawn = CanvasPixels(e.picPaint());

    // Unsaved changes: the question first; Cancel keeps everything and shows no open box.
    answer_ = IDCANCEL;
    e.btnOpen_Click();
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].text, L"Änderungen speichern?");
    EXPECT_TRUE(dialogs_.empty());
    // No: the open box; cancelled, nothing is loaded.
    answer_ = IDNO;
    e.btnOpen_Click();
    ASSERT_EQ(dialogs_.size(), 1u);
    EXPECT_EQ(dialogs_[0].title, L"Datei öffnen");
    EXPECT_EQ(CanvasPixels(e.picPaint()), drawn);
    EXPECT_TRUE(e.Modified());
    // A file that is no picture: message 3, canvas, ring and modified state kept.
    const std::wstring bad = data_ + L"\\kaputt.jpg";
    std::ofstream(std::filesystem::path(bad)) << "kein Bild";
    dialogAnswers_.push_back({bad, 1});
    messages_.clear();
    e.btnOpen_Click();
    ASSERT_EQ(messages_.size(), 2u);
    EXPECT_EQ(messages_[1].text, ErrorText(3, L""));
    EXPECT_EQ(messages_[1].flags, static_cast<UINT>(MB_OK | MB_ICONERROR));
    EXPECT_EQ(CanvasPixels(e.picPaint()), drawn);
    EXPECT_TRUE(e.Modified());
    EXPECT_TRUE(e.optTools[kActionUndo].Enabled());
    // A good file: loaded, clean, one slot.
    const std::wstring good = out_ + L"\\gut.bmp";
    ASSERT_TRUE(PatternPicture(32, 16).SaveBmp(good));
    dialogAnswers_.push_back({good, 2});
    e.btnOpen_Click();
    EXPECT_EQ(e.picPaint().PixelWidth(), 32);
    EXPECT_EQ(CanvasPixels(e.picPaint()), e2e::PatternPixels(32, 16).data);
    EXPECT_FALSE(e.Modified());
    EXPECT_FALSE(e.optTools[kActionUndo].Enabled());
    EXPECT_EQ(TextOf(e.LSize), L"Breite/Höhe: 32 X 16 Pixel");
}

// The shadow is computed from undo slot 0: 12 pixels more each way, the picture at the top left,
// a shadow of the slider's strength below and right of it; a second move replaces the first.
TEST_F(EditorTest, ShadowSliderWorksFromSlotZero) {
    FrmVorschau& e = Open(64, 48);
    win::Canvas& canvas = e.picPaint();
    e.sldShadowInt_Released(0);
    EXPECT_EQ(canvas.PixelWidth(), 76);
    EXPECT_EQ(canvas.PixelHeight(), 60);
    EXPECT_EQ(canvas.Point(10, 10), e2e::PatternColour(10, 10));
    EXPECT_EQ(canvas.Point(66, 30), RGB(255, 255, 255));  // opacity 0: no shadow at all
    EXPECT_TRUE(e.Modified());

    e.sldShadowInt_Released(255);
    const COLORREF full = canvas.Point(64, 30);
    EXPECT_LT(GetRValue(full), 200);  // a dark shadow right of the picture
    e.sldShadowInt_Released(255);     // moved again: the same one shadow, not a darker second
    EXPECT_EQ(canvas.Point(64, 30), full);
    EXPECT_EQ(canvas.PixelWidth(), 76);
    EXPECT_EQ(canvas.Point(10, 10), e2e::PatternColour(10, 10));
}

// A drop target of the test receives one file: DataFolder\Image.jpg, or .bmp with that format.
TEST_F(EditorTest, DragOutOffersTheFileList) {
    FrmVorschau& e = Open(64, 48);
    std::vector<std::wstring> dropped;
    win::SetFileDragForTesting([&](IDataObject* data, IDropSource* source, DWORD allowed, DWORD* effect) {
        EXPECT_EQ(allowed, static_cast<DWORD>(DROPEFFECT_COPY));
        EXPECT_EQ(source->QueryContinueDrag(FALSE, 0), DRAGDROP_S_DROP);
        FORMATETC f{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        STGMEDIUM m{};
        if (FAILED(data->GetData(&f, &m))) return E_FAIL;
        HDROP drop = static_cast<HDROP>(m.hGlobal);
        const UINT n = ::DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
        for (UINT i = 0; i < n; ++i) {
            wchar_t path[MAX_PATH] = L"";
            ::DragQueryFileW(drop, i, path, MAX_PATH);
            dropped.push_back(path);
            EXPECT_TRUE(e2e::FileExists(path));
        }
        ::ReleaseStgMedium(&m);
        *effect = DROPEFFECT_COPY;
        return DRAGDROP_S_DROP;
    });
    e.PicDrag_MouseDown(win::kLeftButton);
    ::SendMessageW(e.coFormat, CB_SETCURSEL, 1, 0);
    e.PicDrag_MouseDown(win::kLeftButton);
    ::SendMessageW(e.coFormat, CB_SETCURSEL, 2, 0);
    e.PicDrag_MouseDown(win::kLeftButton);
    EXPECT_THAT(dropped,
                testing::ElementsAre(data_ + L"\\Image.jpg", data_ + L"\\Image.bmp", data_ + L"\\Image.png"));
    EXPECT_EQ(e2e::DecodeFile(data_ + L"\\Image.bmp").data, CanvasPixels(e.picPaint()));
    EXPECT_EQ(e2e::DecodeFile(data_ + L"\\Image.png").data, CanvasPixels(e.picPaint()));
    // The files go when the editor closes.
    EXPECT_TRUE(e.Unload());
    EXPECT_TRUE(FilesIn(data_).empty());
}

// The e-mail, the default application and the drag-out hand on a file only when it was written;
// with a write that fails the editor says so and nothing reaches the mail program, the shell or
// a drop target. Their files live in the data folder: a missing output folder stops only the
// "Datei" button, with the file output's message.
TEST_F(EditorTest, DeliveriesHandOnNothingWhenTheirFileWasNotWritten) {
    FrmVorschau& e = Open(64, 48);
    std::vector<std::wstring> handedOn;
    SetHandOversForTesting({.mail = [&](const std::wstring& path, HWND) { handedOn.push_back(L"mail " + path); },
                            .open = [&](const std::wstring& path) { handedOn.push_back(L"open " + path); }});
    int drags = 0;
    win::SetFileDragForTesting([&](IDataObject*, IDropSource*, DWORD, DWORD* effect) {
        ++drags;
        *effect = DROPEFFECT_COPY;
        return DRAGDROP_S_DROP;
    });
    const std::wstring folderMessage = L"Auf das Verzeichnis " + out_ + L"\\fehlt" +
                                       L" kann nicht zugegriffen werden!Bitte wählen sie unter Ziel ein gültiges "
                                       L"Verzeichnis aus!";
    struct Case {
        const char* name;
        std::function<void()> press;
    } buttons[] = {{"E-Mail", [&] { e.btnEmail_Click(); }},
                   {"Standardanwendung", [&] { e.bAnwendung_Click(); }},
                   {"Drag-out as JPG", [&] { e.PicDrag_MouseDown(win::kLeftButton); }},
                   {"Datei", [&] { e.bDatei_Click(); }}};
    // The output folder is missing.
    App().OutputFolder = out_ + L"\\fehlt";
    messages_.clear();
    buttons[3].press();
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].text, folderMessage);
    messages_.clear();
    for (const Case& c : {buttons[0], buttons[1], buttons[2]}) c.press();
    EXPECT_TRUE(messages_.empty());
    EXPECT_THAT(handedOn, testing::ElementsAre(L"mail " + data_ + L"\\temp.jpg", L"open " + data_ + L"\\tempA.jpg"));
    EXPECT_EQ(drags, 1);
    handedOn.clear();
    drags = 0;
    // The data folder is missing: the write itself fails.
    App().OutputFolder = out_;
    App().DataFolder = data_ + L"\\fehlt";
    for (const Case& c : {buttons[0], buttons[1], buttons[2]}) {
        SCOPED_TRACE(c.name);
        messages_.clear();
        c.press();
        ASSERT_EQ(messages_.size(), 1u);
        EXPECT_EQ(messages_[0].flags, static_cast<UINT>(MB_OK | MB_ICONERROR));
    }
    ::SendMessageW(e.coFormat, CB_SETCURSEL, 1, 0);
    messages_.clear();
    e.PicDrag_MouseDown(win::kLeftButton);  // BMP
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].text, ErrorText(1, L""));
    EXPECT_TRUE(handedOn.empty());
    EXPECT_EQ(drags, 0);

    // Both folders there: each hands on its file, and the file is there when it does.
    App().DataFolder = data_;
    SetHandOversForTesting({.mail = [&](const std::wstring& path, HWND) {
                                EXPECT_TRUE(e2e::FileExists(path));
                                handedOn.push_back(L"mail " + path);
                            },
                            .open = [&](const std::wstring& path) {
                                EXPECT_TRUE(e2e::FileExists(path));
                                handedOn.push_back(L"open " + path);
                            }});
    messages_.clear();
    e.btnEmail_Click();
    e.bAnwendung_Click();
    e.PicDrag_MouseDown(win::kLeftButton);
    EXPECT_TRUE(messages_.empty());
    EXPECT_THAT(handedOn, testing::ElementsAre(L"mail " + data_ + L"\\temp.jpg", L"open " + data_ + L"\\tempA.jpg"));
    EXPECT_EQ(drags, 1);
}

// The drag-out's file is a plain file of the data folder: a name with a path, a device name or
// a character the system refuses is refused before anything is deleted or written.
TEST_F(EditorTest, DragOutFileStaysAPlainFileInTheDataFolder) {
    FrmVorschau& e = Open(64, 48);
    int drags = 0;
    win::SetFileDragForTesting([&](IDataObject*, IDropSource*, DWORD, DWORD* effect) {
        ++drags;
        *effect = DROPEFFECT_COPY;
        return DRAGDROP_S_DROP;
    });
    // A file beside the data folder that a path in the name would reach.
    const std::wstring outName = out_.substr(out_.find_last_of(L'\\') + 1);
    const std::wstring victim = out_ + L"\\opfer.jpg";
    std::ofstream(std::filesystem::path(victim)) << "bleibt";
    for (const std::wstring& name : {L"..\\" + outName + L"\\opfer", L"../" + outName + L"/opfer",
                                     std::wstring(L".."), std::wstring(L"C:opfer"), std::wstring(L"NUL"),
                                     std::wstring(L"Bild."), std::wstring(L"a*b")}) {
        SCOPED_TRACE(Narrow(name));
        ::SetWindowTextW(e.tFileName, name.c_str());
        messages_.clear();
        e.PicDrag_MouseDown(win::kLeftButton);
        ASSERT_EQ(messages_.size(), 1u);
        EXPECT_EQ(messages_[0].text.rfind(L"Der Dateiname ist ungültig.", 0), 0u);
        // It names every kind of refused name, the reserved device names too.
        EXPECT_NE(messages_[0].text.find(L"reservierter Gerätename wie CON, PRN, AUX, NUL"), std::wstring::npos);
    }
    EXPECT_EQ(drags, 0);
    std::ifstream kept{std::filesystem::path(victim)};
    std::string content;
    kept >> content;
    EXPECT_EQ(content, "bleibt");
    EXPECT_TRUE(FilesIn(data_).empty());
    // A plain name goes ahead.
    ::SetWindowTextW(e.tFileName, L"Bild 1");
    e.PicDrag_MouseDown(win::kLeftButton);
    EXPECT_EQ(drags, 1);
    EXPECT_THAT(FilesIn(data_), testing::ElementsAre(L"Bild 1.jpg"));
}

// A picture file whose header declares more than the editor holds is refused at once with the
// German out-of-memory message, by Open and by Insert, before a decoder takes memory for it; the
// canvas, its undo ring and its state stay as they were. A small file of each format still opens.
TEST_F(EditorTest, PictureFilesTheCanvasCannotHoldAreRefusedAtOnce) {
    SetEditorToolFactory(MakeSelectionAndTextTools);
    FrmVorschau& e = Open(64, 48);
    e.picPaint().Line(0, 0, 20, 20, RGB(255, 0, 0));
    e.SetImageBuffer();
    const std::vector<uint32_t> drawn = CanvasPixels(e.picPaint());
    auto write = [&](const wchar_t* name, std::vector<uint8_t> bytes) {
        const std::wstring path = out_ + L"\\" + name;
        std::ofstream f(std::filesystem::path(path), std::ios::binary);
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    };
    auto le32 = [](std::vector<uint8_t>& b, uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    // 70 bytes: file header, a 56-byte info header declaring 30000 x 30000 at 32 bits, no pixels.
    std::vector<uint8_t> bmp{'B', 'M'};
    le32(bmp, 70), le32(bmp, 0), le32(bmp, 70), le32(bmp, 56), le32(bmp, 30000), le32(bmp, 30000);
    bmp.insert(bmp.end(), {1, 0, 32, 0});
    bmp.resize(70, 0);
    // A whole, valid picture one pixel high and wider than the canvas's limit.
    std::vector<uint8_t> wide{'B', 'M'};
    const uint32_t row = 33000 * 3;
    le32(wide, 54 + row), le32(wide, 0), le32(wide, 54), le32(wide, 40), le32(wide, 33000), le32(wide, 1);
    wide.insert(wide.end(), {1, 0, 24, 0});
    le32(wide, 0), le32(wide, row), le32(wide, 2835), le32(wide, 2835), le32(wide, 0), le32(wide, 0);
    wide.resize(54 + row, 0x80);
    const std::wstring files[] = {
        write(L"riesig.bmp", bmp),
        write(L"breit.bmp", wide),
        write(L"riesig.png", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0, 0, 0x9C,
                              0x40, 0, 0, 0, 10, 8, 6, 0, 0, 0}),  // 40000 x 10
        // 16000 x 16000: one colour of that size is a file of under a megabyte, and four copies
        // of it are 4 GB.
        write(L"quadrat.png", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0, 0, 0x3E,
                               0x80, 0, 0, 0x3E, 0x80, 8, 2, 0, 0, 0}),
        write(L"riesig.gif", {'G', 'I', 'F', '8', '9', 'a', 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0x3B}),
        write(L"riesig.jpg", {0xFF, 0xD8, 0xFF, 0xC0, 0, 17, 8, 0xFF, 0xFF, 0xFF, 0xFF, 3, 1, 0x22, 0, 2, 0x11, 1, 3,
                              0x11, 1, 0xFF, 0xD9}),
    };
    const std::wstring refused = L"Nicht genügend Speicher für ein Bild dieser Größe.";
    // Every file that reaches the decoder is counted; it decodes as the editor's own would.
    std::vector<std::wstring> decoded;
    SetPictureDecoderForTesting([&](const std::wstring& path) {
        decoded.push_back(path);
        return win::Picture::Load(path);
    });
    struct DecoderBack {
        ~DecoderBack() { SetPictureDecoderForTesting(nullptr); }
    } decoderBack;
    answer_ = IDNO;  // Open asks about the drawn line first
    for (const std::wstring& file : files) {
        SCOPED_TRACE(Narrow(file));
        for (const bool insert : {false, true}) {
            messages_.clear();
            dialogAnswers_.push_back({file, 1});
            if (insert) e.SelectToolButton(kActionInsertPicture);
            else e.btnOpen_Click();
            EXPECT_THAT(decoded, testing::IsEmpty()) << "the decoder was given the file";
            ASSERT_EQ(messages_.size(), insert ? 1u : 2u) << (insert ? "insert" : "open");
            EXPECT_EQ(messages_.back().text, refused);
            EXPECT_EQ(CanvasPixels(e.picPaint()), drawn);
            EXPECT_TRUE(e.Modified());
            EXPECT_TRUE(e.optTools[kActionUndo].Enabled());
            EXPECT_EQ(TextOf(e.LSize), L"Breite/Höhe: 64 X 48 Pixel");
        }
    }
    // Nothing floats after the refused inserts.
    for (HWND c = ::GetWindow(e.picPaint().hwnd(), GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
        EXPECT_FALSE(::IsWindowVisible(c));
    // A picture of an ordinary size opens.
    const std::wstring good = out_ + L"\\klein.bmp";
    ASSERT_TRUE(PatternPicture(40, 30).SaveBmp(good));
    dialogAnswers_.push_back({good, 2});
    e.btnOpen_Click();
    EXPECT_THAT(decoded, testing::ElementsAre(good));
    EXPECT_EQ(TextOf(e.LSize), L"Breite/Höhe: 40 X 30 Pixel");
    EXPECT_EQ(CanvasPixels(e.picPaint()), e2e::PatternPixels(40, 30).data);
}

// Committed private memory of the process, read from the address space (the process memory
// counters read 0 under Wine).
double PrivateBytes() {
    double bytes = 0;
    MEMORY_BASIC_INFORMATION info{};
    for (const char* p = nullptr; ::VirtualQuery(p, &info, sizeof info) == sizeof info;
         p = static_cast<const char*>(info.BaseAddress) + info.RegionSize) {
        if (info.State == MEM_COMMIT && info.Type == MEM_PRIVATE) bytes += static_cast<double>(info.RegionSize);
        if (info.RegionSize == 0) break;
    }
    return bytes;
}

// What a picture takes while it is open in the editor (its copies) is given back when the editor
// closes.
TEST_F(EditorTest, ClosingTheEditorGivesBackThePicturesMemory) {
    const std::wstring file = out_ + L"\\gross.bmp";
    ASSERT_TRUE(PatternPicture(2400, 1600).SaveBmp(file));
    const double copy = 2400.0 * 1600 * 4;
    Vorschau().ShowEditor();
    Pump(50);
    const double before = PrivateBytes();
    FrmVorschau& e = Vorschau();
    dialogAnswers_.push_back({file, 2});
    e.btnOpen_Click();
    ASSERT_EQ(TextOf(e.LSize), L"Breite/Höhe: 2400 X 1600 Pixel");
    EXPECT_GE(PrivateBytes() - before, copy) << "the measure sees the open picture";
    ASSERT_TRUE(e.Unload());
    // The editor is released on a timer after its window is gone.
    EXPECT_TRUE(PumpUntil([&] { return PrivateBytes() - before < copy / 2; }, 3000))
        << (PrivateBytes() - before) / copy << " copies still held";
}

// A canvas size whose bitmap cannot be made (here beyond the canvas's limit, dragged with the
// size handle) is refused with the editor's message: the canvas, its label and the undo ring
// stay as they were.
TEST_F(EditorTest, ACanvasSizeThatCannotBeMadeChangesNothing) {
    FrmVorschau& e = Open(300, 200);
    EditorPanel& corner = e.picPaintResize[2];
    messages_.clear();
    corner.MouseDown(win::kLeftButton, 0, 2, 2);
    corner.MouseMove(win::kLeftButton, 0, 2 + 100000, 2 + 10);
    corner.MouseMove(win::kLeftButton, 0, 2 + 200000, 2 + 20);
    corner.MouseUp(win::kLeftButton, 0, 2 + 200000, 2 + 20);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].text, L"Nicht genügend Speicher für ein Bild dieser Größe.");
    EXPECT_EQ(messages_[0].flags, static_cast<UINT>(MB_OK | MB_ICONERROR));
    EXPECT_EQ(e.picPaint().PixelWidth(), 300);
    EXPECT_EQ(e.picPaint().PixelHeight(), 200);
    EXPECT_EQ(TextOf(e.LSize), L"Breite/Höhe: 300 X 200 Pixel");
    EXPECT_FALSE(e.optTools[kActionUndo].Enabled());
    EXPECT_FALSE(e.Modified());
    EXPECT_EQ(CanvasPixels(e.picPaint()), e2e::PatternPixels(300, 200).data);
}

// Opening, drawing, undoing and closing again leaves no GDI or window object behind.
TEST_F(EditorTest, RepeatedUseLeavesNoHandles) {
    auto use = [this] {
        FrmVorschau& e = Open(200, 150);
        e.picPaint().Line(10, 10, 100, 100, RGB(255, 0, 0));
        e.SetImageBuffer();
        e.sldShadowInt_Released(128);
        e.Undo();
        e.bClipboard_Click();
        answer_ = IDNO;
        EXPECT_TRUE(e.Unload());
        Pump(30);  // the closed editor is released from the message loop
    };
    use();
    const long gdi = win::LiveHandles(win::HandleKind::Gdi), user = win::LiveHandles(win::HandleKind::User);
    for (int i = 0; i < 3; ++i) use();
    EXPECT_EQ(win::LiveHandles(win::HandleKind::Gdi), gdi);
    EXPECT_EQ(win::LiveHandles(win::HandleKind::User), user);
}

// As the program runs: the picture cache owned for the whole session, the editor opened by the
// capture run's preview step and closed with "Abbrechen", fifty times. The first opening
// decodes the window's pictures; every later one shows those same pictures and leaves the
// GDI and window objects where the first left them. Destroying the cache frees its pictures.
TEST_F(EditorTest, FiftyOpeningsWithThePictureCacheLeaveNoHandlesAndTheCacheFreesItsPictures) {
    SetEditorToolFactory(MakeEditorTools);
    HBITMAP firstPen = nullptr;
    auto openAndCancel = [&] {
        FrmVorschau& e = Vorschau();
        e.AnswerTo(RunWaiting());
        e.Set_Picture(PatternPicture(320, 240));
        e.ShowEditor();
        Pump(5);
        const HBITMAP pen = e.optTools[kToolPen].PictureNormal().Handle();
        if (!firstPen) firstPen = pen;
        EXPECT_EQ(pen, firstPen);
        e.btnCancel_Click();
        EXPECT_TRUE(PumpUntil([] { return VorschauIfLoaded() == nullptr; }, 5000));
        Pump(30);  // the closed editor is released from the message loop
    };
    // Without a cache first: whatever the tools make once per process exists from here on.
    openAndCancel();
    firstPen = nullptr;
    const long gdiBefore = win::LiveHandles(win::HandleKind::Gdi);
    {
        win::PictureCache cache;
        openAndCancel();
        const long gdi = win::LiveHandles(win::HandleKind::Gdi), user = win::LiveHandles(win::HandleKind::User);
        const size_t kept = cache.Count();
        // The tool bar's, the delivery column's and the brush panel's pictures, and only they stay.
        EXPECT_EQ(kept, static_cast<size_t>(kEditorToolCount + editor::kDeliveryButtons + 10));
        EXPECT_EQ(gdi - gdiBefore, static_cast<long>(kept));
        EXPECT_LE(cache.Bytes(), 8u << 20);
        for (int i = 1; i < 50; ++i) openAndCancel();
        EXPECT_EQ(win::LiveHandles(win::HandleKind::Gdi), gdi);
        EXPECT_EQ(win::LiveHandles(win::HandleKind::User), user);
        EXPECT_EQ(cache.Count(), kept);
    }
    EXPECT_EQ(win::LiveHandles(win::HandleKind::Gdi), gdiBefore);
    EXPECT_EQ(answers_, std::vector<bool>(51, false));  // "Abbrechen" delivers nothing
}

// --- the tool seam and the tool bar -----------------------------------------------------------------

// A tool that writes down what reaches it.
class RecordingTool : public EditorTool {
public:
    explicit RecordingTool(std::string& log) : log_(log) {}
    void OnMouseDown(int button, int, double, double) override { log_.append(1, 'D').append(std::to_string(button)); }
    void OnMouseMove(int, int, double, double) override {
        if (log_.empty() || log_.back() != 'M') log_ += "M";
    }
    void OnMouseUp(int button, int, double, double) override { log_.append(1, 'U').append(std::to_string(button)); }
    void Commit() override { log_ += "C"; }
    void CommitAlways() override { log_ += "A"; }
    void Reset() override { log_ += "R"; }

private:
    std::string& log_;
};

TEST_F(EditorTest, ToolSeamFiltersAndForwardsCanvasInput) {
    std::string pen, others;
    SetEditorToolFactory([&](ToolHost&) {
        EditorTools made;
        made[kToolPen] = std::make_unique<RecordingTool>(pen);
        made[kToolLine] = std::make_unique<RecordingTool>(others);
        return made;
    });
    FrmVorschau& e = Vorschau();
    e.ShowEditor();
    ::SetWindowPos(e.hwnd(), HWND_TOPMOST, 40, 40, 0, 0, SWP_NOSIZE);
    Pump(50);
    RECT c{};
    ::GetWindowRect(e.picPaint().hwnd(), &c);
    auto click = [&](DWORD down, DWORD up, int dx) {
        uitest::MovePointerTo({c.left + 30 + dx, c.top + 30});
        MouseButton(down);
        MouseButton(up);
    };
    // An empty canvas takes no presses, and so the first-press latch stays off.
    click(MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, 0);
    Pump(200);
    EXPECT_EQ(pen, "");

    e.Set_Picture(PatternPicture(200, 150));
    EXPECT_EQ(pen, "R");  // a new picture drops what a tool held open
    pen.clear();
    // Two right clicks: two presses (no double-click); the releases wait for the first left press.
    click(MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP, 10);
    click(MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP, 10);
    ASSERT_TRUE(PumpUntil([&] { return pen.size() >= 4; }, 5000));
    EXPECT_EQ(pen, "D2D2");
    pen.clear();
    click(MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, 40);
    ASSERT_TRUE(PumpUntil([&] { return pen.find("U1") != std::string::npos; }, 5000));
    EXPECT_EQ(pen.substr(0, 2), "D1");

    // A press on another tool's button commits the current tool, then every tool's pending work;
    // the click selects it, alone.
    pen.clear();
    RECT b{};
    ::GetWindowRect(e.optTools[kToolLine].hwnd(), &b);
    uitest::MovePointerTo({(b.left + b.right) / 2, (b.top + b.bottom) / 2});
    MouseButton(MOUSEEVENTF_LEFTDOWN);
    MouseButton(MOUSEEVENTF_LEFTUP);
    ASSERT_TRUE(PumpUntil([&] { return e.optTools[kToolLine].Value(); }, 5000));
    EXPECT_EQ(pen, "CA");
    EXPECT_EQ(others, "RA");
    EXPECT_EQ(e.CurrentTool(), kToolLine);
    for (int i = 0; i < kEditorToolCount; ++i) EXPECT_EQ(e.optTools[i].Value(), i == kToolLine) << i;
    SetEditorToolFactory(nullptr);
}

TEST_F(EditorTest, ToolBarGridAndTooltips) {
    FrmVorschau& e = Open(64, 48);
    const std::pair<int, const wchar_t*> tips[] = {
        {kToolPicker, L"Farbe wählen"}, {kToolPen, L"Malstift (P)"}, {kToolSpecialFill, L"Spezialfüllung/Verwischen"},
        {kToolZoom, L"Zoom in/Klick auf Bild/Zoom Out,CTRL + Klick"}, {kActionUndo, L"Rückgängig (Strg+Z)"},
        {kActionInsertSymbol, L"Symbol einfügen"}, {kToolSelect, L"Auswahl (S)"}, {kToolBrush, L""},
        {kToolRedact, L"Schwärzen (X)"}, {kToolPixelate, L"Verpixeln (B)"}, {kToolHighlighter, L"Textmarker (H)"},
        {kToolNumber, L"Nummerierung (N)"}, {kActionRotate, L"Drehen/Spiegeln"}, {kActionResize, L"Größe ändern"}};
    for (const auto& [index, tip] : tips) EXPECT_EQ(e.optTools[index].ToolTipText(), tip) << index;
    EXPECT_EQ(e.btnOK.ToolTipText(), L"Aufnahme übernehmen (Eingabe)");
    EXPECT_EQ(e.btnCancel.ToolTipText(), L"Schließen und verwerfen (Esc)");
    EXPECT_EQ(e.btnSave.ToolTipText(), L"Bilddatei speichern unter... (Strg+S)");
    EXPECT_EQ(e.btnPrint.ToolTipText(), L"Drucken (Strg+P)");
    EXPECT_EQ(e.bPin.ToolTipText(), L"Anheften");
    // Grid: 0 / 15 in the first row, 18 / 19 in the last, columns 30 and 435 twips.
    auto at = [&](int index) {
        RECT r{};
        ::GetWindowRect(e.optTools[index].hwnd(), &r);
        POINT p{r.left, r.top};
        ::ScreenToClient(e.hwnd(), &p);
        return POINT{win::PixelsToTwipsX(p.x), win::PixelsToTwipsY(p.y)};
    };
    EXPECT_EQ(at(kToolSelect).x, 30);
    EXPECT_EQ(at(kToolSelect).y, 60);
    EXPECT_EQ(at(kToolZoom).x, 435);
    EXPECT_EQ(at(kToolZoom).y, 60);
    EXPECT_EQ(at(kActionRedo).y, 4680);
    EXPECT_EQ(at(kActionCrop).x, 30);
    // The delivery column at its long-standing places, "Anheften" in the room above "Abbrechen"
    // and OK, "Drucken" below them.
    const std::pair<const dcButton*, long> column[] = {
        {&e.btnOpen, 435},   {&e.btnSave, 1065},   {&e.bWord, 1695}, {&e.bClipboard, 2325}, {&e.bDatei, 2955},
        {&e.btnEmail, 3585}, {&e.bAnwendung, 4215}, {&e.bPin, 4845},  {&e.btnCancel, 5505},  {&e.btnOK, 6135},
        {&e.btnPrint, 6765}};
    for (const auto& [button, top] : column) {
        RECT r{};
        ::GetWindowRect(button->hwnd(), &r);
        POINT p{r.left, r.top};
        ::ScreenToClient(e.hwnd(), &p);
        EXPECT_EQ(win::PixelsToTwipsY(p.y), top) << Narrow(button->ToolTipText());
    }
    // The pen is the tool at start.
    EXPECT_TRUE(e.optTools[kToolPen].Value());
    EXPECT_EQ(e.CurrentTool(), kToolPen);

    // In the smallest window the option panels lie under the tool bar's last row and above the
    // bottom bar (the brush's pair is the tallest), and the delivery column ends above it too.
    ::SetWindowPos(e.hwnd(), nullptr, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER);
    Pump(50);
    const RECT client = e.ClientRect();
    const long barTop = editor::LayoutBottomBar({win::PixelsToTwipsX(client.right), win::PixelsToTwipsY(client.bottom)},
                                                win::ScreenDpi() == 96).top;
    auto inWindow = [&](HWND h) {
        RECT r{};
        ::GetWindowRect(h, &r);
        ::MapWindowPoints(nullptr, e.hwnd(), reinterpret_cast<POINT*>(&r), 2);
        return r;
    };
    const LONG lastRow = inWindow(e.optTools[kActionRedo].hwnd()).bottom;
    for (int tool : {kToolBrush, kToolRectangle, kToolPixelate}) {
        SCOPED_TRACE(tool);
        e.SelectToolButton(tool);
        int shown = 0;
        for (HWND panel : {e.fraOptDot.hwnd(), e.fraOptFill.hwnd(), e.fraBrush.hwnd()}) {
            if (!::IsWindowVisible(panel)) continue;
            ++shown;
            const RECT r = inWindow(panel);
            EXPECT_GT(r.top, lastRow);
            EXPECT_LE(win::PixelsToTwipsY(r.bottom), barTop);
        }
        EXPECT_EQ(shown, tool == kToolPixelate ? 1 : 2);
    }
    EXPECT_LE(win::PixelsToTwipsY(inWindow(e.btnPrint.hwnd()).bottom), barTop);
    // The picture's own buttons sit in the bottom bar under the left column, left of the size
    // label, below every option panel.
    const RECT label = inWindow(e.LSize);
    for (int action : {kActionRotate, kActionResize}) {
        SCOPED_TRACE(action);
        const RECT r = inWindow(e.optTools[action].hwnd());
        EXPECT_TRUE(::IsWindowVisible(e.optTools[action].hwnd()));
        EXPECT_GE(win::PixelsToTwipsY(r.top), barTop);
        EXPECT_LE(r.bottom, client.bottom);
        EXPECT_LE(r.right, label.left);
        for (HWND panel : {e.fraOptDot.hwnd(), e.fraOptFill.hwnd(), e.fraBrush.hwnd()})
            EXPECT_GE(r.top, inWindow(panel).bottom);
    }
}

// The error table speaks the program's language: German on a German Windows, and English with
// the English texts mended.
TEST(EditorMessages, ShowErrorTexts) {
    EXPECT_EQ(ErrorText(0, L"Fehlertext"), L"Fehlertext");
    EXPECT_EQ(ErrorText(1, L""), L"Auf den Datenträger kann nicht geschrieben werden.\r\n\r\n"
                                 L"Stellen Sie sicher, dass er nicht voll oder schreibgeschützt ist.");
    EXPECT_EQ(ErrorText(2, L""), L"Die Datei kann nicht gedruckt werden.\r\n\r\nStellen Sie sicher, dass der Drucker bereit ist.");
    EXPECT_EQ(ErrorText(3, L""), L"Die Datei kann nicht geöffnet werden.\r\n\r\n"
                                 L"Die Datei ist möglicherweise beschädigt oder keine gültige Bilddatei.");
    EXPECT_EQ(ErrorText(4, L""), L"Mit dem gewählten Werkzeug kann nicht gezeichnet werden.\r\n\r\n"
                                 L"Eine benötigte Datei fehlt möglicherweise.");
    EXPECT_EQ(ErrorText(5, L"x"), L"");
    SetLanguage(Language::English);
    EXPECT_EQ(ErrorText(1, L""), L"Cannot write to the disk.\r\n\r\nMake sure the disk is not full or write-protected.");
    EXPECT_EQ(ErrorText(2, L""), L"Cannot print the file.\r\n\r\nMake sure the printer is ready.");
    EXPECT_EQ(ErrorText(3, L""), L"Cannot open the file.\r\n\r\nThe file may be corrupt or not a valid picture file.");
    EXPECT_EQ(ErrorText(4, L""), L"Cannot draw with the selected tool.\r\n\r\nA file it needs may be missing.");
    SetLanguage(Language::German);
}

}  // namespace
}  // namespace velkaro
