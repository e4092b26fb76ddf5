// The trim-pot coach's statistics: for a converter step of the calibration, the evidence a
// user needs to set the pot, taken from the last N conversions: which codes appear and how
// often, how far the input sits from the transition between the step's two target codes,
// and a verdict. The command line's coach and the program show the same numbers.
#pragma once

#include <deque>
#include <map>
#include <string>

#include "card/Conversion.h"

namespace card {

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
  bool AtRangeEnd = false;  // every code 0 or every code 4095: the input may lie further out,
                            // so the mean is only a bound: at least |MeanLsb| from the transition
  int Pot = 0;              // the trim pot that moves the reading (RP<Pot>); 0: none named
  TVerdict Verdict = TVerdict::NoReading;
};

// In band: only the two target codes, each 25 to 75 % of the window. Otherwise low or high
// by the mean, unless codes outside the pair appear around a centred mean (|mean| at most
// 0.25 LSB): noisy. No successful conversion: no reading.
TWindowStats Analyse(const std::deque<TConversion>& Window, int LowerCode, int Pot = 0);

// What to do, in words: "in band"; "low by 2.9 LSB: raise the reading with RP2"; at the end
// of the range "at the bottom of the range, at least 0.5 LSB low: raise the reading with
// RP2"; "noisy"; "no reading (A/D Error)".
std::string VerdictText(const TWindowStats& Stats);

// The conversions the coach's statistics look at, unless a command line asks for another
// number.
constexpr int kCoachWindow = 50;

// The last Size conversions.
class TWindow {
 public:
  explicit TWindow(int Size) : FSize(Size) {}
  void Add(const TConversion& C);
  void Clear() { FConversions.clear(); }
  bool Full() const { return static_cast<int>(FConversions.size()) >= FSize; }
  const std::deque<TConversion>& Conversions() const { return FConversions; }

 private:
  int FSize;
  std::deque<TConversion> FConversions;
};

}  // namespace card
