#include "template/CoachView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "card/Gains.h"
#include "vcl/FormData.h"

using namespace vcl;

namespace {

// The picture's geometry, in the control's coordinates; the tests hold the same numbers.
constexpr int kBinLeft = 4, kBinWidth = 20, kBarInset = 2;  // bin i: [kBinLeft + 20 i, + 20)
constexpr int kPlotTop = 8, kPlotBottom = 88;               // bars grow up from kPlotBottom
constexpr int kScaleLeft = 184, kScaleRight = 287;          // framed bars: inside 185 .. 285
constexpr int kShareTop = 16, kShareBottom = 32;
constexpr int kMeanTop = 56, kMeanBottom = 72;
constexpr double kMeanRangeLsb = 2.5;  // the mean scale shows -2.5 .. +2.5 LSB, 20 px each
constexpr int kPxPerLsb = 20;
constexpr int kVerdictTop = 104;

constexpr TColor kBandColor = 0xC8EEC8;  // the target codes' bins and the in-band ranges
constexpr TColor kTargetBar = clGreen;
constexpr TColor kOtherBar = clGray;

int Round(double V) { return static_cast<int>(std::nearbyint(V)); }

void SetTextFont(TCanvas& C, TColor Color, bool Bold = false) {
  C.Font()->SetName("MS Sans Serif");
  C.Font()->SetHeight(-11);
  C.Font()->SetColor(Color);
  C.Font()->SetStyle(Bold ? TFontStyles{fsBold} : TFontStyles{});
  C.Brush()->SetStyle(bsClear);
}

void Fill(TCanvas& C, const TRect& R, TColor Color) {
  C.Brush()->SetStyle(bsSolid);
  C.Brush()->SetColor(Color);
  C.FillRect(R);
}

// A black one-pixel frame around [Left, Right) x [Top, Bottom), white inside.
void Frame(TCanvas& C, int Left, int Top, int Right, int Bottom) {
  C.Pen()->SetColor(clBlack);
  C.Pen()->SetStyle(psSolid);
  C.Pen()->SetWidth(1);
  C.Brush()->SetStyle(bsSolid);
  C.Brush()->SetColor(clWhite);
  C.Rectangle(Left, Top, Right, Bottom);
}

// A mark three pixels wide centred on X, inside a framed bar.
void Mark(TCanvas& C, int X, int Top, int Bottom, TColor Color) {
  X = std::clamp(X, kScaleLeft + 2, kScaleRight - 3);
  Fill(C, {X - 1, Top + 1, X + 2, Bottom - 1}, Color);
}

}  // namespace

TCoachView::TCoachView(TComponent* AOwner) : TGraphicControl(AOwner) { SetBounds(0, 0, 300, 136); }

void TCoachView::SetStats(std::optional<card::TWindowStats> Stats) {
  FStats = std::move(Stats);
  Invalidate();
}

int TCoachView::FirstShownCode(int LowerCode) {
  return std::clamp(LowerCode - 3, 0, card::kFullScaleCounts - kShownCodes);
}

void TCoachView::Paint() {
  TCanvas& c = *Canvas();
  Fill(c, {0, 0, Width(), Height()}, clWhite);
  PaintHistogram(c);
  PaintShare(c);
  PaintMean(c);
  PaintVerdict(c);
}

void TCoachView::PaintHistogram(TCanvas& C) {
  if (!FStats) return;
  const card::TWindowStats& s = *FStats;
  const int first = FirstShownCode(s.LowerCode);
  const int target = s.LowerCode - first;  // bin of the lower target code
  Fill(C, {kBinLeft + target * kBinWidth, kPlotTop, kBinLeft + (target + 2) * kBinWidth, kPlotBottom}, kBandColor);
  // Codes beyond the shown ones count in the edge bins, so a reading far off still shows
  // on the side it lies.
  int counts[kShownCodes] = {};
  for (const auto& [code, n] : s.Histogram) counts[std::clamp(code - first, 0, kShownCodes - 1)] += n;
  for (int i = 0; i < kShownCodes; ++i) {
    if (counts[i] == 0 || s.Samples == 0) continue;
    const int h = Round(static_cast<double>(kPlotBottom - kPlotTop) * counts[i] / s.Samples);
    const int left = kBinLeft + i * kBinWidth + kBarInset;
    Fill(C, {left, kPlotBottom - h, left + kBinWidth - 2 * kBarInset, kPlotBottom},
         i == target || i == target + 1 ? kTargetBar : kOtherBar);
  }
  Fill(C, {kBinLeft, kPlotBottom, kBinLeft + kShownCodes * kBinWidth, kPlotBottom + 1}, clBlack);
  SetTextFont(C, clBlack);
  const std::string codes = "codes " + std::to_string(s.LowerCode) + " | " + std::to_string(s.LowerCode + 1);
  const int middle = kBinLeft + (target + 1) * kBinWidth;
  const int x = std::clamp(middle - C.TextWidth(codes) / 2, 0, kBinLeft + kShownCodes * kBinWidth - C.TextWidth(codes));
  C.TextOut(x, kPlotBottom + 2, codes);
}

void TCoachView::PaintShare(TCanvas& C) {
  SetTextFont(C, clBlack);
  std::string label = "upper code share";
  if (FStats && FStats->Samples) {
    char pct[16];
    std::snprintf(pct, sizeof pct, " %.0f %%", 100 * FStats->UpperShare);
    label += pct;
  }
  C.TextOut(kScaleLeft, kShareTop - 15, label);
  Frame(C, kScaleLeft, kShareTop, kScaleRight, kShareBottom);
  // One pixel per percent inside the frame: the band is 25 % to 75 %.
  Fill(C, {kScaleLeft + 1 + 25, kShareTop + 1, kScaleLeft + 1 + 76, kShareBottom - 1}, kBandColor);
  if (FStats && FStats->Samples)
    Mark(C, kScaleLeft + 1 + Round(100 * FStats->UpperShare), kShareTop, kShareBottom, clBlack);
}

void TCoachView::PaintMean(TCanvas& C) {
  SetTextFont(C, clBlack);
  std::string label = "mean from the transition";
  if (FStats && FStats->Samples) {
    char lsb[48];
    if (FStats->AtRangeEnd)  // only a bound: the input may lie further out
      std::snprintf(lsb, sizeof lsb, "mean %s%.1f LSB", FStats->MeanLsb < 0 ? "<= -" : ">= +", std::abs(FStats->MeanLsb));
    else
      std::snprintf(lsb, sizeof lsb, "mean %+.2f LSB", FStats->MeanLsb);
    label = lsb;
  }
  C.TextOut(kScaleLeft, kMeanTop - 15, label);
  Frame(C, kScaleLeft, kMeanTop, kScaleRight, kMeanBottom);
  const int zero = kScaleLeft + 1 + Round(kMeanRangeLsb * kPxPerLsb);  // the transition
  // In band the mean lies within a quarter LSB of the transition.
  Fill(C, {zero - kPxPerLsb / 4, kMeanTop + 1, zero + kPxPerLsb / 4 + 1, kMeanBottom - 1}, kBandColor);
  for (int lsb = -2; lsb <= 2; ++lsb)
    Fill(C, {zero + lsb * kPxPerLsb, kMeanBottom - 5, zero + lsb * kPxPerLsb + 1, kMeanBottom - 1}, clGray);
  if (FStats && FStats->Samples) {
    // Off the scale, or only a bound at the end of the range: the mark stands at the edge, red.
    const bool offScale = FStats->AtRangeEnd || std::abs(FStats->MeanLsb) > kMeanRangeLsb;
    Mark(C, zero + Round(FStats->MeanLsb * kPxPerLsb), kMeanTop, kMeanBottom, offScale ? clRed : clBlack);
  }
}

void TCoachView::PaintVerdict(TCanvas& C) {
  if (!FStats) return;
  const std::string text = card::VerdictText(*FStats);
  SetTextFont(C, FStats->Verdict == card::TVerdict::InBand ? clGreen : clMaroon, true);
  // "low by 2.9 LSB: raise the reading with RP2" reads as two lines: what, then what to do.
  const std::size_t colon = text.find(": ");
  C.TextOut(kBinLeft, kVerdictTop, text.substr(0, colon == std::string::npos ? text.size() : colon + 1));
  if (colon != std::string::npos) C.TextOut(kBinLeft, kVerdictTop + 15, text.substr(colon + 2));
}

VCL_REGISTER_CLASS(TCoachView, TGraphicControl, {});
