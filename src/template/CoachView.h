// The trim-pot coach drawn beside the live readout of a converter step: the histogram of
// the window's codes around the step's target transition with the two target codes marked,
// the upper code's share against its 25-75 % band, the mean on a scale around the
// transition, and the verdict in words. It draws what card/CoachStatistics.h computed; the
// command line's coach shows the same numbers on a terminal.
#pragma once

#include <optional>

#include "card/CoachStatistics.h"
#include "vcl/Controls.h"

class TCoachView : public vcl::TGraphicControl {
  VCL_CLASS_NAME(TCoachView)
 public:
  explicit TCoachView(vcl::TComponent* AOwner);

  // The statistics to draw; none: empty frames, no marks (before a step's first reading).
  void SetStats(std::optional<card::TWindowStats> Stats);
  const std::optional<card::TWindowStats>& Stats() const { return FStats; }

 protected:
  void Paint() override;

 private:
  // The codes the histogram shows: eight neighbours around the target pair, kept inside
  // 0..4095 (so at the ends of the range the pair sits at the histogram's edge).
  static int FirstShownCode(int LowerCode);
  static constexpr int kShownCodes = 8;

  void PaintHistogram(vcl::TCanvas& C);
  void PaintShare(vcl::TCanvas& C);
  void PaintMean(vcl::TCanvas& C);
  void PaintVerdict(vcl::TCanvas& C);

  std::optional<card::TWindowStats> FStats;
};
