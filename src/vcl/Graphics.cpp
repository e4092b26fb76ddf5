#include "vcl/Graphics.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "vcl/Assets.h"
#include "vcl/SysUtils.h"

namespace vcl {

// ---- Colours ----------------------------------------------------------------------------

TColor ColorToRGB(TColor Color) {
  if ((Color & clSystemColor) == 0) return Color & 0xFFFFFF;
  switch (Color) {
    case clWindow: return 0xFFFFFF;
    case clWindowText: return 0x000000;
    case clBtnFace: return 0xF0F0F0;
    case clBtnShadow: return 0xA0A0A0;
    case clBtnText: return 0x000000;
    case clBtnHighlight: return 0xFFFFFF;
    default: return 0xF0F0F0;
  }
}

namespace {

struct ColorName {
  TColor Color;
  const char* Name;
};

constexpr ColorName kColorNames[] = {
    {clBlack, "clBlack"},     {clMaroon, "clMaroon"},         {clGreen, "clGreen"},
    {clOlive, "clOlive"},     {clNavy, "clNavy"},             {clPurple, "clPurple"},
    {clTeal, "clTeal"},       {clGray, "clGray"},             {clSilver, "clSilver"},
    {clRed, "clRed"},         {clLime, "clLime"},             {clYellow, "clYellow"},
    {clBlue, "clBlue"},       {clFuchsia, "clFuchsia"},       {clAqua, "clAqua"},
    {clWhite, "clWhite"},     {clWindow, "clWindow"},         {clWindowText, "clWindowText"},
    {clBtnFace, "clBtnFace"}, {clBtnShadow, "clBtnShadow"},   {clBtnText, "clBtnText"},
    {clBtnHighlight, "clBtnHighlight"},
};

int gPixelsPerInch = 96;

}  // namespace

std::string ColorToIdent(TColor Color) {
  for (const auto& n : kColorNames)
    if (n.Color == Color) return n.Name;
  return {};
}

bool IdentToColor(const std::string& Ident, TColor& Color) {
  for (const auto& n : kColorNames)
    if (SameText(n.Name, Ident)) {
      Color = n.Color;
      return true;
    }
  return false;
}

std::uint32_t ColorToPixel(TColor Color) {
  TColor c = ColorToRGB(Color);
  return 0xFF000000u | (static_cast<std::uint32_t>(GetRValue(c)) << 16) |
         (static_cast<std::uint32_t>(GetGValue(c)) << 8) | static_cast<std::uint32_t>(GetBValue(c));
}

TColor PixelToColor(std::uint32_t Pixel) {
  return RGB((Pixel >> 16) & 0xFF, (Pixel >> 8) & 0xFF, Pixel & 0xFF);
}

// ---- Font -------------------------------------------------------------------------------

int ScreenPixelsPerInch() { return gPixelsPerInch; }
void SetScreenPixelsPerInch(int Value) { gPixelsPerInch = Value > 0 ? Value : 96; }

void TFont::SetName(const std::string& Value) {
  if (Value == FName) return;
  FName = Value;
  Changed();
}

void TFont::SetHeight(int Value) {
  if (Value == FHeight) return;
  FHeight = Value;
  Changed();
}

int TFont::Size() const {
  // -Height * 72 / ppi, rounded to nearest.
  return static_cast<int>(std::lround(-FHeight * 72.0 / ScreenPixelsPerInch()));
}

void TFont::SetSize(int Points) {
  SetHeight(-static_cast<int>(std::lround(Points * ScreenPixelsPerInch() / 72.0)));
}

void TFont::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  Changed();
}

void TFont::SetStyle(TFontStyles Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  Changed();
}

void TFont::Assign(const TFont& Source) {
  if (Source == *this) return;
  FName = Source.FName;
  FHeight = Source.FHeight;
  FColor = Source.FColor;
  FStyle = Source.FStyle;
  Changed();
}

// ---- Bitmap -----------------------------------------------------------------------------

TBitmap::TBitmap(const TBitmap& O) : TGraphic(O), FWidth(O.FWidth), FHeight(O.FHeight), FPixels(O.FPixels) {
  FCanvas.Bind(this, {0, 0}, {0, 0, FWidth, FHeight});
}

TBitmap& TBitmap::operator=(const TBitmap& O) {
  if (this != &O) {
    TGraphic::operator=(O);
    FWidth = O.FWidth;
    FHeight = O.FHeight;
    FPixels = O.FPixels;
    FCanvas.Bind(this, {0, 0}, {0, 0, FWidth, FHeight});
  }
  return *this;
}

void TBitmap::SetSize(int W, int H) {
  W = std::max(W, 0);
  H = std::max(H, 0);
  if (W == FWidth && H == FHeight) return;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(W) * static_cast<std::size_t>(H),
                                    0xFFFFFFFFu);
  for (int y = 0; y < std::min(H, FHeight); ++y)
    std::memcpy(&pixels[static_cast<std::size_t>(y) * W], &FPixels[static_cast<std::size_t>(y) * FWidth],
                sizeof(std::uint32_t) * static_cast<std::size_t>(std::min(W, FWidth)));
  FPixels.swap(pixels);
  FWidth = W;
  FHeight = H;
  FCanvas.Bind(this, {0, 0}, {0, 0, W, H});
}

std::uint8_t* TBitmap::ScanLine(int Row) {
  if (Row < 0 || Row >= FHeight) throw EInvalidOperation("Scan line index out of range");
  return reinterpret_cast<std::uint8_t*>(&FPixels[static_cast<std::size_t>(Row) * FWidth]);
}

const std::uint8_t* TBitmap::ScanLine(int Row) const {
  return const_cast<TBitmap*>(this)->ScanLine(Row);
}

// ---- Canvas: addressing -----------------------------------------------------------------

void TCanvas::Bind(TBitmap* Surface, TPoint Origin, TRect Clip) {
  FSurface = Surface;
  FOrigin = Origin;
  FClip = Surface ? Clip.Intersect({0, 0, Surface->Width(), Surface->Height()}) : TRect{};
}

std::uint32_t* TCanvas::PixelAddress(int SX, int SY) const {
  if (!FSurface || SX < 0 || SY < 0 || SX >= FSurface->Width() || SY >= FSurface->Height())
    return nullptr;
  return FSurface->Bits() + static_cast<std::size_t>(SY) * FSurface->Width() + SX;
}

void TCanvas::PutSurfacePixel(int SX, int SY, std::uint32_t Pixel) {
  if (!PtInRect(FClip, {SX, SY})) return;
  if (std::uint32_t* p = PixelAddress(SX, SY)) *p = Pixel;
}

TColor TCanvas::Pixel(int X, int Y) const {
  const std::uint32_t* p = PixelAddress(X + FOrigin.X, Y + FOrigin.Y);
  return p ? PixelToColor(*p) : clBlack;
}

void TCanvas::SetPixel(int X, int Y, TColor Color) {
  PutSurfacePixel(X + FOrigin.X, Y + FOrigin.Y, ColorToPixel(Color));
}

// ---- Canvas: figures --------------------------------------------------------------------

namespace {

// Pixel (px, py) of a W x H box lies in the inscribed ellipse when its centre does; the
// middle row and column always reach the box edges, so the figure touches all four sides.
bool InEllipse(int W, int H, int px, int py) {
  double rx = W / 2.0, ry = H / 2.0;
  double dx = (px + 0.5 - rx), dy = (py + 0.5 - ry);
  if (std::fabs(dy) <= 0.5 || std::fabs(dx) <= 0.5) return true;
  return (dx * dx) / (rx * rx) + (dy * dy) / (ry * ry) <= 1.0;
}

void Normalize(int& A, int& B) {
  if (A > B) std::swap(A, B);
}

}  // namespace

// A figure whose every row is one run of pixels, symmetric about the box's vertical middle:
// row y covers columns Left(y) .. Width - Left(y) - 1 of the box. Left(y) is found by
// bisection, so the cost of a row does not grow with the figure's width.
class TCanvas::TFigureRows {
 public:
  // Inside(x, y) must be false..true from the left edge to the middle of every row.
  TFigureRows(int W, int H, std::function<bool(int, int)> Inside) : FW(W), FH(H), FInside(std::move(Inside)) {}
  int Height() const { return FH; }
  // The run of row y as [Left, Right); empty outside the box.
  std::pair<int, int> Run(int Y) const {
    if (Y < 0 || Y >= FH) return {0, 0};
    int lo = 0, hi = (FW + 1) / 2;  // the first inside column lies in [lo, hi]
    while (lo < hi) {
      const int mid = lo + (hi - lo) / 2;
      if (FInside(mid, Y)) hi = mid; else lo = mid + 1;
    }
    if (lo >= (FW + 1) / 2) return {0, 0};
    return {lo, FW - lo};
  }

 private:
  int FW, FH;
  std::function<bool(int, int)> FInside;
};

// The outline is the figure minus its erosion by the pen width (a pixel stays inside when
// every pixel within that many four-neighbour steps belongs to the figure). Only the rows
// and columns inside the clip are visited.
void TCanvas::PaintFigure(const TRect& Box, const TFigureRows& Rows, bool UsePen) {
  const TRect visible = Box.Offset(FOrigin.X, FOrigin.Y).Intersect(FClip);
  if (visible.IsEmpty()) return;
  const int x0 = visible.Left - FOrigin.X - Box.Left, x1 = visible.Right - FOrigin.X - Box.Left;
  const int y0 = visible.Top - FOrigin.Y - Box.Top, y1 = visible.Bottom - FOrigin.Y - Box.Top;
  const int k = UsePen ? FPen.Width() : 0;
  // Runs of the visible rows and of the k rows on either side that erosion looks at.
  std::vector<std::pair<int, int>> runs;
  for (int y = y0 - k; y < y1 + k; ++y) runs.push_back(Rows.Run(y));
  auto run = [&](int Y) { return runs[static_cast<std::size_t>(Y - (y0 - k))]; };
  const std::uint32_t pen = ColorToPixel(FPen.Color());
  const std::uint32_t brush = ColorToPixel(FBrush.Color());
  const bool fill = FBrush.Style() == bsSolid;
  for (int y = y0; y < y1; ++y) {
    const auto [left, right] = run(y);
    if (left >= right) continue;
    int innerLeft = left, innerRight = right;
    for (int dy = -k; dy <= k && UsePen; ++dy) {
      const int r = k - std::abs(dy);
      const auto [l, rr] = run(y + dy);
      if (l >= rr) {
        innerLeft = innerRight = left;
        break;
      }
      innerLeft = std::max(innerLeft, l + r);
      innerRight = std::min(innerRight, rr - r);
    }
    if (innerLeft >= innerRight) innerLeft = innerRight = left;
    auto span = [&](int From, int To, std::uint32_t Pixel) {
      From = std::max(From, x0);
      To = std::min(To, x1);
      if (From < To)
        std::fill_n(PixelAddress(Box.Left + From + FOrigin.X, Box.Top + y + FOrigin.Y), To - From, Pixel);
    };
    if (UsePen) {
      span(left, innerLeft, pen);
      span(innerRight, right, pen);
    }
    if (fill) span(innerLeft, innerRight, brush);
  }
}

void TCanvas::Rectangle(int X1, int Y1, int X2, int Y2) {
  RoundRect(X1, Y1, X2, Y2, 0, 0);
}

void TCanvas::RoundRect(int X1, int Y1, int X2, int Y2, int EllipseW, int EllipseH) {
  Normalize(X1, X2);
  Normalize(Y1, Y2);
  const bool usePen = FPen.Style() == psSolid;
  if (!usePen) {
    --X2;
    --Y2;
  }
  TRect box{X1, Y1, X2, Y2};
  if (box.IsEmpty()) return;
  const int w = box.Width(), h = box.Height();
  const int ew = std::min(std::abs(EllipseW), w), eh = std::min(std::abs(EllipseH), h);
  const bool rounded = ew > 1 && eh > 1;
  // Corner zones: the quarter of the rounding ellipse that lies at each corner.
  const TFigureRows rows(w, h, [=](int x, int y) {
    if (!rounded) return true;
    int cy = -1;
    if (y + 0.5 < eh / 2.0) cy = y;
    else if (y + 0.5 > h - eh / 2.0) cy = y - (h - eh);
    if (cy < 0 || x + 0.5 >= ew / 2.0) return true;
    return InEllipse(ew, eh, x, cy);
  });
  PaintFigure(box, rows, usePen);
}

void TCanvas::Ellipse(int X1, int Y1, int X2, int Y2) {
  Normalize(X1, X2);
  Normalize(Y1, Y2);
  const bool usePen = FPen.Style() == psSolid;
  if (!usePen) {
    --X2;
    --Y2;
  }
  TRect box{X1, Y1, X2, Y2};
  if (box.IsEmpty()) return;
  const int w = box.Width(), h = box.Height();
  PaintFigure(box, TFigureRows(w, h, [=](int x, int y) { return InEllipse(w, h, x, y); }), usePen);
}

void TCanvas::FillRect(const TRect& R) {
  if (FBrush.Style() == bsClear) return;
  const TRect r = R.Offset(FOrigin.X, FOrigin.Y).Intersect(FClip);
  if (r.IsEmpty()) return;
  const std::uint32_t brush = ColorToPixel(FBrush.Color());
  for (int y = r.Top; y < r.Bottom; ++y) std::fill_n(PixelAddress(r.Left, y), r.Width(), brush);
}

void TCanvas::LineTo(int X, int Y) {
  const TPoint from = FPenPos;
  FPenPos = {X, Y};
  if (FPen.Style() == psClear) return;
  const std::uint32_t pen = ColorToPixel(FPen.Color());
  const int w = FPen.Width(), lo = -(w - 1) / 2;
  // Nothing to do when the line with its pen lies wholly outside the clip.
  const TRect reach{std::min(from.X, X) + lo, std::min(from.Y, Y) + lo, std::max(from.X, X) + lo + w,
                    std::max(from.Y, Y) + lo + w};
  if (reach.Offset(FOrigin.X, FOrigin.Y).Intersect(FClip).IsEmpty()) return;
  auto stamp = [&](int px, int py) {
    for (int dy = 0; dy < w; ++dy)
      for (int dx = 0; dx < w; ++dx)
        PutSurfacePixel(px + lo + dx + FOrigin.X, py + lo + dy + FOrigin.Y, pen);
  };
  // Bresenham over the major axis; the end point itself is left out.
  int dx = std::abs(X - from.X), dy = std::abs(Y - from.Y);
  int sx = from.X < X ? 1 : -1, sy = from.Y < Y ? 1 : -1;
  int x = from.X, y = from.Y;
  if (dx >= dy) {
    int err = dx / 2;
    for (int i = 0; i < dx; ++i) {
      stamp(x, y);
      x += sx;
      err -= dy;
      if (err < 0) { y += sy; err += dx; }
    }
  } else {
    int err = dy / 2;
    for (int i = 0; i < dy; ++i) {
      stamp(x, y);
      y += sy;
      err -= dx;
      if (err < 0) { x += sx; err += dy; }
    }
  }
}

// ---- Canvas: block copies ---------------------------------------------------------------

namespace {

// Source column (or row) of destination offset D when Size destination pixels show
// SourceSize source pixels, nearest pixel.
int SourceOffset(int D, int SourceSize, int Size) {
  return static_cast<int>(static_cast<long long>(D) * SourceSize / Size);
}

}  // namespace

// Copies SrcRect of Src (source pixel coordinates; outside Src reads black) into Dest
// (canvas coordinates) scaled nearest pixel, visiting only the destination pixels inside
// the clip.
void TCanvas::CopyScaled(const TBitmap& Src, const TRect& SrcRect, const TRect& Dest) {
  if (Dest.IsEmpty() || SrcRect.IsEmpty()) return;
  const TRect d = Dest.Offset(FOrigin.X, FOrigin.Y);
  const TRect visible = d.Intersect(FClip);
  if (visible.IsEmpty()) return;
  const int dw = d.Width(), dh = d.Height(), sw = SrcRect.Width(), sh = SrcRect.Height();
  const TRect inSource = SrcRect.Intersect({0, 0, Src.Width(), Src.Height()});
  if (dw == sw && dh == sh && inSource == SrcRect) {
    // Same size, wholly inside the source: a plain copy of the visible rows.
    for (int y = visible.Top; y < visible.Bottom; ++y)
      std::memcpy(PixelAddress(visible.Left, y),
                  Src.Bits() + static_cast<std::size_t>(SrcRect.Top + y - d.Top) * Src.Width() +
                      (SrcRect.Left + visible.Left - d.Left),
                  sizeof(std::uint32_t) * static_cast<std::size_t>(visible.Width()));
    return;
  }
  for (int y = visible.Top; y < visible.Bottom; ++y) {
    const int sy = SrcRect.Top + SourceOffset(y - d.Top, sh, dh);
    std::uint32_t* out = PixelAddress(visible.Left, y);
    for (int x = visible.Left; x < visible.Right; ++x) {
      const int sx = SrcRect.Left + SourceOffset(x - d.Left, sw, dw);
      const bool inside = sx >= 0 && sy >= 0 && sx < Src.Width() && sy < Src.Height();
      *out++ = inside ? Src.Bits()[static_cast<std::size_t>(sy) * Src.Width() + sx] : 0xFF000000u;
    }
  }
}

void TCanvas::Draw(int X, int Y, const TGraphic& Graphic) {
  StretchDraw(Bounds(X, Y, Graphic.Width(), Graphic.Height()), Graphic);
}

void TCanvas::StretchDraw(const TRect& Dest, const TGraphic& Graphic) {
  const TBitmap* src = Graphic.Pixels();
  if (!src || src->Empty()) return;
  CopyScaled(*src, {0, 0, src->Width(), src->Height()}, Dest);
}

void TCanvas::CopyRect(const TRect& Dest, const TCanvas& Source, const TRect& SourceRect) {
  if (!Source.FSurface || SourceRect.IsEmpty() || Dest.IsEmpty()) return;
  const TRect visible = Dest.Offset(FOrigin.X, FOrigin.Y).Intersect(FClip).Offset(-FOrigin.X, -FOrigin.Y);
  if (visible.IsEmpty()) return;
  // The source pixels that the visible part of Dest shows, taken first: source and
  // destination may share a surface.
  const int dw = Dest.Width(), dh = Dest.Height(), sw = SourceRect.Width(), sh = SourceRect.Height();
  const TRect needed{SourceRect.Left + SourceOffset(visible.Left - Dest.Left, sw, dw),
                     SourceRect.Top + SourceOffset(visible.Top - Dest.Top, sh, dh),
                     SourceRect.Left + SourceOffset(visible.Right - 1 - Dest.Left, sw, dw) + 1,
                     SourceRect.Top + SourceOffset(visible.Bottom - 1 - Dest.Top, sh, dh) + 1};
  const TRect src = needed.Offset(Source.FOrigin.X, Source.FOrigin.Y);
  TBitmap copy(src.Width(), src.Height());
  for (int y = 0; y < src.Height(); ++y)
    for (int x = 0; x < src.Width(); ++x) {
      const std::uint32_t* p = Source.PixelAddress(src.Left + x, src.Top + y);
      copy.Bits()[static_cast<std::size_t>(y) * src.Width() + x] = p ? *p : 0xFF000000u;
    }
  // Dest mapped onto the copy: the copy's origin is the needed rectangle's corner.
  CopyScaled(copy, SourceRect.Offset(-needed.Left, -needed.Top), Dest);
}

// ---- Picture ----------------------------------------------------------------------------

void TPicture::SetGraphic(std::unique_ptr<TGraphic> Value, std::string AssetName) {
  FGraphic = std::move(Value);
  FAssetName = std::move(AssetName);
  Changed();
}

void TPicture::Assign(const TPicture* Source) {
  if (Source == this) return;
  if (Source && Source->FGraphic)
    SetGraphic(Source->FGraphic->Clone(), Source->FAssetName);
  else
    SetGraphic(nullptr);
}

void TPicture::LoadFromAsset(const std::string& Name) {
  const TAsset* asset = FindAsset(Name);
  if (!asset) throw EInvalidGraphic("Picture asset '" + Name + "' is not part of the program");
  auto jpeg = std::make_unique<TJPEGImage>();
  jpeg->LoadFromBytes(asset->Data, asset->Size);
  SetGraphic(std::move(jpeg), Name);
}

}  // namespace vcl
