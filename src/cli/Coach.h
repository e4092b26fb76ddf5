// The trim-pot coach: for a converter step of the calibration, the evidence a user needs
// to set the pot, taken from the last N conversions: which codes appear and how often, how
// far the input sits from the transition between the step's two target codes, and a
// verdict.
#pragma once

#include <deque>
#include <map>
#include <optional>
#include <string>

#include "card/CalibrationSteps.h"
#include "card/Conversion.h"
#include "cli/Json.h"

namespace cli {

enum class TVerdict { InBand, Low, High, Noisy, NoReading };
const char* VerdictName(TVerdict Verdict);  // "in band", "low", "high", "noisy", "no reading"

struct TWindowStats {
  int LowerCode = 0;  // the target codes are LowerCode and LowerCode + 1
  int Samples = 0;    // successful conversions in the window
  int Failed = 0;     // conversions in the window that never turned ready
  std::map<int, int> Histogram;
  double UpperShare = 0;  // of LowerCode + 1
  double MeanLsb = 0;     // mean code minus the transition (LowerCode + 0.5)
  double SigmaLsb = 0;    // sample standard deviation of the codes
  bool AtRangeEnd = false;  // every code 0 or every code 4095: the input may lie further out
  TVerdict Verdict = TVerdict::NoReading;
};

// In band: only the two target codes, each 25 to 75 % of the window. Otherwise low or high
// by the mean, unless codes outside the pair appear around a centred mean (|mean| at most
// 0.25 LSB): noisy. No successful conversion: no reading.
TWindowStats Analyse(const std::deque<card::TConversion>& Window, int LowerCode);

// "in band", "low by 2.9 LSB", "low by 0.5 LSB or more", "noisy", "no reading (A/D Error)".
std::string VerdictText(const TWindowStats& Stats);
// Adds the statistics to a JSON object: samples, failed, histogram, upper_share, mean_lsb,
// sigma_lsb, verdict, verdict_text.
TJson& AddStats(TJson& Object, const TWindowStats& Stats);

// The last Size conversions.
class TWindow {
 public:
  explicit TWindow(int Size) : FSize(Size) {}
  void Add(const card::TConversion& C);
  void Clear() { FConversions.clear(); }
  bool Full() const { return static_cast<int>(FConversions.size()) >= FSize; }
  const std::deque<card::TConversion>& Conversions() const { return FConversions; }

 private:
  int FSize;
  std::deque<card::TConversion> FConversions;
};

// A step's text for a terminal: the wizard's marks (`RP2`) taken out.
std::string PlainText(const char* Text);

// The coach's screen: the step, the reading in large digits, the histogram, the share of
// the upper code with a bar, mean and deviation, the verdict, the keys.
std::string CoachScreen(int Step, const card::TCalibrationStep& S, const TWindowStats& Stats,
                        std::optional<double> Volts, bool Simulated, int WindowSize);
// One line of the same, for output that is not a terminal.
std::string CoachLine(int Step, const TWindowStats& Stats, std::optional<double> Volts);

// Text in block letters five rows high, readable from across a bench: digits, "+-. V".
std::string BigText(const std::string& Text);

}  // namespace cli
