// rt16-4k record: steps 4 to 6 with an as-found and an as-left window each, kept as a JSON
// record and a text report.

#include "cli/AtomicFile.h"
#include "cli/CoachSession.h"
#include "cli/Command.h"
#include "cli/Json.h"
#include "cli/Ports.h"
#include "cli/Text.h"

namespace cli {

namespace {

const char* const kHelp =
    "usage: rt16-4k record --out FILE [--base ADDRESS] [--window N] [--force]\n"
    "\n"
    "Walks steps 4, 5 and 6: the as-found window is taken before the pot is touched, then the\n"
    "coach runs until Enter, then the as-left window is taken. Writes a JSON record to FILE\n"
    "and a printable text report beside it (FILE with .txt for .json), each whole or not at\n"
    "all; an existing file is only replaced with --force. q or Ctrl-C ends without a record.\n";

struct TRecordArgs {
  std::string Out;  // the JSON record; the text report goes beside it
  unsigned Base = kDefaultBase;
  int Window = 50;
  bool Force = false;  // overwrite existing files
};

TRecordArgs Parse(TOptions& o) {
  TRecordArgs r;
  while (o.Next()) {
    if (o.Current() == "--out") r.Out = o.Value();
    else if (o.Current() == "--base") r.Base = ParseCardBase(o.Value());
    else if (o.Current() == "--window") r.Window = ParseWindow(o.Value());
    else if (o.Current() == "--force") r.Force = true;
    else o.Unknown();
  }
  if (r.Out.empty()) throw EUsage("record needs --out FILE");
  return r;
}

int Run(const TRecordArgs& Args, TContext& Context) {
  const std::string reportPath = ReportPath(Args.Out);
  // Refused before any work: a session whose record could not be kept is wasted.
  for (const std::string& path : {Args.Out, reportPath})
    if (!Args.Force && FileExists(path)) {
      Context.Err << "rt16-4k record: " << path << " exists; use --force to replace it\n";
      return kUsage;
    }
  for (const std::string& path : {Args.Out, reportPath})
    if (const std::string problem = CannotWriteBeside(path); !problem.empty()) {
      Context.Err << "rt16-4k record: " << problem << "; nothing was measured\n";
      return kNoCard;
    }
  const std::optional<TPortAccess> access = OpenPortsOrFail("record", Context);
  if (!access) return kNoPortAccess;
  const std::string date = LocalTime();
  TJson steps = TJson::Array();
  std::string report;
  for (int number = 4; number <= 6; ++number) {
    TCoachSession session(Context, Args.Base, number, Args.Window);
    const card::TCalibrationStep& step = session.Step();
    session.Begin();
    Context.Out << "\n" << Instructions(number, step);
    const TWindowStats found = session.TakeWindow();
    if (Context.Interrupted && *Context.Interrupted) {
      Context.Err << "rt16-4k record: interrupted; no record written\n";
      return kNoCard;
    }
    Context.Out << "As found: " << StatsText(found) << "\nTurn RP" << step.Pot << ", then press Enter.\n";
    Context.Out.flush();
    const TCoachSession::TEnd end = session.Run(std::nullopt, true, true);
    if (Context.Terminal) Context.Out << kShowCursor;
    if (end != TCoachSession::TEnd::Enter) {
      Context.Err << "rt16-4k record: "
                  << (end == TCoachSession::TEnd::InputEnded ? "the input ended before Enter" : "ended")
                  << " at step " << number << "; no record written\n";
      return kNoCard;
    }
    const TWindowStats left = session.TakeWindow();
    if (Context.Interrupted && *Context.Interrupted) {
      Context.Err << "rt16-4k record: interrupted; no record written\n";
      return kNoCard;
    }
    Context.Out << "As left: " << StatsText(left) << "\n";
    TJson s = StepJson(number, step);
    TJson foundJson = TJson::Object(), leftJson = TJson::Object();
    s.Set("as_found", std::move(AddStats(foundJson, found))).Set("as_left", std::move(AddStats(leftJson, left)));
    steps.Add(std::move(s));
    report += "\nStep " + std::to_string(number) + ": " + PlainText(step.Title) + "\n  input " +
              Fixed(step.CalibratorVolts, 4) + " V, target codes " + std::to_string(step.LowerCode) + " and " +
              std::to_string(step.LowerCode + 1) + "\n  as found: " + StatsText(found) + "\n  as left:  " +
              StatsText(left) + "\n";
  }
  TJson record = TJson::Object();
  record.Set("record", "RT16-4K calibration").Set("date", date).Set("base", Hex(Args.Base));
  record.Set("backend", access->Backend).Set("version", SETTINGS_VERSION).Set("window", Args.Window);
  record.Set("steps", std::move(steps));
  const std::string header = "RT16-4K calibration record\n\nDate:     " + date + "\nCard:     base " + Hex(Args.Base) +
                             ", backend " + access->Backend + "\nProgram:  rt16-4k " + SETTINGS_VERSION +
                             "\nWindow:   " + std::to_string(Args.Window) + " conversions per measurement\n";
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

}  // namespace

extern const TCommand kRecordCommand{"record", "",
                                    "walk steps 4 to 6 and keep a calibration record (as found, as left)", kHelp,
                                    [](TOptions& Options) { return Work(Parse(Options), Run); }};

}  // namespace cli
