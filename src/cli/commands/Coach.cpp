// rt16-4k coach: a calibration step's register writes as the wizard makes them, then, for
// the converter steps, conversions with the coach's evidence on screen.

#include "cli/CoachSession.h"
#include "cli/Command.h"
#include "cli/Json.h"
#include "cli/Ports.h"
#include "cli/Text.h"

namespace cli {

namespace {

// Help text for coach. Exit 0 means the final verdict is in band and 1 means it is not; steps 1 to
// 3 always give 0.
const char* const kHelp =
    "usage: rt16-4k coach STEP [--base ADDRESS] [--window N] [--count N] [--format text|json]\n"
    "\n"
    "Makes the register writes of calibration step STEP (1 to 6) as the wizard does. Steps 1\n"
    "to 3 are measured with a multimeter: their instructions are shown, nothing more. For\n"
    "steps 4, 5 and 6 it converts continuously and shows, over the last N conversions\n"
    "(default 50): the reading, the histogram of codes, the share of the upper target code,\n"
    "the mean from the transition between the two target codes and the deviation, in LSB,\n"
    "and a verdict: in band, low or high by so many LSB, or noisy. On the simulated card\n"
    "+ and - turn the step's pot a little, ] and [ a lot (0.1 and 1 LSB); q ends.\n"
    "--count N stops after N conversions with the final verdict.\n"
    "Exit status: 0 in band, 1 not in band, 2 bad usage, 3 no port access.\n";

// Parse refuses a missing STEP, so the default of 4 is never used from the command line.
struct TCoachArgs {
  int Step = 4;
  unsigned Base = kDefaultBase;
  int Window = card::kCoachWindow;    // conversions the statistics look at
  std::optional<std::int64_t> Count;  // none: until q or Ctrl-C
  TFormat Format = TFormat::Text;
};

// STEP must be 1 to 6 and --count must be 1 to 1,000,000,000; ParseWhole checks both ranges.
TCoachArgs Parse(TOptions& o) {
  TCoachArgs c;
  bool stepSeen = false;
  while (o.Next()) {
    if (o.Current() == "--base") c.Base = ParseCardBase(o.Value());
    else if (o.Current() == "--window") c.Window = ParseWindow(o.Value());
    else if (o.Current() == "--count") c.Count = ParseWhole(o.Value(), 1, 1'000'000'000, "--count");
    else if (o.Current() == "--format") c.Format = ParseFormat(o.Value(), false);
    else if (o.Operand(stepSeen)) c.Step = static_cast<int>(ParseWhole(o.Current(), 1, 6, "STEP"));
    else o.Unknown();
  }
  if (!stepSeen) throw EUsage("coach needs a STEP (1 to 6; the pots are set in 4, 5 and 6)");
  return c;
}

// Port access is opened first; a failure ends with kNoPortAccess before any session is made.
int Run(const TCoachArgs& Args, TContext& Context) {
  const std::optional<TPortAccess> access = OpenPortsOrFail("coach", Context);
  if (!access) return kNoPortAccess;
  TCoachSession session(Context, Args.Base, Args.Step, Args.Window);
  const card::TCalibrationStep& step = session.Step();
  const bool json = Args.Format == TFormat::Json;
  // Begin comes before ApplyInput, so the step's setup is done before the input is treated as
  // applied.
  session.Begin();
  session.ApplyInput();  // the coach converts at once: the calibrator is taken as applied
  // A step with no readout returns here with kDone, without converting or giving a verdict.
  if (!step.Readout) {
    // Measured with a multimeter: the instructions and the register writes, nothing more.
    const std::string gain = step.Gain ? step.Gain : "";
    if (json) {
      TJson j = StepJson(Args.Step, step);
      j.Set("instructions", PlainText(step.Body)).Set("gain", gain).Set("gain_code", step.GainCode);
      Context.Out << j.Dump() << "\n";
    } else {
      Context.Out << Instructions(Args.Step, step) << "The card is set to " << gain << " (gain code "
                  << step.GainCode << " at offset 3 after 0 at offset 2); measure with the multimeter.\n";
    }
    return kDone;
  }
  // In text mode the instructions are printed up front only when the output is not a terminal.
  if (!json && !Context.Terminal)
    Context.Out << Instructions(Args.Step, step) << "Turn RP" << step.Pot << " until the verdict says in band; q ends.\n";
  // With no Count, the run goes on until it is ended; with a Count, it stops after that many
  // conversions.
  session.Run(Args.Count, false, !json);
  // Printed after the run, so the terminal gets its cursor back.
  if (Context.Terminal && !json) Context.Out << kShowCursor;
  const TWindowStats stats = session.Stats();
  if (json) {
    TJson j = StepJson(Args.Step, step);
    j.Set("base", Hex(Args.Base)).Set("backend", access->Backend).Set("window", Args.Window);
    Context.Out << AddStats(j, stats).Dump() << "\n";
  } else {
    Context.Out << "final: " << CoachLine(Args.Step, stats, session.LastVolts());
  }
  // Only an in-band verdict exits 0; low, high or noisy exit with kNoCard.
  return stats.Verdict == TVerdict::InBand ? kDone : kNoCard;
}

}  // namespace

extern const TCommand kCoachCommand{"coach", "STEP",
                                    "set a trim pot of calibration step 4, 5 or 6 with evidence on screen", kHelp,
                                    [](TOptions& Options) { return Work(Parse(Options), Run); }};

}  // namespace cli
