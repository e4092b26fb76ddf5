/*
 * Runs the coach and record commands on a TCoachSession, which writes a calibration step's
 * registers, converts at a fixed rate into a window of recent conversions, reads keys, and shows
 * the window's statistics, redrawn in place on a terminal or as lines elsewhere. Coach runs one
 * step for a count of conversions and exits 0 only on an in-band final verdict. A step without
 * readout gets only its register writes and its instructions. Record walks steps 4 to 6: an
 * as-found window, live turning until Enter, then an as-left window. It writes the JSON record and
 * the text report only after all three steps have finished.
 */
#include "cli/CoachCommand.h"

#include <chrono>
#include <ctime>

#include "KELTO32/PortIO.h"
#include "KELTO32/SimulatedCard.h"
#include "cli/AtomicFile.h"
#include "cli/Probe.h"
#include "cli/Text.h"

namespace cli {

namespace {

using std::chrono::steady_clock;

// ANSI escapes; once Show has hidden the cursor for a live screen, the caller must write
// kShowCursor again before exiting.
const char* const kHideCursor = "\x1b[?25l";
const char* const kShowCursor = "\x1b[?25h";

// The screen drawn over the previous one: home, each line cleared to its end, the rest of
// the old screen cleared.
std::string InPlace(const std::string& Screen) {
  // "\x1b[H" homes the cursor, "\x1b[K" after each line erases what a longer earlier line left
  // behind, and the final "\x1b[J" clears rows below when the new screen is shorter; text after
  // the last newline is dropped, so screens must end in a newline.
  std::string out = "\x1b[H";
  std::size_t start = 0;
  for (std::size_t nl; (nl = Screen.find('\n', start)) != std::string::npos; start = nl + 1)
    out += Screen.substr(start, nl - start) + "\x1b[K\n";
  return out + "\x1b[J";
}

std::string Instructions(int Step, const card::TCalibrationStep& S) {
  std::string t = "Step " + std::to_string(Step) + ": " + PlainText(S.Title) + "\n" + PlainText(S.Body) + "\n";
  // Body2 may be null or empty; either way no extra line is added.
  if (S.Body2 && *S.Body2) t += PlainText(S.Body2) + "\n";
  return t;
}

TJson StepJson(int Step, const card::TCalibrationStep& S) {
  TJson j = TJson::Object();
  j.Set("step", Step).Set("title", PlainText(S.Title)).Set("pot", "RP" + std::to_string(S.Pot));
  // Only steps with readout have a calibrator voltage and target codes; for LowerCode 2047 the
  // pair is [2047, 2048].
  if (S.Readout) {
    j.Set("calibrator_volts", S.CalibratorVolts);
    j.Set("target_codes", TJson::Array().Add(S.LowerCode).Add(S.LowerCode + 1));
  }
  return j;
}

std::string LocalTime() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // localtime_r is the reentrant POSIX form; %z appends the UTC offset, for example +0100.
  localtime_r(&now, &local);
  char text[64];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S%z", &local);
  return text;
}

std::string StatsText(const TWindowStats& S) {
  std::string codes;
  // Histogram is a std::map, so codes come in ascending order: {2047:30, 2048:20} with 2 failures
  // gives "2047:30 2048:20 A/D Error:2".
  for (const auto& [code, n] : S.Histogram) codes += (codes.empty() ? "" : " ") + std::to_string(code) + ":" + std::to_string(n);
  if (S.Failed) codes += (codes.empty() ? "" : " ") + std::string("A/D Error:") + std::to_string(S.Failed);
  return VerdictText(S) + " (codes " + codes + "; upper share " + Fixed(100 * S.UpperShare, 0) + " %; mean " +
         Fixed(S.MeanLsb, 2) + " LSB; deviation " + Fixed(S.SigmaLsb, 2) + " LSB)";
}

}  // namespace

TCoachSession::TCoachSession(TContext& Context, unsigned Base, int Step, int WindowSize)
    : FContext(Context),
      FBase(Base),
      FStepNumber(Step),
      FStep(card::CalibrationStep(Step)),
      FWindowSize(WindowSize),
      FWindow(WindowSize),
      FSimulated(dynamic_cast<kelto32::TSimulatedCard*>(&kelto32::CurrentBackend())) {}

void TCoachSession::Begin() {
  card::WriteStepRegisters(FBase, FStep);
  // On the simulated card the step's calibrator voltage is applied, as if the user had connected
  // it.
  if (FSimulated && FStep.Readout) FSimulated->SetVolts(FStep.CalibratorVolts);
  // The window and the last reading are cleared so that statistics never mix conversions taken
  // before the register writes.
  FWindow.Clear();
  FVolts.reset();
}

void TCoachSession::Convert() {
  const card::TConversion c = card::Convert(FBase);
  FWindow.Add(c);
  // A failed conversion still enters the window, where it counts as Failed, but the previous good
  // voltage stays on screen.
  if (c.Ok) FVolts = card::CountsToVolts(c.Counts);
}

TWindowStats TCoachSession::TakeWindow() {
  FWindow.Clear();
  // The period is 1 s / 250 = 4 ms; next advances by whole periods rather than from now, so a late
  // wake-up does not lower the average rate.
  const auto period = steady_clock::duration(std::chrono::seconds(1)) / kConversionsPerSecond;
  auto next = steady_clock::now();
  // Ctrl-C ends the loop with a partial window, so callers check the interrupt flag before
  // trusting the result.
  while (!FWindow.Full() && !Interrupted()) {
    SleepUntil(next, FContext.Interrupted);
    next += period;
    Convert();
  }
  return Stats();
}

TCoachSession::TEnd TCoachSession::Run(std::optional<std::int64_t> Count, bool EndOnEnter, bool ShowIt) {
  const auto period = steady_clock::duration(std::chrono::seconds(1)) / kConversionsPerSecond;
  const auto redraw = steady_clock::duration(std::chrono::seconds(1)) / kRedrawsPerSecond;
  auto next = steady_clock::now(), nextDraw = next;
  // Without a key source, input counts as ended from the start: with EndOnEnter the loop returns
  // InputEnded at once, and otherwise it runs until Count or Ctrl-C.
  bool inputEnded = !FContext.NextKey;
  for (std::int64_t n = 0;; ++n) {
    // Every pending key is drained before each conversion, so a burst of typing is handled in one
    // pass.
    while (!inputEnded) {
      const int key = FContext.NextKey();
      if (key == kNoKey) break;
      if (key == kInputEnded) {
        inputEnded = true;
        break;
      }
      if (key == 'q' || key == 'Q') return TEnd::Quit;
      if (EndOnEnter && (key == '\n' || key == '\r')) return TEnd::Enter;
      // + and - turn by kSmallTurnLsb, ] and [ by kLargeTurnLsb, and any other key gives 0; turns
      // take effect only on the simulated card.
      const double turn = key == '+' ? kSmallTurnLsb : key == '-' ? -kSmallTurnLsb
                        : key == ']' ? kLargeTurnLsb : key == '[' ? -kLargeTurnLsb : 0;
      if (turn != 0 && FSimulated) FSimulated->TurnPot(FStep.Pot, turn);
    }
    if (inputEnded && EndOnEnter) return TEnd::InputEnded;
    if (Interrupted()) return TEnd::Interrupted;
    // n counts conversions already made, so Count 0 returns before converting anything and Count 3
    // makes exactly three.
    if (Count && n >= *Count) return TEnd::Count;
    SleepUntil(next, FContext.Interrupted);
    if (Interrupted()) return TEnd::Interrupted;
    next += period;
    Convert();
    // Redraws at most kRedrawsPerSecond (10) times a second while conversions run at 250, so
    // drawing does not set the pace.
    if (ShowIt && steady_clock::now() >= nextDraw) {
      Show(false);
      nextDraw += redraw;
    }
  }
}

void TCoachSession::Show(bool Final) {
  const TWindowStats stats = Stats();
  if (FContext.Terminal && !Final) {
    // The first live screen clears the whole terminal and hides the cursor; later ones only
    // overwrite in place.
    if (!FDrawnInPlace) FContext.Out << kHideCursor << "\x1b[2J";
    FDrawnInPlace = true;
    FContext.Out << InPlace(CoachScreen(FStepNumber, FStep, stats, FVolts, FSimulated != nullptr, FWindowSize));
  } else {
    // Final output, and all output that is not a terminal, is one CoachLine per redraw, so piped
    // output becomes a log of lines.
    FContext.Out << (Final ? "final: " : "") << CoachLine(FStepNumber, stats, FVolts);
  }
  FContext.Out.flush();
}

int Coach(const TCoachArgs& Args, TContext& Context) {
  const TPortAccess access = OpenPorts(Context.Environment);
  for (const std::string& r : access.Reports) Context.Err << r << "\n";
  if (!access.Works()) {
    Context.Err << "rt16-4k coach: no port access (backend " << access.Backend << ")\n";
    return kNoPortAccess;
  }
  TCoachSession session(Context, Args.Base, Args.Step, Args.Window);
  const card::TCalibrationStep& step = session.Step();
  const bool json = Args.Format == TFormat::Json;
  session.Begin();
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
  // On a terminal the first in-place screen clears everything, so the instructions are printed
  // only for other output.
  if (!json && !Context.Terminal) Context.Out << Instructions(Args.Step, step);
  // With JSON nothing is shown live, so standard output holds only the final object.
  session.Run(Args.Count, false, !json);
  if (Context.Terminal && !json) Context.Out << kShowCursor;
  const TWindowStats stats = session.Stats();
  if (json) {
    TJson j = StepJson(Args.Step, step);
    j.Set("base", Hex(Args.Base)).Set("backend", access.Backend).Set("window", Args.Window);
    Context.Out << AddStats(j, stats).Dump() << "\n";
  } else {
    Context.Out << "final: " << CoachLine(Args.Step, stats, session.LastVolts());
  }
  // Only an in-band verdict gives 0; every other verdict, including no reading, gives 1.
  return stats.Verdict == TVerdict::InBand ? kDone : kNoCard;
}

// "out.json" becomes "out.txt" and "out.rec" becomes "out.rec.txt"; the path must be longer than
// the suffix, so a bare ".json" becomes ".json.txt".
std::string ReportPath(const std::string& RecordPath) {
  const std::string suffix = ".json";
  if (RecordPath.size() > suffix.size() && RecordPath.compare(RecordPath.size() - suffix.size(), suffix.size(), suffix) == 0)
    return RecordPath.substr(0, RecordPath.size() - suffix.size()) + ".txt";
  return RecordPath + ".txt";
}

int Record(const TRecordArgs& Args, TContext& Context) {
  const std::string reportPath = ReportPath(Args.Out);
  // Refused before any work: a session whose record could not be kept is wasted.
  for (const std::string& path : {Args.Out, reportPath})
    if (!Args.Force && FileExists(path)) {
      Context.Err << "rt16-4k record: " << path << " exists; use --force to replace it\n";
      return kUsage;
    }
  const TPortAccess access = OpenPorts(Context.Environment);
  for (const std::string& r : access.Reports) Context.Err << r << "\n";
  if (!access.Works()) {
    Context.Err << "rt16-4k record: no port access (backend " << access.Backend << ")\n";
    return kNoPortAccess;
  }
  // The time is taken once, before the steps, so the JSON and the report carry the same date.
  const std::string date = LocalTime();
  TJson steps = TJson::Array();
  std::string report;
  // Steps 4, 5 and 6 run in order, each with its own session and therefore its own register
  // writes.
  for (int number = 4; number <= 6; ++number) {
    TCoachSession session(Context, Args.Base, number, Args.Window);
    const card::TCalibrationStep& step = session.Step();
    session.Begin();
    Context.Out << "\n" << Instructions(number, step);
    const TWindowStats found = session.TakeWindow();
    // A window cut short by Ctrl-C is never recorded: the command ends without writing either
    // file.
    if (Context.Interrupted && *Context.Interrupted) {
      Context.Err << "rt16-4k record: interrupted; no record written\n";
      return kNoCard;
    }
    Context.Out << "As found: " << StatsText(found) << "\nTurn RP" << step.Pot << ", then press Enter.\n";
    Context.Out.flush();
    // No count: the live screen runs until Enter, q, Ctrl-C or the end of input, and only Enter
    // goes on to the next step.
    const TCoachSession::TEnd end = session.Run(std::nullopt, true, true);
    if (Context.Terminal) Context.Out << kShowCursor;
    if (end != TCoachSession::TEnd::Enter) {
      Context.Err << "rt16-4k record: "
                  << (end == TCoachSession::TEnd::InputEnded ? "the input ended before Enter" : "ended")
                  << " at step " << number << "; no record written\n";
      return kNoCard;
    }
    // The as-left figures come from fresh conversions taken after Enter, not from the window that
    // was on screen.
    const TWindowStats left = session.TakeWindow();
    if (Context.Interrupted && *Context.Interrupted) {
      Context.Err << "rt16-4k record: interrupted; no record written\n";
      return kNoCard;
    }
    Context.Out << "As left: " << StatsText(left) << "\n";
    TJson s = StepJson(number, step);
    TJson foundJson = TJson::Object(), leftJson = TJson::Object();
    // AddStats fills and returns its argument, so each statistics object is built in its own TJson
    // and then moved into the step.
    s.Set("as_found", std::move(AddStats(foundJson, found))).Set("as_left", std::move(AddStats(leftJson, left)));
    steps.Add(std::move(s));
    report += "\nStep " + std::to_string(number) + ": " + PlainText(step.Title) + "\n  input " +
              Fixed(step.CalibratorVolts, 4) + " V, target codes " + std::to_string(step.LowerCode) + " and " +
              std::to_string(step.LowerCode + 1) + "\n  as found: " + StatsText(found) + "\n  as left:  " +
              StatsText(left) + "\n";
  }
  TJson record = TJson::Object();
  record.Set("record", "RT16-4K calibration").Set("date", date).Set("base", Hex(Args.Base));
  record.Set("backend", access.Backend).Set("version", SETTINGS_VERSION).Set("window", Args.Window);
  record.Set("steps", std::move(steps));
  const std::string header = "RT16-4K calibration record\n\nDate:     " + date + "\nCard:     base " + Hex(Args.Base) +
                             ", backend " + access.Backend + "\nProgram:  rt16-4k " + SETTINGS_VERSION +
                             "\nWindow:   " + std::to_string(Args.Window) + " conversions per measurement\n";
  // A failure of either write with EFileError gives status 1; Force lets both writes replace
  // existing files.
  try {
    WriteFileAtomically(Args.Out, record.Dump() + "\n", Args.Force);
    WriteFileAtomically(reportPath, header + report, Args.Force);
  } catch (const EFileError& E) {
    Context.Err << "rt16-4k record: " << E.what() << "\n";
    return kNoCard;
  }
  Context.Out << "\nRecord written to " << Args.Out << " and " << reportPath << "\n";
  return kDone;
}

}  // namespace cli
