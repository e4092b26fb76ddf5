// The coach's picture for known windows of conversions, pixel by pixel: the histogram's
// bars and the target codes' band, the share bar with its 25-75 % band and mark, the mean
// scale with its quarter-LSB band, ticks and mark. Text rows are left out of the comparison
// (text may differ between machines); that they hold text is checked apart.
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <vector>

#include "PixelCheck.h"
#include "card/CoachStatistics.h"
#include "template/CoachView.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/Testing.h"

using namespace vcl;

namespace {

constexpr TColor kBand = 0xC8EEC8;

struct TFill {
  TRect R;
  TColor Color;
};

// What every picture holds: the two framed bars with their bands, and the mean's ticks.
std::vector<TFill> Frames() {
  return {
      {{184, 16, 287, 32}, clBlack}, {{185, 17, 286, 31}, clWhite}, {{210, 17, 261, 31}, kBand},
      {{184, 56, 287, 72}, clBlack}, {{185, 57, 286, 71}, clWhite}, {{230, 57, 241, 71}, kBand},
      {{195, 67, 196, 71}, clGray},  {{215, 67, 216, 71}, clGray},  {{235, 67, 236, 71}, clGray},
      {{255, 67, 256, 71}, clGray},  {{275, 67, 276, 71}, clGray},
  };
}

// Rows of text: the bars' labels, the codes under the histogram, the verdict.
bool InTextRow(int Y) { return Y < 16 || (Y >= 40 && Y < 56) || Y >= 89; }

// A form with a bevel-less panel holding one coach view at its top left corner.
struct CoachHost {
  TForm* Form = new TForm(Application);
  TPanel* Panel = new TPanel(Form);
  TCoachView* Coach = new TCoachView(Form);
  CoachHost() {
    Form->SetBounds(0, 0, 400, 200);
    Panel->SetParent(Form);
    Panel->SetBounds(0, 0, 300, 136);
    Panel->SetBevelOuter(bvNone);
    Coach->SetParent(Panel);
  }
  ~CoachHost() { delete Form; }
  TBitmap Paint() { return testkit::PaintedSurface(Panel); }
};

// Expected colours: the last fill holding the pixel, white elsewhere; nothing in the rows
// InText names.
auto Expected(const std::vector<TFill>& Fills, bool (*InText)(int)) {
  return [&Fills, InText](int x, int y) -> std::optional<TColor> {
    if (InText(y)) return std::nullopt;
    for (auto f = Fills.rbegin(); f != Fills.rend(); ++f)
      if (PtInRect(f->R, {x, y})) return f->Color;
    return clWhite;
  };
}

struct PictureCase {
  const char* Name;
  int LowerCode;
  std::map<int, int> Codes;
  std::vector<TFill> Marks;  // drawn over the frames, later ones on top
};

void PrintTo(const PictureCase& C, std::ostream* Os) { *Os << C.Name; }

class CoachPicture : public ::testing::TestWithParam<PictureCase> {};

TEST_P(CoachPicture, DrawsTheWindowsStatistics) {
  const PictureCase& c = GetParam();
  std::deque<card::TConversion> window;
  for (const auto& [code, n] : c.Codes)
    for (int i = 0; i < n; ++i) window.push_back({true, code});
  CoachHost host;
  host.Coach->SetStats(card::Analyse(window, c.LowerCode, 2));
  const TBitmap surface = host.Paint();
  std::vector<TFill> fills = Frames();
  fills.insert(fills.end(), c.Marks.begin(), c.Marks.end());
  EXPECT_TRUE(pixelcheck::MatchesWhereDefined(surface, Expected(fills, InTextRow), std::string("Coach") + c.Name));
  // The verdict is written below the histogram.
  bool verdictInk = false;
  for (int y = 104; y < 136 && !verdictInk; ++y)
    for (int x = 0; x < 300 && !verdictInk; ++x)
      verdictInk = PixelToColor(surface.Bits()[y * surface.Width() + x]) != clWhite;
  EXPECT_TRUE(verdictInk);
}

INSTANTIATE_TEST_SUITE_P(
    Coach, CoachPicture,
    ::testing::Values(
        // Midrange, half the window on each target code: the codes 2045 .. 2052 are shown,
        // the pair in bins 3 and 4, each bar half the plot's 80 pixels; share 50 %, mean 0.
        PictureCase{"InBand",
                    2048,
                    {{2048, 25}, {2049, 25}},
                    {{{64, 8, 104, 88}, kBand},
                     {{66, 48, 82, 88}, clGreen},
                     {{86, 48, 102, 88}, clGreen},
                     {{4, 88, 164, 89}, clBlack},
                     {{234, 17, 237, 31}, clBlack},
                     {{234, 57, 237, 71}, clBlack}}},
        // Negative full scale stuck at code 0: the pair sits at the histogram's left edge; no
        // upper code (the mark at the bar's left end); the mean is only a bound, drawn red.
        PictureCase{"StuckAtTheBottom",
                    0,
                    {{0, 50}},
                    {{{4, 8, 44, 88}, kBand},
                     {{6, 8, 22, 88}, clGreen},
                     {{4, 88, 164, 89}, clBlack},
                     {{185, 17, 188, 31}, clBlack},
                     {{224, 57, 227, 71}, clRed}}},
        // Four codes too high, with a code beyond the shown ones: both fall into the last bin;
        // the mean (+3.9 LSB) is off the scale, its mark red at the right end.
        PictureCase{"FarTooHigh",
                    2048,
                    {{2052, 30}, {2053, 20}},
                    {{{64, 8, 104, 88}, kBand},
                     {{146, 8, 162, 88}, clGray},
                     {{4, 88, 164, 89}, clBlack},
                     {{185, 17, 188, 31}, clBlack},
                     {{283, 57, 286, 71}, clRed}}},
        // A quarter of the window on the upper code: the share's mark on the band's left edge.
        PictureCase{"UpperAtTheBandsEdge",
                    4094,
                    {{4094, 30}, {4095, 10}},
                    {{{124, 8, 164, 88}, kBand},
                     {{126, 28, 142, 88}, clGreen},
                     {{146, 68, 162, 88}, clGreen},
                     {{4, 88, 164, 89}, clBlack},
                     {{209, 17, 212, 31}, clBlack},
                     {{229, 57, 232, 71}, clBlack}}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(CoachPicture, WithoutStatisticsShowsTheFramesOnly) {
  CoachHost host;
  const std::vector<TFill> fills = Frames();
  auto labels = [](int y) { return y < 16 || (y >= 40 && y < 56); };  // the bars' labels
  EXPECT_TRUE(pixelcheck::MatchesWhereDefined(host.Paint(), Expected(fills, labels), "CoachEmpty"));
}

}  // namespace
