/*
 * Builds the coach's terminal output as strings. The full screen shows the reading in block
 * digits, a histogram of up to eight codes with bars, the upper code's share, mean and deviation,
 * and the verdict in capitals. For output that is not a terminal, a single line carries the same
 * figures. BigText renders text row by row from five-row glyphs, and Bar draws a fixed-width bar
 * from a share.
 */
#include "cli/CoachScreen.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "cli/Text.h"

namespace cli {

namespace {

// Glyphs three cells wide; each cell is drawn two characters wide, so they look square.
const char* const* Glyph(char C) {
  static const char* const kDigits[10][5] = {
      {"###", "# #", "# #", "# #", "###"}, {" # ", "## ", " # ", " # ", "###"}, {"###", "  #", "###", "#  ", "###"},
      {"###", "  #", "###", "  #", "###"}, {"# #", "# #", "###", "  #", "  #"}, {"###", "#  ", "###", "  #", "###"},
      {"###", "#  ", "###", "# #", "###"}, {"###", "  #", "  #", "  #", "  #"}, {"###", "# #", "###", "# #", "###"},
      {"###", "# #", "###", "  #", "###"}};
  static const char* const kMinus[5] = {"   ", "   ", "###", "   ", "   "};
  static const char* const kPlus[5] = {"   ", " # ", "###", " # ", "   "};
  static const char* const kPoint[5] = {"   ", "   ", "   ", "   ", " # "};
  static const char* const kV[5] = {"# #", "# #", "# #", "# #", " # "};
  static const char* const kBlank[5] = {"   ", "   ", "   ", "   ", "   "};
  // Any character without a glyph, space included, draws blank, so it still keeps its width.
  if (C >= '0' && C <= '9') return kDigits[C - '0'];
  switch (C) {
    case '-': return kMinus;
    case '+': return kPlus;
    case '.': return kPoint;
    case 'V': return kV;
    default: return kBlank;
  }
}

std::string Bar(double Share, int Width) {
  // The share is clamped to 0..1 and rounded: 0.5 over 30 cells fills 15, and 0.51 gives 15.3, so
  // also 15.
  const int filled = static_cast<int>(std::lround(std::clamp(Share, 0.0, 1.0) * Width));
  std::string bar;
  // Both cell characters are multi-byte in UTF-8, so the string's byte size is not its width on
  // screen.
  for (int i = 0; i < Width; ++i) bar += i < filled ? "█" : "·";
  return bar;
}

}  // namespace

std::string BigText(const std::string& Text) {
  std::string rows;
  for (int row = 0; row < 5; ++row) {
    std::string line;
    for (char c : Text) {
      // Each '#' becomes two full blocks and each space two spaces, plus a two-space gap, so every
      // character takes eight columns before trimming.
      for (const char* cell = Glyph(c)[row]; *cell; ++cell) line += *cell == '#' ? "██" : "  ";
      line += "  ";
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    rows += line + "\n";
  }
  return rows;
}

std::string CoachScreen(int Step, const card::TCalibrationStep& S, const TWindowStats& Stats,
                        std::optional<double> Volts, bool Simulated, int WindowSize, bool EnterKeeps) {
  const int lower = Stats.LowerCode;
  std::string t = "RT16-4K coach" + std::string(Simulated ? " (SIMULATED CARD, not a real one)" : "") + ", step " +
                  std::to_string(Step) + ": " + PlainText(S.Title) + "\n";
  t += "Apply " + Fixed(S.CalibratorVolts, 4, true) + " V; turn RP" + std::to_string(S.Pot) + " until codes " +
       std::to_string(lower) + " and " + std::to_string(lower + 1) + " share the window evenly.\n\n";
  // Until a good reading arrives, dashes stand in for the voltage.
  t += BigText(Volts ? Fixed(*Volts, 4) + " V" : std::string("-.---- V"));
  // Samples plus Failed is the window's current fill, so while it fills this reads, for example,
  // "the last 120 of 500".
  t += "\nCodes over the last " + std::to_string(Stats.Samples + Stats.Failed) + " of " + std::to_string(WindowSize) +
       " conversions:\n";
  int shown = 0;
  for (const auto& [code, n] : Stats.Histogram) {
    // At most eight codes are listed, lowest first; each bar uses successful samples only, and
    // max(…, 1) avoids division by zero when every conversion failed.
    if (++shown > 8) break;
    char line[64];
    std::snprintf(line, sizeof line, "  %4d %s %3d", code, code == lower || code == lower + 1 ? "*" : " ", n);
    t += line + std::string("  ") + Bar(static_cast<double>(n) / std::max(Stats.Samples, 1), 30) + "\n";
  }
  if (Stats.Failed) t += "  A/D Error: " + std::to_string(Stats.Failed) + "\n";
  t += "Share of code " + std::to_string(lower + 1) + ": " + Bar(Stats.UpperShare, 40) + " " +
       Fixed(100 * Stats.UpperShare, 0) + " % (25 to 75 % is in band)\n";
  const std::string transition = std::to_string(lower) + "|" + std::to_string(lower + 1) + " transition";
  // At the end of the range the mean is only a lower bound on the distance, so its size is shown
  // without a sign.
  if (Stats.AtRangeEnd)
    t += "Every code at the end of the range: the input lies at least " + Fixed(std::abs(Stats.MeanLsb), 2) +
         " LSB from the " + transition + ", maybe much more\n\n";
  else
    t += "Mean " + Fixed(Stats.MeanLsb, 2, true) + " LSB from the " + transition + ", deviation " +
         Fixed(Stats.SigmaLsb, 2) + " LSB\n\n";
  std::string verdict = VerdictText(Stats);
  for (char& c : verdict) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  t += "  >>> " + verdict + " <<<\n\n";
  t += "Keys: ";
  if (Simulated) t += "+ - turn RP" + std::to_string(S.Pot) + " a little, ] [ a lot; ";
  if (EnterKeeps) t += "Enter keeps this reading as left; ";
  t += "q ends.\n";
  return t;
}

std::string CoachLine(int Step, const TWindowStats& Stats, std::optional<double> Volts) {
  std::string t = "step " + std::to_string(Step) + "  " + (Volts ? Fixed(*Volts, 4, true) + " V" : "A/D Error") + "  codes";
  for (const auto& [code, n] : Stats.Histogram) t += " " + std::to_string(code) + ":" + std::to_string(n);
  t += "  share " + Fixed(100 * Stats.UpperShare, 0) + " %  " +
       (Stats.AtRangeEnd ? "at the end of the range" : "mean " + Fixed(Stats.MeanLsb, 2, true) + " LSB") + "  sigma " +
       Fixed(Stats.SigmaLsb, 2) + " LSB  " + VerdictText(Stats);
  return t + "\n";
}

}  // namespace cli
