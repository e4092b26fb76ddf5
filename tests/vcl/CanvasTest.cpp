/*
 * Checks the bitmap canvas pixel by pixel: filled rectangles and outlines, lines, ellipses,
 * rounded rectangles, text, copying and stretching, origin and clip, fonts and colour conversion.
 * Most suites pair a drawing lambda with a function giving the expected colour of every pixel, and
 * pixelcheck::Matches compares the two over the whole bitmap. FigureOracle checks Ellipse and
 * RoundRect against OracleFigure, a plain whole-box mask built separately in the test. The last
 * suites check that an unbound canvas draws nothing and that figures far larger than the clip fill
 * only the clipped pixels. Paper gives each test a fresh white 20 x 20 bitmap with a black pen and
 * a red brush.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "PixelCheck.h"
#include "vcl/Graphics.h"

using namespace vcl;

namespace {

// kPaper is the colour of a fresh bitmap, so any pixel the drawing leaves alone must still read as
// kPaper.
constexpr TColor kPen = clBlack, kBrush = clRed, kPaper = clWhite;

// Half-open test: x1 and y1 are inside, x2 and y2 are not, matching the rectangle rules the cases
// expect.
bool In(int x, int y, int x1, int y1, int x2, int y2) { return x >= x1 && x < x2 && y >= y1 && y < y2; }

// A 20 x 20 white bitmap whose canvas has a black pen and a red brush.
struct Paper {
  TBitmap Bitmap{20, 20};
  // A reference into Bitmap, declared after it so the bitmap is constructed before its canvas is
  // taken.
  TCanvas& C = *Bitmap.Canvas();
  Paper() {
    C.Pen()->SetColor(kPen);
    C.Brush()->SetColor(kBrush);
  }
};

struct FigureCase {
  const char* Name;
  std::function<void(TCanvas&)> Draw;
  std::function<TColor(int, int)> Expected;
};

void PrintTo(const FigureCase& C, std::ostream* Os) { *Os << C.Name; }

class RectangleRules : public ::testing::TestWithParam<FigureCase> {};

TEST_P(RectangleRules, EveryPixelFollowsTheRule) {
  Paper p;
  GetParam().Draw(p.C);
  EXPECT_TRUE(pixelcheck::Matches(p.Bitmap, GetParam().Expected, GetParam().Name));
}

// Pixel rules, traced: FillRect {2, 3, 6, 5} paints 4 x 2 pixels at x 2..5, y 3..4. Lines include
// the start and leave out the end: MoveTo(3, 9) LineTo(3, 4) paints y 9 up to 5, and (0, 0) to (4,
// 4) paints (0, 0) through (3, 3). A FillRect that reaches from -5 to 25 keeps only columns 0 and
// 1, over all 20 rows.
INSTANTIATE_TEST_SUITE_P(
    Canvas, RectangleRules,
    ::testing::Values(
        FigureCase{"FillRectCoversX1ToX2Minus1",
                   [](TCanvas& c) { c.FillRect({2, 3, 6, 5}); },
                   [](int x, int y) { return In(x, y, 2, 3, 6, 5) ? kBrush : kPaper; }},
        FigureCase{"RectanglePenDrawsInside",
                   [](TCanvas& c) { c.Rectangle(2, 2, 8, 7); },
                   [](int x, int y) {
                     // Rectangle(2, 2, 8, 7) stays inside its box: a one-pixel pen ring on columns
                     // 2 and 7 and rows 2 and 6, and brush on the interior x 3..6, y 3..5. With a
                     // clear pen the brush covers x 2..6, y 2..5, one pixel short on the right and
                     // bottom. With a clear brush only the ring is drawn.
                     if (!In(x, y, 2, 2, 8, 7)) return kPaper;
                     return In(x, y, 3, 3, 7, 6) ? kBrush : kPen;
                   }},
        FigureCase{"RectangleClearPenIsOnePixelSmaller",
                   [](TCanvas& c) { c.Pen()->SetStyle(psClear); c.Rectangle(2, 2, 8, 7); },
                   [](int x, int y) { return In(x, y, 2, 2, 7, 6) ? kBrush : kPaper; }},
        FigureCase{"RectangleClearBrushLeavesInside",
                   [](TCanvas& c) { c.Brush()->SetStyle(bsClear); c.Rectangle(2, 2, 8, 7); },
                   [](int x, int y) { return In(x, y, 2, 2, 8, 7) && !In(x, y, 3, 3, 7, 6) ? kPen : kPaper; }},
        FigureCase{"ReversedCornersDrawTheSameRectangle",
                   [](TCanvas& c) { c.Rectangle(8, 7, 2, 2); },
                   [](int x, int y) {
                     // Corners given as (8, 7, 2, 2) are put in order first, so every pixel
                     // matches Rectangle(2, 2, 8, 7).
                     if (!In(x, y, 2, 2, 8, 7)) return kPaper;
                     return In(x, y, 3, 3, 7, 6) ? kBrush : kPen;
                   }},
        FigureCase{"HorizontalLineLeavesOutItsLastPixel",
                   [](TCanvas& c) { c.MoveTo(1, 1); c.LineTo(5, 1); },
                   [](int x, int y) { return y == 1 && x >= 1 && x < 5 ? kPen : kPaper; }},
        FigureCase{"VerticalLineUpwards",
                   [](TCanvas& c) { c.MoveTo(3, 9); c.LineTo(3, 4); },
                   [](int x, int y) { return x == 3 && y > 4 && y <= 9 ? kPen : kPaper; }},
        FigureCase{"DiagonalLine",
                   [](TCanvas& c) { c.MoveTo(0, 0); c.LineTo(4, 4); },
                   [](int x, int y) { return x == y && x < 4 ? kPen : kPaper; }},
        FigureCase{"ClearPenLineDrawsNothing",
                   [](TCanvas& c) { c.Pen()->SetStyle(psClear); c.MoveTo(0, 0); c.LineTo(9, 0); },
                   [](int, int) { return kPaper; }},
        FigureCase{"PixelsOutsideTheBitmapAreIgnored",
                   [](TCanvas& c) { c.FillRect({-5, -5, 2, 25}); },
                   [](int x, int) { return x < 2 ? kBrush : kPaper; }}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// The bounding box of the pixels that differ from the paper.
TRect Drawn(const TBitmap& B) {
  // Starts inverted at {Width, Height, -1, -1}, so the first differing pixel sets all four sides.
  // A blank bitmap returns this inverted rectangle, which equals no real box.
  TRect r{B.Width(), B.Height(), -1, -1};
  for (int y = 0; y < B.Height(); ++y)
    for (int x = 0; x < B.Width(); ++x)
      if (PixelToColor(B.Bits()[y * B.Width() + x]) != kPaper) {
        r.Left = std::min(r.Left, x);
        r.Top = std::min(r.Top, y);
        r.Right = std::max(r.Right, x + 1);
        r.Bottom = std::max(r.Bottom, y + 1);
      }
  return r;
}

// Compares raw pixels with their left-right and top-bottom mirrors inside the half-open Box. For a
// box spanning 8..14, x 8 pairs with 13. Box must lie inside the bitmap, since the bits are
// indexed without a bounds check.
bool MirrorSymmetric(const TBitmap& B, const TRect& Box) {
  for (int y = Box.Top; y < Box.Bottom; ++y)
    for (int x = Box.Left; x < Box.Right; ++x) {
      const int mx = Box.Left + Box.Right - 1 - x, my = Box.Top + Box.Bottom - 1 - y;
      const auto at = [&](int px, int py) { return B.Bits()[py * B.Width() + px]; };
      if (at(x, y) != at(mx, y) || at(x, y) != at(x, my)) return false;
    }
  return true;
}

struct EllipseCase {
  const char* Name;
  TRect Box;
  bool ClearPen;
  TRect ExpectedBounds;
};

void PrintTo(const EllipseCase& C, std::ostream* Os) { *Os << C.Name; }

class EllipseRules : public ::testing::TestWithParam<EllipseCase> {};

TEST_P(EllipseRules, FillsItsBoxSymmetricallyAndTouchesEverySide) {
  const EllipseCase& c = GetParam();
  Paper p;
  if (c.ClearPen) p.C.Pen()->SetStyle(psClear);
  p.C.Ellipse(c.Box);
  // The bounding box of the ink must equal the expected box exactly, so the ellipse touches every
  // side.
  const TRect drawn = Drawn(p.Bitmap);
  EXPECT_EQ(drawn, c.ExpectedBounds);
  EXPECT_TRUE(MirrorSymmetric(p.Bitmap, c.ExpectedBounds));
  // The corners of the box lie outside the ellipse.
  EXPECT_EQ(p.C.Pixel(drawn.Left, drawn.Top), kPaper);
  EXPECT_EQ(p.C.Pixel(drawn.Right - 1, drawn.Bottom - 1), kPaper);
  // The centre is filled with the brush.
  EXPECT_EQ(p.C.Pixel((drawn.Left + drawn.Right) / 2, (drawn.Top + drawn.Bottom) / 2), kBrush);
  // With a visible pen, the midpoints of the left and top edges are outline.
  if (!c.ClearPen) {
    EXPECT_EQ(p.C.Pixel(drawn.Left, (drawn.Top + drawn.Bottom) / 2), kPen);
    EXPECT_EQ(p.C.Pixel((drawn.Left + drawn.Right) / 2, drawn.Top), kPen);
  }
}

// A clear pen shrinks the right and bottom by one, as for Rectangle: {8, 6, 14, 12} becomes {8, 6,
// 13, 11}. The other cases cover an odd 7 x 11 box and a flat 20 x 3 one.
INSTANTIATE_TEST_SUITE_P(
    Canvas, EllipseRules,
    ::testing::Values(EllipseCase{"SmallCircle", {8, 6, 14, 12}, false, {8, 6, 14, 12}},
                      EllipseCase{"OddSize", {1, 1, 8, 12}, false, {1, 1, 8, 12}},
                      EllipseCase{"FlatAndWide", {0, 8, 20, 11}, false, {0, 8, 20, 11}},
                      EllipseCase{"ClearPenIsOnePixelSmaller", {8, 6, 14, 12}, true, {8, 6, 13, 11}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// A wide pen grows inward: on row 10 of the 20 x 20 circle, columns 0..2 are pen and column 3 is
// paper. The centre is paper because the brush is clear.
TEST(Canvas, WidePenOutlineStaysInsideTheFigure) {
  Paper p;
  p.C.Pen()->SetWidth(3);
  p.C.Brush()->SetStyle(bsClear);
  p.C.Ellipse(0, 0, 20, 20);
  EXPECT_EQ(Drawn(p.Bitmap), (TRect{0, 0, 20, 20}));
  for (int x = 0; x < 3; ++x) EXPECT_EQ(p.C.Pixel(x, 10), kPen) << x;
  EXPECT_EQ(p.C.Pixel(3, 10), kPaper);
  EXPECT_EQ(p.C.Pixel(10, 10), kPaper);
}

TEST(Canvas, RoundRectCutsItsCornersOnly) {
  Paper p;
  // Corner ellipse 8 x 8 on an 18 x 14 box: only the corners are rounded, and the middle of each
  // edge stays straight.
  p.C.RoundRect(1, 1, 19, 15, 8, 8);
  EXPECT_EQ(Drawn(p.Bitmap), (TRect{1, 1, 19, 15}));
  EXPECT_TRUE(MirrorSymmetric(p.Bitmap, {1, 1, 19, 15}));
  EXPECT_EQ(p.C.Pixel(1, 1), kPaper);        // corner cut off
  EXPECT_EQ(p.C.Pixel(10, 1), kPen);         // straight top edge
  EXPECT_EQ(p.C.Pixel(1, 8), kPen);          // straight left edge
  EXPECT_EQ(p.C.Pixel(10, 8), kBrush);       // inside
}

TEST(Canvas, OriginAndClipConfineDrawingToTheControlRectangle) {
  TBitmap surface(20, 20);
  TCanvas c;
  // Origin {5, 4} moves canvas coordinates onto the surface, and the clip {5, 4, 12, 9} is given
  // in surface coordinates. Even a fill far past the bitmap paints only those 7 x 5 pixels.
  c.Bind(&surface, {5, 4}, {5, 4, 12, 9});
  c.Brush()->SetColor(kBrush);
  c.FillRect({-10, -10, 40, 40});
  c.SetPixel(0, 0, clBlue);  // lands on surface (5, 4)
  EXPECT_TRUE(pixelcheck::Matches(
      surface,
      [](int x, int y) {
        if (x == 5 && y == 4) return clBlue;
        return In(x, y, 5, 4, 12, 9) ? kBrush : kPaper;
      },
      "OriginAndClip"));
  // ClipRect is reported in canvas coordinates: the clip minus the origin, 7 x 5 starting at 0, 0.
  // Pixel reads back through the same origin.
  EXPECT_EQ(c.ClipRect(), (TRect{0, 0, 7, 5}));
  EXPECT_EQ(c.Pixel(0, 0), clBlue);
}

TEST(Canvas, CopyRectReadsTheSurfaceBeneathAndStretchesNearestPixel) {
  TBitmap src(4, 2);
  src.Canvas()->SetPixel(0, 0, clRed);
  src.Canvas()->SetPixel(3, 1, clBlue);
  TBitmap dst(8, 4);
  // Stretches 4 x 2 onto 8 x 4 by nearest pixel, so each source pixel becomes a 2 x 2 block: red
  // (0, 0) covers x 0..1, y 0..1, and blue (3, 1) covers x 6..7, y 2..3.
  dst.Canvas()->CopyRect({0, 0, 8, 4}, *src.Canvas(), {0, 0, 4, 2});
  EXPECT_TRUE(pixelcheck::Matches(
      dst,
      [](int x, int y) {
        if (x < 2 && y < 2) return clRed;
        if (x >= 6 && y >= 2) return clBlue;
        return clWhite;
      },
      "CopyRectStretch"));
}

TEST(Canvas, TextDrawsInItsCellWithAClearBrushLeavingTheBackground) {
  Paper p;
  p.C.Font()->SetColor(clBlack);
  p.C.Brush()->SetStyle(bsClear);
  const int w = p.C.TextWidth("ON"), h = p.C.TextHeight("ON");
  ASSERT_GT(w, 0);
  p.C.TextOut(2, 3, "ON");
  const TRect drawn = Drawn(p.Bitmap);
  EXPECT_GE(drawn.Left, 2);
  EXPECT_GE(drawn.Top, 3);
  // Ink may reach one column past the measured width, but never above or left of the text origin
  // or below its height.
  EXPECT_LE(drawn.Right, 2 + w + 1);
  EXPECT_LE(drawn.Bottom, 3 + h);

  // With a solid brush the text cell gets the brush colour.
  Paper q;
  q.C.TextOut(0, 0, "ON");
  // The bottom-right pixel of the text cell is expected to be background, which a solid brush
  // paints in the brush colour.
  EXPECT_EQ(q.C.Pixel(w - 1, h - 1), kBrush);
}

// The design face's stand-in keeps the design's widths: the IRQ digit row must put one digit
// over each of the jumpers 16 pixels apart, and labels sized to their text must hold it.
TEST(Font, TheDesignFacesStandInKeepsTheDesignedWidths) {
  TBitmap b(200, 30);
  TCanvas& c = *b.Canvas();
  c.Font()->SetName("MS Sans Serif");
  c.Font()->SetHeight(-13);
  c.Font()->SetColor(clBlack);
  c.Brush()->SetColor(clWhite);
  c.FillRect({0, 0, 200, 30});
  // Height -13 is the design size whose digit row measures exactly 87 pixels.
  EXPECT_EQ(c.TextWidth("7   6   5   4   3   2"), 87);
  c.TextOut(0, 0, "7   6   5   4   3   2");
  std::vector<double> centres;
  int start = -1;
  // Scans columns for runs of ink, one run per digit. The x < 200 guard leaves column 200 without
  // ink, so a run that reaches the right edge is still closed.
  for (int x = 0; x <= 200; ++x) {
    bool ink = false;
    for (int y = 0; x < 200 && y < 30; ++y) ink = ink || c.Pixel(x, y) != clWhite;
    if (ink && start < 0) start = x;
    if (!ink && start >= 0) {
      // The centre is the midpoint of a run's first and last inked columns: a run over columns
      // 3..7 has centre 5.
      centres.push_back((start + x - 1) / 2.0);
      start = -1;
    }
  }
  ASSERT_EQ(centres.size(), 6u);
  for (std::size_t k = 1; k < centres.size(); ++k)
    EXPECT_NEAR(centres[k] - centres[0], 16.0 * static_cast<double>(k), 1.0) << "digit " << k;
  c.Font()->SetHeight(-11);
  EXPECT_NEAR(c.TextWidth("IRQ Channel"), 61, 2);
}

// The numbers fit 96 pixels per inch: 8 points is 10.67 pixels, rounded to 11; 10 points is 13.33,
// rounded to 13; 16 pixels is 12 points.
TEST(Font, PointsAndPixelsFollowThePixelsPerInch) {
  TFont f;
  f.SetSize(8);
  EXPECT_EQ(f.Height(), -11);
  f.SetSize(10);
  EXPECT_EQ(f.Height(), -13);
  f.SetHeight(-16);
  EXPECT_EQ(f.Size(), 12);
  EXPECT_EQ(f.PixelSize(), 16);
}

TEST(Color, SystemColorsResolveToFixedPlatformColors) {
  EXPECT_EQ(ColorToRGB(clBtnFace), 0xF0F0F0u);
  EXPECT_EQ(ColorToRGB(clWindow), 0xFFFFFFu);
  // TColor keeps red in the low byte, so yellow, red plus green, is 0x00FFFF. That is why the red
  // value is 255 and the blue value 0.
  EXPECT_EQ(ColorToRGB(clWindowText), 0x000000u);
  EXPECT_EQ(ColorToRGB(clYellow), 0x00FFFFu);
  EXPECT_EQ(GetRValue(clYellow), 255);
  EXPECT_EQ(GetBValue(clYellow), 0);
  // Row bytes are blue, green, red, fourth.
  TBitmap b(1, 1);
  b.Canvas()->SetPixel(0, 0, RGB(10, 20, 30));
  EXPECT_EQ(b.ScanLine(0)[0], 30);
  EXPECT_EQ(b.ScanLine(0)[1], 20);
  EXPECT_EQ(b.ScanLine(0)[2], 10);
}

}  // namespace

// ---- Figures drawn row by row inside the clip --------------------------------------------

namespace {

// The figure rules written the plain way, as the oracle: a mask over the whole box, the
// outline being the mask minus its erosion by the pen width (four-neighbour steps).
TBitmap OracleFigure(int W, int H, bool Ellipse, int EllipseW, int EllipseH, int PenWidth, bool ClearPen,
                     bool ClearBrush, TRect Box) {
  // A fresh bitmap, so pixels outside the figure stay paper, as on Paper.
  TBitmap out(W, H);
  // A clear pen makes the figure one pixel smaller on the right and bottom, as the rectangle and
  // ellipse cases require.
  if (ClearPen) {
    --Box.Right;
    --Box.Bottom;
  }
  const int w = Box.Width(), h = Box.Height();
  // An empty box after shrinking draws nothing.
  if (w <= 0 || h <= 0) return out;
  auto inEllipse = [](int EW, int EH, int px, int py) {
    // Tests the pixel centre against the ellipse equation. Any pixel whose centre lies within half
    // a pixel of the middle row or middle column is also in, so the mask always reaches all four
    // sides; EllipseOnePixel becomes a single pixel.
    const double rx = EW / 2.0, ry = EH / 2.0, dx = px + 0.5 - rx, dy = py + 0.5 - ry;
    return std::fabs(dy) <= 0.5 || std::fabs(dx) <= 0.5 || dx * dx / (rx * rx) + dy * dy / (ry * ry) <= 1.0;
  };
  std::vector<int> mask(static_cast<std::size_t>(w * h));
  // Corner ellipses larger than the box are clamped to it: 30 x 30 on a 10 x 6 box becomes 10 x 6,
  // close to a full ellipse.
  const int ew = std::min(EllipseW, w), eh = std::min(EllipseH, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      bool in = true;
      if (Ellipse) {
        in = inEllipse(w, h, x, y);
      } else if (ew > 1 && eh > 1) {
        int cx = -1, cy = -1;
        // Finds the pixel's position within its corner's ellipse box. With w 18 and ew 8, columns
        // 0..3 fall in the left corners, and columns 14..17 fall in the right corners at cx 4..7.
        // Only pixels that lie in a corner in both directions are tested against the ellipse.
        if (x + 0.5 < ew / 2.0) cx = x;
        else if (x + 0.5 > w - ew / 2.0) cx = x - (w - ew);
        if (y + 0.5 < eh / 2.0) cy = y;
        else if (y + 0.5 > h - eh / 2.0) cy = y - (h - eh);
        in = !(cx >= 0 && cy >= 0 && !inEllipse(ew, eh, cx, cy));
      }
      mask[static_cast<std::size_t>(y * w + x)] = in;
    }
  std::vector<int> inner = mask;
  // Each round removes the mask pixels that have an empty four-neighbour, and the edge of the box
  // counts as empty. PenWidth rounds leave the inner part; a pen wider than half the box erases it
  // entirely, so the whole figure becomes outline.
  for (int i = 0; i < (ClearPen ? 0 : PenWidth); ++i) {
    const std::vector<int> m = inner;
    auto at = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h && m[static_cast<std::size_t>(y * w + x)]; };
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        inner[static_cast<std::size_t>(y * w + x)] = at(x, y) && at(x - 1, y) && at(x + 1, y) && at(x, y - 1) && at(x, y + 1);
  }
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::size_t i = static_cast<std::size_t>(y * w + x);
      if (!mask[i]) continue;
      // Outline pixels are the mask minus the eroded inner part. Pixels off the bitmap are passed
      // to SetPixel, which ignores them, as the case with pixels outside the bitmap shows.
      const bool outline = !ClearPen && !inner[i];
      if (outline) out.Canvas()->SetPixel(Box.Left + x, Box.Top + y, kPen);
      else if (!ClearBrush) out.Canvas()->SetPixel(Box.Left + x, Box.Top + y, kBrush);
    }
  return out;
}

struct OracleCase {
  const char* Name;
  bool Ellipse;
  TRect Box;
  int EllipseW, EllipseH, PenWidth;
  bool ClearPen, ClearBrush;
};

void PrintTo(const OracleCase& C, std::ostream* Os) { *Os << C.Name; }

class FigureOracle : public ::testing::TestWithParam<OracleCase> {};

TEST_P(FigureOracle, EveryPixelAsTheWholeFigureMaskGivesIt) {
  const OracleCase& c = GetParam();
  Paper p;
  p.C.Pen()->SetWidth(c.PenWidth);
  if (c.ClearPen) p.C.Pen()->SetStyle(psClear);
  if (c.ClearBrush) p.C.Brush()->SetStyle(bsClear);
  if (c.Ellipse)
    p.C.Ellipse(c.Box);
  else
    p.C.RoundRect(c.Box.Left, c.Box.Top, c.Box.Right, c.Box.Bottom, c.EllipseW, c.EllipseH);
  // The oracle builds its whole figure on a bitmap of Paper's size, from the same parameters.
  TBitmap expected = OracleFigure(20, 20, c.Ellipse, c.EllipseW, c.EllipseH, c.PenWidth, c.ClearPen,
                                        c.ClearBrush, c.Box);
  EXPECT_TRUE(pixelcheck::Matches(
      p.Bitmap, [&](int x, int y) { return expected.Canvas()->Pixel(x, y); }, c.Name));
}

INSTANTIATE_TEST_SUITE_P(
    Canvas, FigureOracle,
    ::testing::Values(OracleCase{"EllipseThinPen", true, {2, 3, 17, 14}, 0, 0, 1, false, false},
                      OracleCase{"EllipseWidePen", true, {0, 0, 20, 19}, 0, 0, 3, false, false},
                      OracleCase{"EllipsePenWiderThanHalf", true, {4, 4, 11, 10}, 0, 0, 4, false, false},
                      OracleCase{"EllipseClearPen", true, {1, 2, 18, 9}, 0, 0, 1, true, false},
                      OracleCase{"EllipseClearBrush", true, {3, 1, 16, 19}, 0, 0, 2, false, true},
                      OracleCase{"EllipsePartlyOffTheBitmap", true, {-6, -4, 12, 30}, 0, 0, 2, false, false},
                      OracleCase{"EllipseOnePixel", true, {5, 5, 6, 6}, 0, 0, 1, false, false},
                      OracleCase{"RoundRectEvenCorners", false, {1, 1, 19, 15}, 8, 8, 1, false, false},
                      OracleCase{"RoundRectOddCornersWidePen", false, {2, 0, 17, 20}, 7, 5, 3, false, false},
                      OracleCase{"RoundRectCornersAsWideAsTheBox", false, {3, 3, 13, 9}, 30, 30, 1, false, false},
                      OracleCase{"RectangleWidePen", false, {2, 2, 18, 12}, 0, 0, 3, false, false},
                      OracleCase{"RectangleClearPen", false, {2, 2, 18, 12}, 0, 0, 1, true, false}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// A canvas whose surface has been taken away (a control's canvas after its paint) draws
// nothing and touches no memory.
struct UnboundCase {
  const char* Name;
  std::function<void(TCanvas&, const TBitmap&)> Draw;
};

void PrintTo(const UnboundCase& C, std::ostream* Os) { *Os << C.Name; }

class UnboundCanvas : public ::testing::TestWithParam<UnboundCase> {};

TEST_P(UnboundCanvas, DrawsNothing) {
  TBitmap surface(10, 10);
  const TBitmap picture(10, 10);
  TCanvas c;
  c.Bind(&surface, {0, 0}, {0, 0, 10, 10});
  c.Brush()->SetColor(kBrush);
  // Unbinding must leave the canvas unbound with an empty clip. The drawing that follows must
  // leave every surface pixel at paper.
  c.Unbind();
  EXPECT_FALSE(c.IsBound());
  EXPECT_TRUE(c.ClipRect().IsEmpty());
  GetParam().Draw(c, picture);
  EXPECT_TRUE(pixelcheck::Matches(surface, [](int, int) { return kPaper; }, GetParam().Name));
}

INSTANTIATE_TEST_SUITE_P(
    Canvas, UnboundCanvas,
    ::testing::Values(UnboundCase{"FillRect", [](TCanvas& c, const TBitmap&) { c.FillRect({0, 0, 10, 10}); }},
                      UnboundCase{"SameSizeStretchDraw",
                                  [](TCanvas& c, const TBitmap& g) { c.StretchDraw({0, 0, 10, 10}, g); }},
                      UnboundCase{"ScaledStretchDraw",
                                  [](TCanvas& c, const TBitmap& g) { c.StretchDraw({0, 0, 20, 20}, g); }},
                      UnboundCase{"Ellipse", [](TCanvas& c, const TBitmap&) { c.Ellipse(0, 0, 10, 10); }},
                      UnboundCase{"RoundRect", [](TCanvas& c, const TBitmap&) { c.RoundRect(0, 0, 10, 10, 4, 4); }},
                      UnboundCase{"LineTo", [](TCanvas& c, const TBitmap&) { c.LineTo(9, 9); }},
                      UnboundCase{"SetPixel", [](TCanvas& c, const TBitmap&) { c.SetPixel(1, 1, clRed); }},
                      UnboundCase{"CopyRect",
                                  [](TCanvas& c, const TBitmap& g) {
                                    // Canvas() is taken on a non-const bitmap; the picture is only
                                    // read as the copy source.
                                    c.CopyRect({0, 0, 10, 10}, *const_cast<TBitmap&>(g).Canvas(), {0, 0, 10, 10});
                                  }},
                      UnboundCase{"TextOut", [](TCanvas& c, const TBitmap&) { c.TextOut(0, 0, "ON"); }}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// A figure far larger than the clip costs only the clipped pixels: drawn the whole-figure
// way these took tens of seconds and gigabytes on a 10 x 10 bitmap.
struct HugeCase {
  const char* Name;
  std::function<void(TCanvas&)> Draw;
  std::function<TColor(int, int)> Expected;
};

void PrintTo(const HugeCase& C, std::ostream* Os) { *Os << C.Name; }

// An expected-colour function that gives C for every pixel.
std::function<TColor(int, int)> Everywhere(TColor C) {
  return [C](int, int) { return C; };
}

class FigureMuchLargerThanTheClip : public ::testing::TestWithParam<HugeCase> {};

TEST_P(FigureMuchLargerThanTheClip, FillsTheClipOnly) {
  TBitmap b(10, 10);
  TCanvas& c = *b.Canvas();
  c.Pen()->SetColor(kPen);
  c.Brush()->SetColor(kBrush);
  GetParam().Draw(c);
  EXPECT_TRUE(pixelcheck::Matches(b, GetParam().Expected, GetParam().Name));
}

// The bitmap sits near the centre of figures spanning tens of thousands of pixels, so it lies
// wholly in the brush, even inside a 50-pixel pen. The ellipse whose right side ends at 10 crosses
// the bitmap near its middle row, where its edge runs straight down, so only column 9 is pen. The
// stretched and copied 1 x 1 dots fill everything, and the far-off ellipse and line touch nothing.
INSTANTIATE_TEST_SUITE_P(
    Canvas, FigureMuchLargerThanTheClip,
    ::testing::Values(HugeCase{"Ellipse", [](TCanvas& c) { c.Ellipse(-20000, -20000, 20000, 20000); }, Everywhere(kBrush)},
                      HugeCase{"EllipseWidePen",
                               [](TCanvas& c) { c.Pen()->SetWidth(50); c.Ellipse(-20000, -20000, 20000, 20000); },
                               Everywhere(kBrush)},
                      HugeCase{"RoundRect", [](TCanvas& c) { c.RoundRect(-20000, -20000, 20000, 20000, 900, 900); },
                               Everywhere(kBrush)},
                      HugeCase{"EllipseEdgeThroughTheClip",
                               [](TCanvas& c) { c.Ellipse(-40000, -20000, 10, 20000); },
                               [](int x, int) { return x == 9 ? kPen : kBrush; }},
                      HugeCase{"FarAwayEllipse", [](TCanvas& c) { c.Ellipse(100000, 100000, 140000, 140000); },
                               Everywhere(kPaper)},
                      HugeCase{"StretchDraw",
                               [](TCanvas& c) {
                                 TBitmap dot(1, 1);
                                 dot.Canvas()->SetPixel(0, 0, kBrush);
                                 c.StretchDraw({-30000, -30000, 30000, 30000}, dot);
                               },
                               Everywhere(kBrush)},
                      HugeCase{"CopyRect",
                               [](TCanvas& c) {
                                 TBitmap dot(1, 1);
                                 dot.Canvas()->SetPixel(0, 0, kBrush);
                                 c.CopyRect({-30000, -30000, 30000, 30000}, *dot.Canvas(), {0, 0, 1, 1});
                               },
                               Everywhere(kBrush)},
                      HugeCase{"FarAwayLine", [](TCanvas& c) { c.MoveTo(50000, 50000); c.LineTo(90000, 50000); },
                               Everywhere(kPaper)}),
    [](const auto& Info) { return std::string(Info.param.Name); });

}  // namespace
