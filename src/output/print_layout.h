// Where a printed picture goes on the page: centred, as large as fits inside the margins, but
// never larger than at its own resolution, and which orientation suits it. Portable: printer
// pixels in, printer pixels out, so every page and picture is tested without a printer.
#pragma once

namespace velkaro {

// A page as the printer describes it, in its own pixels.
struct PrintPage {
    long width = 0, height = 0;        // the whole sheet
    long offsetX = 0, offsetY = 0;     // where the printable area starts (the drawing origin)
    long printableWidth = 0, printableHeight = 0;
    int dpiX = 0, dpiY = 0;
};

struct PrintPicture {
    long width = 0, height = 0;  // pixels
    double dpiX = 96, dpiY = 96;  // its resolution: 100 % is width / dpiX inches wide
};

// A rectangle in printer pixels from the printable area's corner, where the picture is drawn.
struct PrintPlacement {
    long left = 0, top = 0, width = 0, height = 0;
    bool operator==(const PrintPlacement&) const = default;
};

// The margin kept free on every side of the sheet, at least: 10 mm, or what the printer
// cannot print on when that is more.
inline constexpr double kPrintMarginInches = 10 / 25.4;

PrintPlacement PlaceOnPage(const PrintPage& page, const PrintPicture& picture);

// True when a picture wider than high prints better across the sheet.
inline bool PrintsLandscape(const PrintPicture& picture) {
    return picture.width / picture.dpiX > picture.height / picture.dpiY;
}

}  // namespace velkaro
