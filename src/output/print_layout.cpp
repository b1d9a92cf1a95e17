// The printed picture's place: the box inside the margins, the scale that fits the picture
// into it (at most its natural size), and the picture centred on the sheet.
#include "output/print_layout.h"

#include <algorithm>
#include <cmath>

namespace velkaro {

PrintPlacement PlaceOnPage(const PrintPage& page, const PrintPicture& picture) {
    if (page.width <= 0 || page.height <= 0 || picture.width <= 0 || picture.height <= 0 || page.dpiX <= 0 ||
        page.dpiY <= 0)
        return {};
    // The same margin on opposite sides, so the picture is centred on the sheet: 10 mm, or
    // what the printer cannot print on when that is more.
    const double marginX = std::max({kPrintMarginInches * page.dpiX, static_cast<double>(page.offsetX),
                                     static_cast<double>(page.width - page.offsetX - page.printableWidth)});
    const double marginY = std::max({kPrintMarginInches * page.dpiY, static_cast<double>(page.offsetY),
                                     static_cast<double>(page.height - page.offsetY - page.printableHeight)});
    const double freeW = page.width - 2 * marginX, freeH = page.height - 2 * marginY;
    if (freeW < 1 || freeH < 1) return {};
    // Its natural size on this printer, shrunk to fit when it is larger.
    const double naturalW = picture.width / picture.dpiX * page.dpiX;
    const double naturalH = picture.height / picture.dpiY * page.dpiY;
    const double scale = std::min({1.0, freeW / naturalW, freeH / naturalH});
    const long w = std::max(1L, std::lround(naturalW * scale)), h = std::max(1L, std::lround(naturalH * scale));
    const long x = std::lround((page.width - w) / 2.0), y = std::lround((page.height - h) / 2.0);
    return {x - page.offsetX, y - page.offsetY, w, h};
}

}  // namespace velkaro
