// Text on the canvas is drawn by Qt into the same 32-bit surface; it is the one place where
// pixels depend on the installed fonts.
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <map>
#include <tuple>

#include "vcl/Graphics.h"
#include "vcl/qt/QtConvert.h"

namespace vcl {

namespace qt {

namespace {

// The windows were designed in a bitmap face laid out on whole pixels: at a height of h pixels
// its digits advance round(7h/13) pixels and its space round(3h/13). (At 13 pixels that is 7
// and 3: the IRQ digit row "7   6   5   4   3   2" is 87 pixels wide, one digit every 16
// pixels, over one jumper each; at 11 pixels "IRQ Channel" is 61 pixels wide.) Its stand-in is
// hinted to whole-pixel advances and drawn at the pixel size, found by measuring, whose digit
// and space advances are the design's (or come closest), so texts keep their designed widths
// whatever sans-serif face stands in.
int DesignPixelSize(QFont F, int PixelSize) {
  struct Key {
    QString Family;
    int Size;
    bool Bold, Italic, Crisp;
    bool operator<(const Key& O) const {
      return std::tie(Family, Size, Bold, Italic, Crisp) < std::tie(O.Family, O.Size, O.Bold, O.Italic, O.Crisp);
    }
  };
  static std::map<Key, int> known;  // measuring a face costs more than drawing a word
  const Key key{F.family(), PixelSize, F.bold(), F.italic(), F.styleStrategy() == QFont::NoAntialias};
  if (auto it = known.find(key); it != known.end()) return it->second;
  const double digit = static_cast<double>(std::lround(PixelSize * 7.0 / 13));
  const double space = static_cast<double>(std::max(1L, std::lround(PixelSize * 3.0 / 13)));
  // Sizes by their distance from the design size, the smaller first; the first exact one wins.
  int best = PixelSize;
  double bestError = -1;
  for (int step = 0; step <= 6; ++step) {
    const int p = PixelSize + (step % 2 == 1 ? -(step + 1) / 2 : step / 2);  // h, h-1, h+1, h-2, ...
    if (p < 1) continue;
    F.setPixelSize(p);
    const QFontMetricsF m(F);
    // The digit row's error: six digits and fifteen spaces.
    const double error = 6 * std::abs(m.horizontalAdvance(QChar('0')) - digit) +
                         15 * std::abs(m.horizontalAdvance(QChar(' ')) - space);
    if (bestError < 0 || error < bestError) {
      best = p;
      bestError = error;
    }
    if (error == 0) break;
  }
  known.emplace(key, best);
  return best;
}

}  // namespace

QFont ToQFont(const TFont& Font, TTextSmoothing Smoothing) {
  QFont f(ToQ(Font.Name()));
  f.setPixelSize(std::max(1, Font.PixelSize()));
  f.setBold(Font.Style().Contains(fsBold));
  f.setItalic(Font.Style().Contains(fsItalic));
  f.setUnderline(Font.Style().Contains(fsUnderline));
  f.setStrikeOut(Font.Style().Contains(fsStrikeOut));
  f.setStyleHint(QFont::SansSerif,
                 Smoothing == TTextSmoothing::Crisp ? QFont::NoAntialias : QFont::PreferDefault);
  if (Font.Name() == kDesignFace) {
    f.setHintingPreference(QFont::PreferFullHinting);
    f.setPixelSize(DesignPixelSize(f, std::max(1, Font.PixelSize())));
  }
  return f;
}

void InstallFontSubstitutes() {
  const QStringList sans = {"Liberation Sans", "DejaVu Sans", "Sans Serif"};
  const QStringList wide = {"DejaVu Sans", "Liberation Sans", "Sans Serif"};
  QFont::insertSubstitutions(ToQ(kDesignFace), sans);
  QFont::insertSubstitutions("Arial", sans);
  QFont::insertSubstitutions("Tahoma", wide);
  QFont::insertSubstitutions("Verdana", wide);
}

}  // namespace qt

void TCanvas::TextOut(int X, int Y, const std::string& Text) {
  if (!FSurface || FSurface->Empty() || Text.empty()) return;
  QImage image(reinterpret_cast<uchar*>(FSurface->Bits()), FSurface->Width(), FSurface->Height(),
               FSurface->Width() * 4, QImage::Format_RGB32);
  QPainter painter(&image);
  painter.setClipRect(qt::ToQRect(FClip));
  painter.translate(FOrigin.X, FOrigin.Y);
  const QFont font = qt::ToQFont(FFont, qt::TTextSmoothing::Crisp);
  painter.setFont(font);
  const QFontMetrics metrics(font);
  const QString text = qt::ToQ(Text);
  if (FBrush.Style() == bsSolid)
    painter.fillRect(QRect(X, Y, metrics.horizontalAdvance(text), metrics.height()),
                     qt::ToQColor(FBrush.Color()));
  painter.setPen(qt::ToQColor(FFont.Color()));
  painter.drawText(X, Y + metrics.ascent(), text);
  FPenPos = {X + metrics.horizontalAdvance(text), Y};
}

int TCanvas::TextWidth(const std::string& Text) {
  return QFontMetrics(qt::ToQFont(FFont, qt::TTextSmoothing::Crisp)).horizontalAdvance(qt::ToQ(Text));
}

int TCanvas::TextHeight(const std::string&) {
  return QFontMetrics(qt::ToQFont(FFont, qt::TTextSmoothing::Crisp)).height();
}

void SaveToPngFile(const TBitmap& Bitmap, const std::string& Path) {
  const QImage image(reinterpret_cast<const uchar*>(Bitmap.Bits()), Bitmap.Width(), Bitmap.Height(),
                     Bitmap.Width() * 4, QImage::Format_RGB32);
  if (!image.save(qt::ToQ(Path), "PNG")) throw EInvalidGraphic("Cannot write the picture " + Path);
}

}  // namespace vcl
