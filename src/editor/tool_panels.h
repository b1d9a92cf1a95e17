// The editor's colour palette and its three option panels (line width, fill type, brush shape).
// Each panel paints itself, applies its hit rule to presses and reports the choice; the editor
// window owns the values and wraps changes in the tool's preview redraw.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>

#include "win/dpi_scale.h"
#include "win/handles.h"
#include "win/picture.h"
#include "win/window.h"

namespace velkaro {

struct PanelArgs {
    HWND parent = nullptr;
    int x = 0, y = 0;  // pixels in the parent
    UINT id = 0;
};

// Panel sizes in pixels at `dpi`.
SIZE PaletteSize(int dpi);
SIZE LineWidthPanelSize(int dpi);
SIZE FillTypePanelSize(int dpi);
SIZE BrushPanelSize(int dpi);

// A panel paints the same for the screen and for a print of its client area.
class PanelWindow : public win::Window {
public:
    // Heard by screen readers as a group named after what it sets.
    bool DescribeAccessible(win::AccessibleFacts& facts) const override;

protected:
    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;
    bool OnEraseBackground(HDC) override { return true; }
    // The panel's size at `dpi`; it takes it when the editor window's DPI changes.
    virtual SIZE SizeAt(int dpi) const = 0;
    void OnParentDpiChanged(int dpi) override;
};

// `PicColors`: the foreground and fill swatches and the 26 palette colours.
class PalettePanel : public PanelWindow {
public:
    bool Create(const PanelArgs& args);
    void SetColours(COLORREF fore, COLORREF fill);
    COLORREF Fore() const { return fore_; }
    COLORREF Fill() const { return fill_; }

    // A press on palette swatch `index` with `button` (win::MouseButton).
    std::function<void(int index, int button)> SwatchPressed;
    // A double-click on the foreground (true) or the fill swatch (false).
    std::function<void(bool fore)> SwatchDoubleClicked;

protected:
    SIZE SizeAt(int dpi) const override { return PaletteSize(dpi); }
    bool OnPaint(HDC dc) override;
    bool OnMouseDown(int button, int shift, int x, int y) override;
    bool OnDoubleClick(int button, int shift, int x, int y) override;

private:
    COLORREF fore_ = RGB(0, 0, 0), fill_ = RGB(255, 255, 255);
};

// `fraOptDot`: eight dots of the pen widths 1 to 8; the chosen one white and framed.
class LineWidthPanel : public PanelWindow {
public:
    bool Create(const PanelArgs& args);
    int Value() const { return value_; }
    void SetValue(int dotSize);
    std::function<void(int dotSize)> Changed;  // after a press chose a dot

protected:
    SIZE SizeAt(int dpi) const override { return LineWidthPanelSize(dpi); }
    bool OnPaint(HDC dc) override;
    bool OnMouseDown(int button, int shift, int x, int y) override;

private:
    int value_ = 4;
};

// `fraOptFill`: outline only, fill and outline, fill only; the chosen sample bordered white.
class FillTypePanel : public PanelWindow {
public:
    bool Create(const PanelArgs& args);
    int Value() const { return value_; }
    void SetValue(int fillType);
    std::function<void(int fillType)> Changed;

protected:
    SIZE SizeAt(int dpi) const override { return FillTypePanelSize(dpi); }
    bool OnPaint(HDC dc) override;
    bool OnMouseDown(int button, int shift, int x, int y) override;

private:
    int value_ = 0;
};

// `fraBrush`: the ten brush shapes in five rows of two, the chosen one framed.
class BrushPanel : public PanelWindow {
public:
    bool Create(const PanelArgs& args);
    int Value() const { return value_; }
    void SetValue(int shape);
    std::function<void(int shape)> Changed;
    // The top-left corner of shape image `i` in the panel, pixels at `dpi`.
    static POINT ImageCorner(int i, int dpi = win::kDefaultDpi);

protected:
    SIZE SizeAt(int dpi) const override { return BrushPanelSize(dpi); }
    void OnParentDpiChanged(int dpi) override;
    bool OnPaint(HDC dc) override;
    bool OnMouseDown(int button, int shift, int x, int y) override;

private:
    void LoadImages(int dpi);

    int value_ = 0;
    win::Picture images_[10];
};

// The system's colour dialog (not preset from a swatch; it remembers its own last colour and
// custom colours). Nothing when the user cancels. Tests answer in its place.
std::optional<COLORREF> ChooseEditorColour(HWND owner);
void SetColourDialogForTesting(std::function<std::optional<COLORREF>(HWND owner)> dialog);


}  // namespace velkaro
