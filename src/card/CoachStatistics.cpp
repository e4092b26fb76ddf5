/*
 * Analyse reduces a window of conversions to a TWindowStats. Failed conversions are only counted;
 * the rest give the histogram, mean, deviation and a verdict. VerdictText turns the verdict into
 * advice. TWindow keeps the last Size conversions that feed Analyse.
 */
#include "card/CoachStatistics.h"

#include <cmath>
#include <cstdio>

#include "card/Gains.h"

namespace card {

namespace {

std::string Tenths(double Value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", Value);
  return text;
}

}  // namespace

const char* VerdictName(TVerdict Verdict) {
  switch (Verdict) {
    case TVerdict::InBand: return "in band";
    case TVerdict::Low: return "low";
    case TVerdict::High: return "high";
    case TVerdict::Noisy: return "noisy";
    case TVerdict::NoReading: break;
  }
  return "no reading";
}

TWindowStats Analyse(const std::deque<TConversion>& Window, int LowerCode, int Pot) {
  TWindowStats s;
  s.LowerCode = LowerCode;
  s.Pot = Pot;
  double sum = 0;
  bool allBottom = true, allTop = true;
  for (const TConversion& c : Window) {
    if (!c.Ok) {
      ++s.Failed;
      continue;
    }
    ++s.Samples;
    ++s.Histogram[c.Counts];
    sum += c.Counts;
    allBottom = allBottom && c.Counts == 0;
    allTop = allTop && c.Counts == kFullScaleCounts - 1;
  }
  // With no successful conversion the verdict stays NoReading and every figure stays zero.
  if (s.Samples == 0) return s;
  const double mean = sum / s.Samples;
  double squares = 0;
  for (const TConversion& c : Window)
    if (c.Ok) squares += (c.Counts - mean) * (c.Counts - mean);
  // Divides by n - 1; a single sample has no spread and gives 0.
  s.SigmaLsb = s.Samples > 1 ? std::sqrt(squares / (s.Samples - 1)) : 0;
  s.MeanLsb = mean - (LowerCode + 0.5);
  const auto count = [&](int Code) {
    const auto h = s.Histogram.find(Code);
    return h == s.Histogram.end() ? 0 : h->second;
  };
  const int lower = count(LowerCode), upper = count(LowerCode + 1);
  s.UpperShare = static_cast<double>(upper) / s.Samples;
  s.AtRangeEnd = allBottom || allTop;
  const bool onlyPair = lower + upper == s.Samples;
  const double lowerShare = static_cast<double>(lower) / s.Samples;
  // LowerCode 2048 with 30 readings of 2048 and 20 of 2049 gives mean 2048.4, MeanLsb -0.1 and
  // shares 0.4 and 0.6, so the window is in band. With 45 readings of 2048 and 5 of 2049, the
  // upper share 0.1 fails and MeanLsb -0.4 gives low.
  if (onlyPair && s.UpperShare >= 0.25 && s.UpperShare <= 0.75 && lowerShare >= 0.25 && lowerShare <= 0.75)
    s.Verdict = TVerdict::InBand;
  else if (!onlyPair && std::abs(s.MeanLsb) <= 0.25)
    s.Verdict = TVerdict::Noisy;
  else
    s.Verdict = s.MeanLsb < 0 ? TVerdict::Low : TVerdict::High;
  return s;
}

std::string VerdictText(const TWindowStats& S) {
  switch (S.Verdict) {
    case TVerdict::Low:
    case TVerdict::High: {
      const bool low = S.Verdict == TVerdict::Low;
      // Tenths rounds to one decimal: a MeanLsb of -2.94 reads "2.9 LSB".
      const std::string lsb = Tenths(std::abs(S.MeanLsb)) + " LSB";
      std::string text = S.AtRangeEnd ? std::string(low ? "at the bottom" : "at the top") + " of the range, at least " +
                                            lsb + " " + VerdictName(S.Verdict)
                                      : std::string(VerdictName(S.Verdict)) + " by " + lsb;
      text += low ? ": raise the reading" : ": lower the reading";
      // A Pot of 0 leaves out the pot's name.
      return S.Pot ? text + " with RP" + std::to_string(S.Pot) : text;
    }
    case TVerdict::NoReading: return "no reading (A/D Error)";
    default: return VerdictName(S.Verdict);
  }
}

void TWindow::Add(const TConversion& C) {
  FConversions.push_back(C);
  while (static_cast<int>(FConversions.size()) > FSize) FConversions.pop_front();
}

}  // namespace card
