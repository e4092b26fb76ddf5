// rt16-4k read: conversions on channel 0 as the calibration readout makes them, after the
// gain is set, with a summary.

#include <chrono>
#include <cstdio>

#include "card/CalibrationSteps.h"
#include "card/Conversion.h"
#include "card/Gains.h"
#include "card/Timing.h"
#include "cli/Command.h"
#include "cli/Json.h"
#include "cli/Ports.h"
#include "cli/Text.h"

namespace cli {

namespace {

const char* const kHelp =
    "usage: rt16-4k read [--base ADDRESS] [--gain bipolar|unipolar|x500] [--rate HZ]\n"
    "                    [--count N] [--format text|csv|json]\n"
    "\n"
    "Conversions on channel 0 as the calibration readout makes them, after the gain is set\n"
    "as the wizard sets it (bipolar -5..+5 V, unipolar 0..10 V, x500 0..20 mV). One line each\n"
    "with the time in seconds, the counts and the volts; 10 a second until Ctrl-C (or N\n"
    "conversions), then a summary: count, min, max, mean, standard deviation.\n"
    "csv columns: time_s,counts,volts,range (range: empty, \"under range\" at code 0 or\n"
    "\"over range\" at 4095; the summary goes to standard error).\n";

// The read options and their defaults. An empty Count means the loop runs until Ctrl-C or an
// output failure.
struct TReadArgs {
  unsigned Base = kDefaultBase;
  TGain Gain = TGain::Bipolar;
  double Rate = 10;                  // conversions per second
  std::optional<std::int64_t> Count;  // none: until interrupted
  TFormat Format = TFormat::Text;
};

// Each option takes the value that follows it, so a repeated option keeps its last value. Anything
// not listed goes to o.Unknown().
TReadArgs Parse(TOptions& o) {
  TReadArgs r;
  while (o.Next()) {
    if (o.Current() == "--base") r.Base = ParseCardBase(o.Value());
    else if (o.Current() == "--gain") r.Gain = ParseGain(o.Value());
    else if (o.Current() == "--rate") r.Rate = ParseRate(o.Value());
    else if (o.Current() == "--count") r.Count = ParseWhole(o.Value(), 1, 1'000'000'000, "--count");
    else if (o.Current() == "--format") r.Format = ParseFormat(o.Value(), true);
    else o.Unknown();
  }
  return r;
}

// Opens the ports, writes the gain, waits for the settle time, and then converts on a fixed
// schedule. Conversion i is due at first + i * period, so a slow conversion does not push back the
// ones after it. At 10 a second, conversion 3 is due at 300 ms however long 0 to 2 took. The
// result is kDone when at least one conversion succeeded, else kNoCard.
int Run(const TReadArgs& Args, TContext& Context) {
  using namespace std::chrono;
  const std::optional<TPortAccess> access = OpenPortsOrFail("read", Context);
  if (!access) return kNoPortAccess;
  // The gain is written before the settle wait, so the first conversion sees the input at its new
  // gain.
  card::WriteGain(Args.Base, GainCode(Args.Gain));
  const auto start = steady_clock::now();
  SleepUntil(start + milliseconds(card::kSettleMs), Context.Interrupted);
  // The schedule and the printed times both count from here, so the first line shows a time near
  // 0.000 s.
  const auto first = steady_clock::now();
  // 1/Rate seconds in clock ticks: --rate 4 gives 250 ms, and the default of 10 gives 100 ms.
  const auto period = duration_cast<steady_clock::duration>(duration<double>(1.0 / Args.Rate));
  std::vector<double> volts;
  long failed = 0;
  for (std::int64_t i = 0; !Args.Count || i < *Args.Count; ++i) {
    SleepUntil(first + i * period, Context.Interrupted);
    // Checked after the wait and before converting, so Ctrl-C during a wait ends the loop without
    // one more conversion. A null flag pointer never interrupts.
    if (Context.Interrupted && *Context.Interrupted) break;
    const card::TConversion c = card::Convert(Args.Base);
    const double t = duration<double>(steady_clock::now() - first).count();
    const double v = GainVolts(Args.Gain, c.Counts);
    // Only good conversions go into the summary's statistics. Failed ones are only counted.
    if (c.Ok) volts.push_back(v); else ++failed;
    // An end code is no measurement of the input, only a bound on it: flagged in every format.
    const char* const range = c.Ok ? card::RangeName(card::RangeOf(c.Counts)) : "";
    switch (Args.Format) {
      case TFormat::Csv:
        // A failed conversion gives the row "t,,,": the counts, volts and range fields are all
        // empty.
        Context.Out << Fixed(t, 3) << "," << (c.Ok ? std::to_string(c.Counts) + "," + Fixed(v, 7) : ",") << ","
                    << range << "\n";
        break;
      case TFormat::Json: {
        TJson j = TJson::Object().Set("time_s", t);
        // A failed row carries "error" in place of counts and volts. "range" is added only for an
        // end code, since it is "" otherwise.
        if (c.Ok) j.Set("counts", c.Counts).Set("volts", v); else j.Set("error", "A/D Error");
        if (*range) j.Set("range", range);
        Context.Out << j.Dump() << "\n";
        break;
      }
      case TFormat::Text: {
        // The x500 range spans 20 mV: its readings read better in millivolts.
        const bool milli = Args.Gain == TGain::X500;
        // Holds the longest text line. snprintf truncates anything longer rather than overrunning.
        char line[96];
        if (c.Ok)
          std::snprintf(line, sizeof line, "%9.3f s  %4d counts  %9.4f %s%s%s\n", t, c.Counts, milli ? v * 1000 : v,
                        milli ? "mV" : "V", *range ? "  " : "", range);
        else
          std::snprintf(line, sizeof line, "%9.3f s  A/D Error\n", t);
        Context.Out << line;
        break;
      }
    }
    if (!Context.Out.flush()) break;  // the output is lost: Run says so
  }
  const TSummary s = Summarise(volts, failed);
  // For example, "20 conversions, 2 failed (A/D Error): min ... V, ...". With no good conversion
  // only the count and the failures appear.
  const std::string summary = std::to_string(s.Count) + " conversions" +
                              (s.Failed ? ", " + std::to_string(s.Failed) + " failed (A/D Error)" : "") +
                              (s.Count ? ": min " + Fixed(s.Min, 7) + " V, max " + Fixed(s.Max, 7) + " V, mean " +
                                             Fixed(s.Mean, 7) + " V, standard deviation " + Fixed(s.Sigma, 7) + " V"
                                       : "");
  if (Args.Format == TFormat::Json) {
    // The JSON summary is one more line after the readings, and it names the port backend. Min,
    // max, mean and sigma are written even when the count is 0.
    Context.Out << TJson::Object()
                       .Set("summary", TJson::Object()
                                           .Set("backend", access->Backend)
                                           .Set("count", static_cast<std::int64_t>(s.Count))
                                           .Set("failed", static_cast<std::int64_t>(s.Failed))
                                           .Set("min", s.Min)
                                           .Set("max", s.Max)
                                           .Set("mean", s.Mean)
                                           .Set("sigma", s.Sigma))
                       .Dump()
                << "\n";
  } else {
    (Args.Format == TFormat::Csv ? Context.Err : Context.Out) << summary << "\n";
  }
  // A run in which every conversion failed, or none was made, ends with kNoCard.
  return s.Count > 0 ? kDone : kNoCard;
}

}  // namespace

// Registers "read" with no operands. Work hands the parsed options to Run.
extern const TCommand kReadCommand{"read", "",
                                    "conversions on channel 0, as the calibration readout makes them", kHelp,
                                    [](TOptions& Options) { return Work(Parse(Options), Run); }};

}  // namespace cli
