// The pixel shapes of the look, painted off-screen: the Linux program's shapes pixel for pixel at
// 100 %, the same shapes grown at 200 %, and the colours of every state.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/win32/look_canvas.h"
#include "platform/win32/look_paint.h"

namespace look = platform::win32::look;

namespace {

// Magenta, a colour none of the tested shapes uses, so any pixel still this colour was left
// untouched by the painter.
constexpr COLORREF kGround = RGB(255, 0, 255);  // what no shape paints

struct Picture {
  // The whole canvas is filled with the ground before any painting, so classify can tell untouched
  // pixels from painted ones.
  Picture(int width, int height) : canvas(width, height) {
    look::FillSolid(canvas.dc(), {0, 0, width, height}, kGround);
  }
  HDC dc() const { return canvas.dc(); }
  // GetPixel takes logical coordinates, so reads follow the DC's viewport origin while it is
  // moved.
  COLORREF at(int x, int y) const { return GetPixel(canvas.dc(), x, y); }

  // One character a pixel: the given colours by their letter, '.' untouched, ' ' anything else.
  std::vector<std::string> classify(const RECT& area,
                                    const std::vector<std::pair<COLORREF, char>>& letters) const {
    // Rows run top to bottom and columns left to right over the half-open area; with letters
    // {{border, 'o'}}, a border pixel becomes 'o', the ground '.', and a gradient pixel ' '.
    std::vector<std::string> rows;
    for (int y = area.top; y < area.bottom; ++y) {
      std::string row;
      for (int x = area.left; x < area.right; ++x) {
        const COLORREF pixel = at(x, y);
        char letter = pixel == kGround ? '.' : ' ';
        // When colours repeat in letters, the last match wins; the ground shows as '.' only when
        // it is not itself one of the letters.
        for (const auto& [colour, mark] : letters)
          if (pixel == colour) letter = mark;
        row += letter;
      }
      rows.push_back(row);
    }
    return rows;
  }

  look::Canvas canvas;
};

// The picture grown by a whole factor, pixel by pixel.
std::vector<std::string> Grown(const std::vector<std::string>& rows, int factor) {
  // Each character is repeated factor times across and each widened row factor times down, so at
  // factor 2 the row "o." becomes "oo.." twice.
  std::vector<std::string> grown;
  for (const std::string& row : rows) {
    std::string wide;
    for (char c : row)
      wide.append(static_cast<std::size_t>(factor), c);
    for (int i = 0; i < factor; ++i)
      grown.push_back(wide);
  }
  return grown;
}

// The byte channels are promoted to int before subtracting, so a negative difference stays
// negative for std::abs instead of wrapping.
bool Near(COLORREF a, COLORREF b, int tolerance) {
  return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance &&
         std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
         std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

// Formats a colour as (r,g,b) for failure messages; the longest, "(255,255,255)", fits the 16
// characters with its terminator.
std::string Hex(COLORREF c) {
  char text[16];
  std::snprintf(text, sizeof text, "(%d,%d,%d)", GetRValue(c), GetGValue(c), GetBValue(c));
  return text;
}

// The Linux program's shapes (qt/skin_style.cpp, rendered by Qt): 'o' border or ring, 'x' the
// mark, ' ' the gradient inside, '.' outside.
const std::vector<std::string> kTickedCheck = {
    "ooooooooooooo", "o           o", "o        xx o", "o       xxx o", "o      xxx  o",
    "o xx   xx   o", "o xxx xx    o", "o  xxxxx    o", "o  xxxx     o", "o   xx      o",
    "o           o", "o           o", "ooooooooooooo",
};
// The indeterminate mark is a solid block 7 pixels wide in rows 3 to 9, in place of the tick.
const std::vector<std::string> kIndeterminateCheck = {
    "ooooooooooooo", "o           o", "o           o", "o  xxxxxxx  o", "o  xxxxxxx  o",
    "o  xxxxxxx  o", "o  xxxxxxx  o", "o  xxxxxxx  o", "o  xxxxxxx  o", "o  xxxxxxx  o",
    "o           o", "o           o", "ooooooooooooo",
};
// The ring's corners fall outside it, and its dot is 5 pixels wide and 4 high, in rows 5 to 8.
const std::vector<std::string> kTickedRadio = {
    "....ooooo....", "...o     o...", "..o       o..", ".o         o.", "o           o",
    "o   xxxxx   o", "o   xxxxx   o", "o   xxxxx   o", "o   xxxxx   o", ".o         o.",
    "..o       o..", "...o     o...", "....ooooo....",
};

}  // namespace

TEST(LookPaint, CheckBoxAndRadioAreTheLinuxShapesAt100Percent) {
  // Scale(96) is the 100 % case; the other tests use 144 for 150 % and 192 for 200 %.
  const look::Scale scale(96);
  const struct {
    const char* what;
    bool radio;
    look::Indicator state;
    COLORREF border;
    const std::vector<std::string>& shape;
  } cases[] = {
      {"ticked check box", false, {.ticked = true}, look::kCheckBorder, kTickedCheck},
      {"indeterminate check box",
       false,
       {.indeterminate = true},
       look::kCheckBorder,
       kIndeterminateCheck},
      {"disabled ticked check box",
       false,
       {.enabled = false, .ticked = true},
       look::kCheckBorder,
       kTickedCheck},
      {"ticked radio button", true, {.ticked = true}, look::kRadioRing, kTickedRadio},
      {"disabled ticked radio button",
       true,
       {.enabled = false, .ticked = true},
       look::kRadioRing,
       kTickedRadio},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A 15-pixel picture with the indicator at (1, 1) leaves a one-pixel ring of ground around the
    // 13-pixel shape, which the loop below checks stays untouched.
    Picture picture(15, 15);
    if (c.radio) {
      look::PaintRadioButton(picture.dc(), {1, 1}, c.state, scale);
    } else {
      look::PaintCheckBox(picture.dc(), {1, 1}, c.state, scale);
    }
    // Only the border and mark colours get letters, so the disabled cases pass only if they keep
    // the same border and mark colours as the enabled ones.
    EXPECT_EQ(picture.classify({1, 1, 14, 14}, {{c.border, 'o'}, {look::kMark, 'x'}}), c.shape);
    // Nothing outside the 13 pixels.
    for (int i = 0; i < 15; ++i) {
      EXPECT_EQ(picture.at(i, 0), kGround);
      EXPECT_EQ(picture.at(0, i), kGround);
      EXPECT_EQ(picture.at(i, 14), kGround);
      EXPECT_EQ(picture.at(14, i), kGround);
    }
  }
}

TEST(LookPaint, IndicatorInsideFollowsItsState) {
  const look::Scale scale(96);
  // Top and bottom inside rows of the 13-pixel box (rows 1 and 11), as the Linux program
  // paints them, to a level.
  const struct {
    const char* what;
    look::Indicator state;
    COLORREF top, bottom;
  } cases[] = {
      {"normal", {}, RGB(224, 224, 220), RGB(254, 254, 253)},
      {"hot", {.hot = true}, RGB(254, 236, 197), RGB(250, 209, 129)},
      {"pressed", {.pressed = true}, RGB(183, 183, 174), RGB(230, 229, 223)},
      {"disabled", {.enabled = false}, RGB(255, 255, 255), RGB(255, 255, 255)},
  };
  // Column 6 is the middle of the box, where the radio's ring does not reach rows 1 and 11, so
  // check box and radio share the same expected colours.
  for (const auto& c : cases) {
    for (bool radio : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (radio ? " radio" : " check"));
      Picture picture(13, 13);
      if (radio) {
        look::PaintRadioButton(picture.dc(), {0, 0}, c.state, scale);
      } else {
        look::PaintCheckBox(picture.dc(), {0, 0}, c.state, scale);
      }
      // The gradient may differ from the Linux colours by one level per channel, hence the
      // tolerance of 1.
      EXPECT_TRUE(Near(picture.at(6, 1), c.top, 1)) << Hex(picture.at(6, 1));
      EXPECT_TRUE(Near(picture.at(6, 11), c.bottom, 1)) << Hex(picture.at(6, 11));
    }
  }
}

TEST(LookPaint, ShapesGrowWithTheDpi) {
  for (bool radio : {false, true}) {
    SCOPED_TRACE(radio ? "radio" : "check");
    // At 192 dpi each pixel at 100 % should become a 2 × 2 block, so the 26-pixel picture must
    // equal the 13-pixel one grown by 2.
    Picture small(13, 13), large(26, 26);
    const look::Indicator ticked{.ticked = true};
    const COLORREF border = radio ? look::kRadioRing : look::kCheckBorder;
    if (radio) {
      look::PaintRadioButton(small.dc(), {0, 0}, ticked, look::Scale(96));
      look::PaintRadioButton(large.dc(), {0, 0}, ticked, look::Scale(192));
    } else {
      look::PaintCheckBox(small.dc(), {0, 0}, ticked, look::Scale(96));
      look::PaintCheckBox(large.dc(), {0, 0}, ticked, look::Scale(192));
    }
    const std::vector<std::pair<COLORREF, char>> letters = {{border, 'o'}, {look::kMark, 'x'}};
    EXPECT_EQ(large.classify({0, 0, 26, 26}, letters),
              Grown(small.classify({0, 0, 13, 13}, letters), 2));
  }
  // At 150 % the box is 20 pixels a side, framed all round.
  Picture picture(21, 21);
  // With the default state at 150 %, the 20-pixel box puts its frame at column and row 19, leaving
  // column 20 as ground.
  look::PaintCheckBox(picture.dc(), {0, 0}, {}, look::Scale(144));
  EXPECT_EQ(look::IndicatorSize(look::Scale(144)), 20);
  EXPECT_EQ(picture.at(19, 10), look::kCheckBorder);
  EXPECT_EQ(picture.at(10, 19), look::kCheckBorder);
  EXPECT_EQ(picture.at(20, 10), kGround);
}

TEST(LookPaint, ShapesLandWhereTheDcOriginSays) {
  // A DC whose origin is moved, as a parent's WM_PRINT hands one to its children.
  Picture picture(30, 30);
  // Logical (0, 0) now lands on device (10, 7), so the radio painted at (0, 0) should appear at
  // (10, 7).
  SetViewportOrgEx(picture.dc(), 10, 7, nullptr);
  look::PaintRadioButton(picture.dc(), {0, 0}, {.ticked = true}, look::Scale(96));
  // The origin is reset before reading back, so at and classify address device pixels again.
  SetViewportOrgEx(picture.dc(), 0, 0, nullptr);
  EXPECT_EQ(picture.classify({10, 7, 23, 20}, {{look::kRadioRing, 'o'}, {look::kMark, 'x'}}),
            kTickedRadio);
  EXPECT_EQ(picture.at(10, 7), kGround);  // outside the ring: the gradient was clipped there too
}

TEST(LookPaint, PushFaceHasTrimmedCornersAndTheSchemesBorder) {
  const look::Scale scale(96);
  for (int scheme = 1; scheme <= 3; ++scheme) {
    SCOPED_TRACE(scheme);
    const look::Scheme& colours = look::SchemeColours(scheme);
    Picture picture(12, 12);
    // Expected: the outermost ring stays button face, the border runs one pixel in with its four
    // corner pixels also left as face, which trims the corners, and the inside is gradient.
    look::PaintPushFace(picture.dc(), {0, 0, 12, 12}, colours, look::Body::Normal, true, scale);
    EXPECT_EQ(
        picture.classify({0, 0, 12, 12}, {{look::kButtonFace, 'f'}, {colours.buttonBorder, 'b'}}),
        (std::vector<std::string>{"ffffffffffff", "ffbbbbbbbbff", "fb        bf", "fb        bf",
                                  "fb        bf", "fb        bf", "fb        bf", "fb        bf",
                                  "fb        bf", "fb        bf", "ffbbbbbbbbff", "ffffffffffff"}));
  }
  // Scheme 3 as the Linux program paints it: the body's top and bottom rows, by state.
  const look::Scheme& silver = look::SchemeColours(3);
  const struct {
    look::Body body;
    COLORREF top, bottom;
  } bodies[] = {
      {look::Body::Normal, RGB(253, 252, 252), RGB(222, 219, 211)},
      {look::Body::Hot, RGB(254, 253, 249), RGB(236, 221, 176)},
      {look::Body::Pressed, RGB(208, 205, 198), RGB(243, 241, 236)},
      {look::Body::Ticked, RGB(234, 233, 227), RGB(206, 203, 194)},
      {look::Body::Focused, RGB(252, 253, 254), RGB(198, 210, 232)},
  };
  for (const auto& b : bodies) {
    SCOPED_TRACE(static_cast<int>(b.body));
    Picture picture(12, 12);
    // Rows 2 and 9 are the first and last inside rows between the border rows 1 and 10, and column
    // 5 lies clear of the trimmed corners.
    look::PaintPushFace(picture.dc(), {0, 0, 12, 12}, silver, b.body, true, scale);
    EXPECT_TRUE(Near(picture.at(5, 2), b.top, 1)) << Hex(picture.at(5, 2));
    EXPECT_TRUE(Near(picture.at(5, 9), b.bottom, 1)) << Hex(picture.at(5, 9));
  }
  Picture disabled(12, 12);
  // Disabled with the Hot body: the border takes the darkened face, the inside is flat
  // kDisabledBody at rows 5 and 9, and the trimmed corner stays button face, so the disabled look
  // is expected to override hover.
  look::PaintPushFace(disabled.dc(), {0, 0, 12, 12}, silver, look::Body::Hot, false, scale);
  EXPECT_EQ(disabled.at(1, 5), RGB(204, 201, 184));  // button face darkened by 32
  EXPECT_EQ(disabled.at(5, 1), RGB(204, 201, 184));
  EXPECT_EQ(disabled.at(5, 5), look::kDisabledBody);
  EXPECT_EQ(disabled.at(5, 9), look::kDisabledBody);
  EXPECT_EQ(disabled.at(1, 1), look::kButtonFace);
}

TEST(LookPaint, ArrowButtonsOfAnUpDownAreTheLinuxOnes) {
  // The two 16 × 15 arrow buttons of an 18 × 32 up-down, as the Linux program draws them.
  const look::Scale scale(96);
  Picture picture(18, 32);
  const look::Scheme& silver = look::SchemeColours(3);
  // The ground is painted over the whole 18 × 32 area first and the two buttons over it, leaving
  // only the outermost ring in kAttachedUpDown.
  look::PaintUpDownGround(picture.dc(), {0, 0, 18, 32}, silver, true, true, scale);
  look::PaintArrowButton(picture.dc(), {1, 1, 17, 16}, look::Arrow::Up, look::Body::Normal, true,
                         silver, scale);
  look::PaintArrowButton(picture.dc(), {1, 16, 17, 31}, look::Arrow::Down, look::Body::Normal, true,
                         silver, scale);
  // Only the attached, frame and arrow colours get letters, so each body's gradient reads as
  // spaces.
  const auto rows = picture.classify(
      {0, 0, 18, 32}, {{look::kAttachedUpDown, 'a'}, {silver.frame, 'f'}, {silver.arrow, 'x'}});
  EXPECT_EQ(rows[0], "aaaaaaaaaaaaaaaaaa");
  EXPECT_EQ(rows[1], "affffffffffffffffa");
  EXPECT_EQ(rows[2], "af              fa");
  EXPECT_EQ(rows[6], "af              fa");
  EXPECT_EQ(rows[7], "af       x      fa");
  EXPECT_EQ(rows[8], "af      xxx     fa");
  EXPECT_EQ(rows[9], "af     xxxxx    fa");
  EXPECT_EQ(rows[10], "af              fa");
  EXPECT_EQ(rows[15], "affffffffffffffffa");
  // Rows 15 and 16 are the upper button's bottom frame row and the lower button's top one, meeting
  // with no gap.
  EXPECT_EQ(rows[16], "affffffffffffffffa");
  EXPECT_EQ(rows[22], "af              fa");
  // The down arrow is the up arrow turned over: 5, 3 and 1 pixels in rows 23 to 25, its tip in
  // column 9.
  EXPECT_EQ(rows[23], "af     xxxxx    fa");
  EXPECT_EQ(rows[24], "af      xxx     fa");
  EXPECT_EQ(rows[25], "af       x      fa");
  EXPECT_EQ(rows[26], "af              fa");
  EXPECT_EQ(rows[30], "affffffffffffffffa");
  EXPECT_EQ(rows[31], "aaaaaaaaaaaaaaaaaa");
  // The body's gradient by state.
  EXPECT_TRUE(Near(picture.at(5, 2), RGB(254, 253, 253), 5)) << Hex(picture.at(5, 2));
  EXPECT_TRUE(Near(picture.at(5, 14), RGB(222, 219, 211), 5)) << Hex(picture.at(5, 14));
}

TEST(LookPaint, ArrowGlyphsInEveryDirectionAndTheDisabledColours) {
  const look::Scale scale(96);
  const look::Scheme& silver = look::SchemeColours(3);
  // Left and right buttons are 15 wide and 16 high, up and down 16 wide and 15 high, so each glyph
  // is read from the same 5 × 5 window at columns and rows 6 to 10.
  const struct {
    look::Arrow arrow;
    RECT button;
    std::vector<std::string> glyph;  // columns and rows 6 to 10
  } cases[] = {
      {look::Arrow::Up, {0, 0, 16, 15}, {"  x  ", " xxx ", "xxxxx", "     ", "     "}},
      {look::Arrow::Down, {0, 0, 16, 15}, {"     ", "xxxxx", " xxx ", "  x  ", "     "}},
      {look::Arrow::Left, {0, 0, 15, 16}, {"  x  ", " xx  ", "xxx  ", " xx  ", "  x  "}},
      {look::Arrow::Right, {0, 0, 15, 16}, {" x   ", " xx  ", " xxx ", " xx  ", " x   "}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.arrow));
    Picture picture(16, 16);
    look::PaintArrowButton(picture.dc(), c.button, c.arrow, look::Body::Normal, true, silver,
                           scale);
    EXPECT_EQ(picture.classify({6, 6, 11, 11}, {{silver.arrow, 'x'}}), c.glyph);
    // Counting every arrow-coloured pixel in the picture shows the glyph has exactly 9, 1 + 3 + 5
    // for up and down or 1 + 2 + 3 + 2 + 1 for left and right, and that nothing else shares its
    // colour.
    int found = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        found += picture.at(x, y) == silver.arrow;
    EXPECT_EQ(found, 9);
  }
  // Schemes 1 and 2 draw the glyph in their own colours.
  for (int scheme : {1, 2}) {
    SCOPED_TRACE(scheme);
    const look::Scheme& colours = look::SchemeColours(scheme);
    Picture picture(16, 15);
    look::PaintArrowButton(picture.dc(), {0, 0, 16, 15}, look::Arrow::Up, look::Body::Normal, true,
                           colours, scale);
    // (8, 6) is the up arrow's tip and (5, 0) lies on the top frame row.
    EXPECT_EQ(picture.at(8, 6), colours.arrow);
    EXPECT_EQ(picture.at(5, 0), colours.frame);
  }
  Picture disabled(16, 15);
  // Disabled and hot: the glyph is expected in kDisabledText, the frame in the same darkened face
  // as the disabled push face, and the body in kDisabledBody.
  look::PaintArrowButton(disabled.dc(), {0, 0, 16, 15}, look::Arrow::Up, look::Body::Hot, false,
                         silver, scale);
  EXPECT_EQ(disabled.at(8, 6), look::kDisabledText);  // the glyph's tip
  EXPECT_EQ(disabled.at(0, 5), RGB(204, 201, 184));   // its frame
  EXPECT_EQ(disabled.at(3, 3), look::kDisabledBody);
  EXPECT_EQ(disabled.at(0, 0), kGround);  // trimmed corner
}

TEST(LookPaint, FieldFrameCanLeaveASideOpen) {
  // Thickness 2 gives an outer ring in the first colour and an inner ring in the second, with the
  // right side left open.
  Picture picture(10, 8);
  HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  look::PaintFieldFrame(picture.dc(), {0, 0, 10, 8}, 2, RGB(198, 197, 215), RGB(236, 233, 216),
                        look::Side::Right, white);
  // On the open right side the frame's top and bottom rows run to the edge and the two columns
  // where the right frame would be take the white brush; the inside stays ground, so it is never
  // painted.
  EXPECT_EQ(picture.classify(
                {0, 0, 10, 8},
                {{RGB(198, 197, 215), 'o'}, {RGB(236, 233, 216), 'i'}, {RGB(255, 255, 255), 'w'}}),
            (std::vector<std::string>{"oooooooooo", "oiiiiiiiii", "oi......ww", "oi......ww",
                                      "oi......ww", "oi......ww", "oiiiiiiiii", "oooooooooo"}));
  Picture closed(6, 6);
  // Without a side or brush all four sides are framed, and the 2 × 2 inside still stays ground.
  look::PaintFieldFrame(closed.dc(), {0, 0, 6, 6}, 2, RGB(198, 197, 215), RGB(255, 255, 255));
  EXPECT_EQ(closed.classify({0, 0, 6, 6}, {{RGB(198, 197, 215), 'o'}, {RGB(255, 255, 255), 'i'}}),
            (std::vector<std::string>{"oooooo", "oiiiio", "oi..io", "oi..io", "oiiiio", "oooooo"}));
}
