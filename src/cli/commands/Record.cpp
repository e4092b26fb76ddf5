// rt16-4k record: steps 4 to 6 with an as-found and an as-left window each, kept as a JSON
// record and a text report.

#include <optional>
#include <vector>

#include "card/AtomicFile.h"
#include "card/CalibrationRecord.h"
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
    "Walks steps 4, 5 and 6. Each shows its wiring and calibrator setting and waits for Enter;\n"
    "then the as-found window is taken, the coach runs until Enter, and the as-left window is\n"
    "taken. Writes a JSON record to FILE and a printable text report beside it (FILE with .txt\n"
    "for .json), each whole or not at all; an existing file is only replaced with --force, and\n"
    "a folder that cannot take them is refused before the first step. q, Ctrl-C or the end of\n"
    "the input ends the session: the finished steps are kept in a record marked partial\n"
    "(\"complete\": false, status 1); with none finished nothing is written.\n";

// The record options. Window starts at the coach's own window size unless --window gives another.
struct TRecordArgs {
  std::string Out;  // the JSON record; the text report goes beside it
  unsigned Base = kDefaultBase;
  int Window = card::kCoachWindow;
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
  // --out is the only required option. Its absence is a usage error before anything runs.
  if (r.Out.empty()) throw EUsage("record needs --out FILE");
  return r;
}

// Refuses an existing or unwritable output before opening the ports. It then walks steps 4 to 6,
// and each step needs three Enters. The first takes the as-found window, the second ends the
// coach, and then the as-left window is taken. Any other end stops the walk, and its reason goes
// into header.EndedEarly. Files are written only when at least one step finished.
int Run(const TRecordArgs& Args, TContext& Context) {
  // The text report's path is derived from the record's, so both are checked and written as a
  // pair.
  const std::string reportPath = ReportPath(Args.Out);
  // Refused before any work: a session whose record could not be kept is wasted.
  for (const std::string& path : {Args.Out, reportPath})
    if (!Args.Force && card::FileExists(path)) {
      // An existing file without --force is a usage error, status kUsage. It is checked for both
      // paths before anything is measured.
      Context.Err << "rt16-4k record: " << path << " exists; use --force to replace it\n";
      return kUsage;
    }
  for (const std::string& path : {Args.Out, reportPath})
    if (const std::string problem = card::CannotWriteBeside(path); !problem.empty()) {
      Context.Err << "rt16-4k record: " << problem << "; nothing was measured\n";
      return kNoCard;
    }
  const std::optional<TPortAccess> access = OpenPortsOrFail("record", Context);
  if (!access) return kNoPortAccess;
  card::TRecordHeader header;
  // The header is filled before the walk, and EndedEarly in it is set through the reference below.
  header.Date = LocalTime();
  header.Base = Args.Base;
  header.Backend = access->Backend;
  header.Program = std::string("rt16-4k ") + SETTINGS_VERSION;
  header.Version = SETTINGS_VERSION;
  header.Window = Args.Window;
  std::vector<card::TStepRecord> steps;
  // The session ended before step Number was done: the finished steps are kept in a record
  // marked partial, or nothing is written when none was finished.
  std::optional<std::string>& endedEarly = header.EndedEarly;
  for (int number = 4; number <= 6 && !endedEarly; ++number) {
    // Each step gets a new session for its step number, and its calibration step supplies the
    // wiring, the volts and the pot.
    TCoachSession session(Context, Args.Base, number, Args.Window);
    const card::TCalibrationStep& step = session.Step();
    session.Begin();
    // The as-found window waits for the calibrator: the user says when it is set.
    Context.Out << "\n" << Instructions(number, step) << "Set the calibrator to " << Fixed(step.CalibratorVolts, 4, true)
                << " V as above, then press Enter (q ends).\n";
    Context.Out.flush();
    TCoachSession::TEnd end = session.WaitForEnter();
    TWindowStats found;
    // The window is taken only after Enter. A Ctrl-C during the window turns the end into
    // Interrupted, so a cut-short window is never kept.
    if (end == TCoachSession::TEnd::Enter) {
      session.ApplyInput();
      found = session.TakeWindow();
      if (Context.Interrupted && *Context.Interrupted) end = TCoachSession::TEnd::Interrupted;
    }
    if (end == TCoachSession::TEnd::Enter) {
      Context.Out << "As found: " << StatsText(found) << "\nTurn RP" << step.Pot
                  << " until in band, then press Enter to keep the reading as left (q ends).\n";
      Context.Out.flush();
      // The coach's end decides whether the as-left window is taken.
      end = session.Run(std::nullopt, true, true);
      // Written on a terminal after the coach, however it ended, so the cursor is visible for what
      // follows.
      if (Context.Terminal) Context.Out << kShowCursor;
    }
    TWindowStats left;
    if (end == TCoachSession::TEnd::Enter) {
      left = session.TakeWindow();
      if (Context.Interrupted && *Context.Interrupted) end = TCoachSession::TEnd::Interrupted;
    }
    if (end != TCoachSession::TEnd::Enter) {
      // For example, q during step 5 gives "q ended the session at step 5".
      endedEarly = std::string(end == TCoachSession::TEnd::InputEnded ? "the input ended before Enter"
                               : end == TCoachSession::TEnd::Quit      ? "q ended the session"
                                                                       : "interrupted") +
                   " at step " + std::to_string(number);
      break;
    }
    Context.Out << "As left: " << StatsText(left) << "\n";
    // A step is kept only when both windows were taken.
    steps.push_back({number, found, left});
  }
  const std::size_t finished = steps.size();
  // No files are written when the session ended before any step finished.
  if (endedEarly && finished == 0) {
    Context.Err << "rt16-4k record: " << *endedEarly << "; no step was finished, no record written\n";
    return kNoCard;
  }
  try {
    // With --force, WriteRecord may replace the existing files. Its EFileError ends the command
    // with kNoCard.
    card::WriteRecord(Args.Out, header, steps, Args.Force);
  } catch (const card::EFileError& E) {
    Context.Err << "rt16-4k record: " << E.what() << "\n";
    return kNoCard;
  }
  // A partial record is still written, but the status is kNoCard. For example, q at step 6 keeps 2
  // steps and reports "the 2 finished steps are kept".
  if (endedEarly) {
    Context.Err << "rt16-4k record: " << *endedEarly << "; the " << finished << " finished step"
                << (finished == 1 ? " is" : "s are") << " kept in a partial record, " << Args.Out << " and "
                << reportPath << "\n";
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
