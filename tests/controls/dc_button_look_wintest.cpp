// What the image button draws: distinct state looks, transparent mask colour, opacity, the
// picture rules, repaints after property changes, and no handle left behind.
#include "button_fixture.h"


#include <cstdlib>
#include "win/handles.h"

namespace {

using namespace buttontest;
using velkaro::dcButton;
using velkaro::button::Look;

constexpr COLORREF kContent = 0x00BA9EA0;
constexpr COLORREF kTitleBlue = 0x00FF0000;
constexpr COLORREF kMagenta = RGB(255, 0, 255);
constexpr COLORREF kGreen = RGB(0, 200, 0);
constexpr COLORREF kRed = RGB(220, 0, 0);
constexpr COLORREF kYellow = RGB(250, 220, 0);

// For each case, a fresh checkbox button is driven by real mouse input through six looks: Normal,
// Hot, Pressed, CheckedHot, Checked and Disabled. Each look is snapshotted, and every pair of
// snapshots must differ.
TEST_F(ButtonTest, EveryStateLooksDifferent) {
    // style is the button style number passed to Make. When picture is set, a 16-pixel two-colour
    // picture is drawn with its mask colour enabled.
    struct Case {
        int style;
        COLORREF back;
        const wchar_t* caption;
        bool picture;
    } cases[] = {
        {3, kContent, L"", true},         // content button: picture only
        {3, kTitleBlue, L"X", false},     // title-bar button
        {6, velkaro::kButtonFaceColor, L"Später", false},
        {3, kContent, L"Datei", true},
        {0, velkaro::kButtonFaceColor, L"Klassisch", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.style << " back " << std::hex << c.back);
        auto b = Make({.x = 20, .y = 20, .width = 80, .height = 40, .caption = c.caption, .style = c.style,
                       .backColor = c.back, .checkBox = true});
        if (c.picture) {
            b->SetPictureNormal(TwoColorPicture(16, kMagenta, kGreen));
            b->SetUseMaskColor(true);
        }
        // The white fore colour is chosen by the back colour, not the style, so only the title-bar
        // case gets it.
        if (c.back == kTitleBlue) b->SetForeColor(RGB(255, 255, 255));
        Settle();
        std::vector<std::pair<Look, Pixels>> shots;
        // shoot waits up to 1500 ms for CurrentLook to reach the expected look before recording
        // it. ASSERT_EQ inside the lambda only returns from the lambda, so a mismatch is reported
        // but the loop carries on.
        auto shoot = [&](Look expected) {
            // Leaving is reported by the system's leave tracking, which may take a moment.
            PumpFor([&] { return b->CurrentLook() == expected; }, 1500);
            ASSERT_EQ(b->CurrentLook(), expected);
            shots.emplace_back(expected, Snapshot(b->hwnd()));
        };
        shoot(Look::Normal);
        // What the user sees on the screen is what the button paints.
        EXPECT_TRUE(Snapshot(b->hwnd(), true) == shots.back().second);
        MoveTo(Center(*b));
        shoot(Look::Hot);
        // The left button goes down while the pointer is over the button, giving Pressed.
        // Releasing it toggles the checkbox, so the pointer still over it yields CheckedHot.
        Press(MOUSEEVENTF_LEFTDOWN);
        shoot(Look::Pressed);
        Press(MOUSEEVENTF_LEFTUP);
        shoot(Look::CheckedHot);
        // Moving the pointer away ends the hot state and leaves only the checked one.
        MoveTo({4, 4});
        shoot(Look::Checked);
        // The button is unchecked before it is disabled, so Disabled is reached from an unchecked
        // button.
        b->SetValue(false);
        b->SetEnabled(false);
        shoot(Look::Disabled);
        // Six shots give fifteen pairs. A failure names the two looks by their enum values.
        for (size_t i = 0; i < shots.size(); ++i)
            for (size_t j = i + 1; j < shots.size(); ++j)
                EXPECT_FALSE(shots[i].second == shots[j].second)
                    << "looks " << static_cast<int>(shots[i].first) << " and " << static_cast<int>(shots[j].first);
        // The top-middle and bottom-left pixels of the Normal shot must be exactly the back
        // colour, so no border or face is painted there.
        if (c.style == 3) {
            // The flat style shows nothing but its background at rest.
            const Pixels& normal = shots[0].second;
            EXPECT_EQ(normal.At(normal.width / 2, 0), c.back);
            EXPECT_EQ(normal.At(0, normal.height - 1), c.back);
        }
        // The pointer is parked away so the next case's button does not start out hot.
        MoveTo({4, 4});
    }
}

// The picture has 256 pixels: 192 magenta and an 8x8 green block. The button is 40x40, so 1600
// pixels in total.
TEST_F(ButtonTest, MaskColourIsNotDrawnAndOpacityBlends) {
    auto b = Make({.x = 20, .y = 20, .width = 40, .height = 40, .style = 3, .backColor = kContent});
    b->SetPictureNormal(TwoColorPicture(16, kMagenta, kGreen));
    b->SetMaskColor(kMagenta);

    Pixels px = Snapshot(b->hwnd());
    EXPECT_EQ(px.CountOf(kMagenta), 16 * 16 - 8 * 8);  // without the mask everything shows
    EXPECT_EQ(px.CountOf(kGreen), 8 * 8);

    // With the mask on, the 192 magenta pixels are skipped. 1600 - 64 = 1536 pixels then show the
    // back colour.
    b->SetUseMaskColor(true);
    px = Snapshot(b->hwnd());
    EXPECT_EQ(px.CountOf(kMagenta), 0);
    EXPECT_EQ(px.CountOf(kGreen), 8 * 8);
    EXPECT_EQ(px.CountOf(kContent), 40 * 40 - 8 * 8);

    // At 50 percent opacity no picture pixel keeps its own colour. Each is mixed with the back
    // colour using Blend with weight 127, and a tolerance of 2 per channel allows for rounding.
    b->SetPictureOpacity(50);
    px = Snapshot(b->hwnd());
    EXPECT_EQ(px.CountOf(kGreen), 0);
    EXPECT_EQ(px.CountOf(kMagenta), 0);
    // (20,20) is taken to lie inside the green block of the picture.
    const COLORREF mid = px.At(20, 20);
    const COLORREF expected = velkaro::button::Blend(kContent, kGreen, 127);
    EXPECT_NEAR(GetRValue(mid), GetRValue(expected), 2);
    EXPECT_NEAR(GetGValue(mid), GetGValue(expected), 2);
    EXPECT_NEAR(GetBValue(mid), GetBValue(expected), 2);
    // Opacity only touches picture pixels that are drawn. Masked pixels still show the exact back
    // colour, so the count stays 1536.
    EXPECT_EQ(px.CountOf(kContent), 40 * 40 - 8 * 8);  // the masked part is still untouched

    // Opacity is restored first so that the greyed look is judged on its own.
    b->SetPictureOpacity(100);
    b->SetEnabled(false);  // disabled pictures are greyed
    px = Snapshot(b->hwnd());
    EXPECT_EQ(px.CountOf(kGreen), 0);
    const COLORREF grey = px.At(20, 20);
    EXPECT_NE(grey, kContent);
    // Pure green differs by 200 between its red and green channels. A greyed pixel must bring them
    // within 40 of each other.
    EXPECT_LT(std::abs(GetRValue(grey) - GetGValue(grey)), 40);
}

// All three pictures are solid colours, so a colour count shows which picture is drawn and at what
// size.
TEST_F(ButtonTest, PictureRules) {
    auto b = Make({.x = 20, .y = 20, .width = 60, .height = 60, .style = 3, .backColor = kContent, .checkBox = true});
    const win::Picture normal = TwoColorPicture(16, kGreen, kGreen);
    const win::Picture sameSize = TwoColorPicture(16, kYellow, kYellow);
    const win::Picture bigger = TwoColorPicture(24, kRed, kRed);

    // Without a normal picture, hot and down become the normal picture.
    b->SetPictureHot(normal);
    // Setting hot with no normal picture stores the picture as the normal one and leaves hot
    // empty.
    EXPECT_EQ(b->PictureNormal().Handle(), normal.Handle());
    EXPECT_TRUE(b->PictureHot().Empty());
    // An empty picture clears the normal one, so the same promotion rule is then checked for the
    // down picture.
    b->SetPictureNormal({});
    b->SetPictureDown(normal);
    EXPECT_EQ(b->PictureNormal().Handle(), normal.Handle());
    EXPECT_TRUE(b->PictureDown().Empty());

    // Same size: the size class stays; a different size switches to custom at the normal size.
    b->SetPictureHot(sameSize);
    // A hot picture the same size as the normal one keeps size class 0.
    EXPECT_EQ(b->PictureSize(), 0);
    // A 24-pixel down picture differs from the 16-pixel normal one. This switches to class 5 with
    // the width and height fixed at the normal picture's 16.
    b->SetPictureDown(bigger);
    EXPECT_EQ(b->PictureSize(), 5);
    EXPECT_EQ(b->PictureSizeW(), 16);
    EXPECT_EQ(b->PictureSizeH(), 16);

    // Each state shows its picture, all at the normal picture's size.
    EXPECT_EQ(Snapshot(b->hwnd()).CountOf(kGreen), 256);
    MoveTo(Center(*b));
    EXPECT_TRUE(PumpFor([&] { return b->CurrentLook() == Look::Hot; }));
    EXPECT_EQ(Snapshot(b->hwnd()).CountOf(kYellow), 256);
    Press(MOUSEEVENTF_LEFTDOWN);
    // The 24-pixel red picture is drawn at 16x16, giving 256 pixels rather than 576.
    EXPECT_EQ(Snapshot(b->hwnd()).CountOf(kRed), 256);
    Press(MOUSEEVENTF_LEFTUP);
    MoveTo({4, 4});
    // This is an ASSERT because the next checks depend on the button being checked with the
    // pointer away.
    ASSERT_TRUE(PumpFor([&] { return b->CurrentLook() == Look::Checked; }));
    EXPECT_EQ(Snapshot(b->hwnd()).CountOf(kRed), 256);  // checked shows the down picture

    // Without a down picture the checked look falls back to the normal picture.
    b->SetPictureDown({});
    EXPECT_EQ(Snapshot(b->hwnd()).CountOf(kGreen), 256);

    // A size class scales the picture.
    b->SetPictureSize(3);
    // Class 3 draws the 16-pixel picture at 32x32, giving 1024 green pixels.
    EXPECT_EQ(Snapshot(b->hwnd()).CountOf(kGreen), 32 * 32);

    // Clearing the normal picture clears all three.
    b->SetPictureHot(sameSize);
    b->SetPictureDown(sameSize);
    // Hot and down are both set before normal is cleared, so this proves that clearing normal
    // drops the other two as well.
    b->SetPictureNormal({});
    EXPECT_TRUE(b->PictureHot().Empty());
    EXPECT_TRUE(b->PictureDown().Empty());
    const Pixels px = Snapshot(b->hwnd());
    EXPECT_EQ(px.CountOf(kGreen) + px.CountOf(kYellow), 0);
}

// The changes are cumulative and applied in order. Each one must alter the real screen compared
// with the state the previous change left, so reordering them can make one invisible.
TEST_F(ButtonTest, PropertyChangesRepaintTheScreen) {
    auto b = Make({.x = 20, .y = 20, .width = 90, .height = 36, .caption = L"Eins", .style = 3, .backColor = kContent});
    Settle();
    struct Change {
        const char* name;
        // apply captures b by reference and runs only inside the loop below.
        std::function<void()> apply;
    } changes[] = {
        {"Caption", [&] { b->SetCaption(L"Zwei"); }},
        {"BackColor", [&] { b->SetBackColor(kTitleBlue); }},
        {"ForeColor", [&] { b->SetForeColor(RGB(255, 255, 0)); }},
        {"Font", [&] { b->SetFontBold(true); }},
        {"FontName", [&] { b->SetFontName(L"Liberation Serif"); }},
        {"FontItalic", [&] { b->SetFontItalic(true); }},
        {"FontUnderline", [&] { b->SetFontUnderline(true); }},
        {"FontStrikethru", [&] { b->SetFontStrikethru(true); }},
        {"PictureNormal", [&] { b->SetPictureNormal(TwoColorPicture(16, kGreen, kRed)); }},
        // Class 5 with one side still 0 draws the picture's own size; the other side makes it custom.
        {"PictureSizeW", [&] { b->SetPictureSizeH(16), b->SetPictureSize(5), b->SetPictureSizeW(28); }},
        {"PictureSizeH", [&] { b->SetPictureSizeH(28); }},
        {"Value", [&] { b->SetCheckBoxMode(true), b->SetValue(true); }},
        {"ColorScheme", [&] { b->SetColorScheme(velkaro::ColorScheme::System); }},
        {"ButtonStyle", [&] { b->SetButtonStyle(6); }},
        {"ButtonShape", [&] { b->SetButtonShape(velkaro::ButtonShape::Rectangle); }},
        {"OverrideColor", [&] { b->OverrideColor(RGB(255, 128, 0)); }},
        {"SpecialEffect", [&] { b->SetSpecialEffect(velkaro::SpecialEffect::Shadowed); }},
        {"Enabled", [&] { b->SetEnabled(false); }},
    };
    // screen reads the desktop pixels under the button's client area rather than asking the button
    // to paint. Only a real invalidation followed by a repaint can change the result.
    auto screen = [&] {
        POINT o{0, 0};
        ::ClientToScreen(b->hwnd(), &o);
        Pixels p;
        p.width = 90, p.height = 36;
        // GetDC(nullptr) gives the whole-screen DC, which must be released after the 90x36 read.
        HDC dc = ::GetDC(nullptr);
        for (int y = 0; y < 36; ++y)
            for (int x = 0; x < 90; ++x) p.data.push_back(::GetPixel(dc, o.x + x, o.y + y));
        ::ReleaseDC(nullptr, dc);
        return p;
    };
    Pixels before = screen();
    for (const Change& c : changes) {
        c.apply();
        Settle(80);  // no explicit redraw: the setter must invalidate
        const Pixels after = screen();
        // before moves forward after every check, so each change is compared only with its
        // predecessor.
        EXPECT_FALSE(after == before) << c.name;
        before = after;
    }
    // The setters keep what they were given.
    const velkaro::ButtonFont& font = b->Font();
    EXPECT_EQ(font.name, L"Liberation Serif");
    EXPECT_TRUE(font.italic && font.underline && font.strikethru);
    LOGFONTW drawn{};
    // GetObjectW reads back the LOGFONT of the GDI font the button actually uses. This checks that
    // the setters reached the created font, not just the stored ButtonFont.
    ASSERT_TRUE(::GetObjectW(b->FontHandle(), sizeof drawn, &drawn));
    EXPECT_STREQ(drawn.lfFaceName, L"Liberation Serif");
    EXPECT_TRUE(drawn.lfItalic && drawn.lfUnderline && drawn.lfStrikeOut);
    EXPECT_EQ(b->ButtonShape(), velkaro::ButtonShape::Rectangle);
    EXPECT_EQ(b->PictureSize(), 5);
    EXPECT_EQ(b->PictureSizeW(), 28);
    EXPECT_EQ(b->PictureSizeH(), 28);
    // After the rejected negative width, the width stays at 28.
    b->SetPictureSizeW(-1);
    EXPECT_EQ(b->PictureSizeW(), 28) << "a negative size is ignored";
    EXPECT_EQ(b->ColorScheme(), velkaro::ColorScheme::Custom) << "OverrideColor chose the custom scheme";
    // The Custom scheme chosen by OverrideColor can be replaced by setting a scheme explicitly.
    b->SetColorScheme(velkaro::ColorScheme::FromBackColor);
    EXPECT_EQ(b->ColorScheme(), velkaro::ColorScheme::FromBackColor);
}

// For each alignment, the bounding box of the green pixels is found. It must be exactly 16x16, so
// the picture is neither scaled nor clipped, and it must lie wholly in the required half.
TEST_F(ButtonTest, PictureAlignmentPlacesThePictureAroundTheCaption) {
    using velkaro::PictureAlign;
    auto b = Make({.x = 20, .y = 20, .width = 120, .height = 70, .caption = L"Datei", .style = 3, .backColor = kContent});
    b->SetPictureNormal(TwoColorPicture(16, kGreen, kGreen));
    struct Case {
        PictureAlign align;
        bool leftHalf, rightHalf, topHalf, bottomHalf;  // where the picture must lie entirely
    } cases[] = {
        {PictureAlign::Left, true, false, false, false},
        {PictureAlign::Right, false, true, false, false},
        {PictureAlign::Top, false, false, true, false},
        {PictureAlign::Bottom, false, false, false, true},
    };
    for (const Case& c : cases) {
        b->SetPictureAlignment(c.align);
        const Pixels px = Snapshot(b->hwnd());
        // The bounds start out of range so the first green pixel sets them. With no green at all,
        // the width check below fails.
        int minX = px.width, maxX = -1, minY = px.height, maxY = -1;
        for (int y = 0; y < px.height; ++y)
            for (int x = 0; x < px.width; ++x)
                if (px.At(x, y) == kGreen) {
                    minX = std::min(minX, x), maxX = std::max(maxX, x);
                    minY = std::min(minY, y), maxY = std::max(maxY, y);
                }
        SCOPED_TRACE(testing::Message() << "alignment " << static_cast<int>(c.align));
        // For this 120x70 button the halves split at x = 60 and y = 35.
        ASSERT_EQ(maxX - minX + 1, 16);
        ASSERT_EQ(maxY - minY + 1, 16);
        EXPECT_TRUE(!c.leftHalf || maxX < px.width / 2) << maxX;
        EXPECT_TRUE(!c.rightHalf || minX >= px.width / 2) << minX;
        EXPECT_TRUE(!c.topHalf || maxY < px.height / 2) << maxY;
        EXPECT_TRUE(!c.bottomHalf || minY >= px.height / 2) << minY;
    }
}

// A button with two pictures, a mask, opacity, a font, a tooltip and a checked, disabled state is
// created and destroyed 1001 times. GDI and USER handle counts must then match the counts taken
// after the first run.
TEST_F(ButtonTest, ThousandButtonsLeaveNoHandles) {
    using win::HandleKind;
    int tips = 0;
    auto once = [&](bool hover) {
        // The button lives on the lambda's stack. Its destructor must free everything it created
        // when each call ends.
        dcButton b;
        b.Create({.parent = host.hwnd(), .x = 20, .y = 20, .width = 64, .height = 40, .caption = L"&Datei",
                  .style = 3, .backColor = kContent, .checkBox = true, .toolTip = L"Automatisch als Datei speichern"});
        b.SetPictureNormal(TwoColorPicture(16, kMagenta, kGreen));
        b.SetPictureHot(TwoColorPicture(24, kMagenta, kRed));
        b.SetUseMaskColor(true);
        b.SetPictureOpacity(70);
        b.SetFontSize(10);
        b.SetValue(true);
        ::UpdateWindow(b.hwnd());
        if (hover) {  // the tooltip comes with the pointer
            const POINT c = Center(b);
            // x alternates by one pixel between successive hovers, so two hovers in a row never
            // target the same point.
            MoveTo({c.x + tips % 2, c.y});
            if (PumpFor([&] { return FindToolTip(host.hwnd()) != nullptr; })) ++tips;
        }
        b.SetEnabled(false);
        ::UpdateWindow(b.hwnd());
    };
    // The warm-up run hovers too and counts toward tips.
    once(true);  // first-use system objects (classes, common controls) are not leaks
    win::DoEvents();
    const long gdi = win::LiveHandles(HandleKind::Gdi), user = win::LiveHandles(HandleKind::User);
    const DWORD sysGdi = ::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS);
    const DWORD sysUser = ::GetGuiResources(::GetCurrentProcess(), GR_USEROBJECTS);
    for (int i = 0; i < 1000; ++i) {
        // Every tenth iteration hovers, which gives 100 tooltips. Together with the warm-up that
        // makes the 101 checked below.
        once(i % 10 == 0);
        // Queued messages are pumped every 50 iterations and once more after the loop, before
        // counting.
        if (i % 50 == 0) win::DoEvents();
    }
    win::DoEvents();
    EXPECT_EQ(win::LiveHandles(HandleKind::Gdi), gdi);
    EXPECT_EQ(win::LiveHandles(HandleKind::User), user);
    // Wine answers 0 here; on Windows the system's own count must not grow with the loop.
    if (sysGdi != 0) {
        // The system-wide count may drift by up to 10 handles, but it may not grow with the 1000
        // iterations.
        EXPECT_LE(::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS), sysGdi + 10);
    }
    if (sysUser != 0) {
        EXPECT_LE(::GetGuiResources(::GetCurrentProcess(), GR_USEROBJECTS), sysUser + 10);
    }
    EXPECT_EQ(tips, 101);
    // Once the last button is gone, no tooltip window may remain on the host.
    EXPECT_EQ(FindToolTip(host.hwnd()), nullptr);
}

}  // namespace
