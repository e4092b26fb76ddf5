/*
 * Implements TCoachSession for coach and record. Begin writes the step's registers and empties the
 * window, and ApplyInput sets the simulated calibrator input. Run converts at a fixed rate while
 * reading keys and redrawing. TakeWindow fills a fresh window without reading keys, and
 * WaitForEnter waits without converting. Pot turns and the simulated input go through card
 * functions, and Stats analyses whatever conversions the window holds.
 */
#include "cli/CoachSession.h"

#include <chrono>

#include "KELTO32/PortIO.h"
#include "card/SimulatedBench.h"
#include "cli/Ports.h"
#include "cli/Text.h"

namespace cli {

namespace {

using std::chrono::steady_clock;

const char* const kHideCursor = "\x1b[?25l";

// The screen drawn over the previous one: home, each line cleared to its end, the rest of
// the old screen cleared.
std::string InPlace(const std::string& Screen) {
  std::string out = "\x1b[H";
  std::size_t start = 0;
  for (std::size_t nl; (nl = Screen.find('\n', start)) != std::string::npos; start = nl + 1)
    out += Screen.substr(start, nl - start) + "\x1b[K\n";
  return out + "\x1b[J";
}

}  // namespace

std::string Instructions(int Step, const card::TCalibrationStep& S) {
  std::string t = "Step " + std::to_string(Step) + ": " + PlainText(S.Title) + "\n" + PlainText(S.Body) + "\n";
  // The window's own ending ("Press Finish ...") names a button the terminal does not have:
  // the command says what to do instead.
  std::string more = PlainText(S.Body2);
  const std::string finish = "Press Finish when finished Calibrating.";
  // Only the first occurrence is removed: "Turn RP3 slowly. Press Finish when finished
  // Calibrating." leaves "Turn RP3 slowly." once the trailing space is trimmed.
  if (const std::size_t at = more.find(finish); at != std::string::npos) more.erase(at, finish.size());
  while (!more.empty() && more.back() == ' ') more.pop_back();
  if (!more.empty()) t += more + "\n";
  return t;
}

TCoachSession::TCoachSession(TContext& Context, unsigned Base, int Step, int WindowSize)
    : FContext(Context),
      FBase(Base),
      FStepNumber(Step),
      FStep(card::CalibrationStep(Step)),
      FWindowSize(WindowSize),
      FWindow(WindowSize),
      FSimulated(card::SimulatedCard() != nullptr) {}

void TCoachSession::Begin() {
  card::WriteStepRegisters(FBase, FStep);
  FWindow.Clear();
  FVolts.reset();
}

void TCoachSession::ApplyInput() { card::ApplyCalibratorInput(FStep); }

TCoachSession::TEnd TCoachSession::WaitForEnter() {
  // With no key source, Enter can never come, so the wait ends at once.
  if (!FContext.NextKey) return TEnd::InputEnded;
  for (;;) {
    if (Interrupted()) return TEnd::Interrupted;
    const int key = FContext.NextKey();
    if (key == kInputEnded) return TEnd::InputEnded;
    if (key == 'q' || key == 'Q') return TEnd::Quit;
    if (key == '\n' || key == '\r') return TEnd::Enter;
    // Polls every 20 ms while no key is pending; any other key is read and dropped without
    // sleeping.
    if (key == kNoKey) SleepUntil(steady_clock::now() + std::chrono::milliseconds(20), FContext.Interrupted);
  }
}

void TCoachSession::Convert() {
  const card::TConversion c = card::Convert(FBase);
  FWindow.Add(c);
  if (c.Ok) FVolts = card::CountsToVolts(c.Counts);
}

TWindowStats TCoachSession::TakeWindow() {
  FWindow.Clear();
  const auto period = steady_clock::duration(std::chrono::seconds(1)) / kConversionsPerSecond;
  auto next = steady_clock::now();
  while (!FWindow.Full() && !Interrupted()) {
    SleepUntil(next, FContext.Interrupted);
    next += period;
    Convert();
  }
  return Stats();
}

TCoachSession::TEnd TCoachSession::Run(std::optional<std::int64_t> Count, bool EndOnEnter, bool ShowIt) {
  // Remembered for Show, so the live screen offers Enter only when Enter ends the run.
  FEnterKeeps = EndOnEnter;
  const auto period = steady_clock::duration(std::chrono::seconds(1)) / kConversionsPerSecond;
  const auto redraw = steady_clock::duration(std::chrono::seconds(1)) / kRedrawsPerSecond;
  auto next = steady_clock::now(), nextDraw = next;
  bool inputEnded = !FContext.NextKey;
  for (std::int64_t n = 0;; ++n) {
    while (!inputEnded) {
      const int key = FContext.NextKey();
      if (key == kNoKey) break;
      if (key == kInputEnded) {
        inputEnded = true;
        break;
      }
      if (key == 'q' || key == 'Q') return TEnd::Quit;
      if (EndOnEnter && (key == '\n' || key == '\r')) return TEnd::Enter;
      // card::PotTurnForKey maps a key to a turn; zero means the key turns nothing and is dropped.
      if (const double turn = card::PotTurnForKey(key); turn != 0) card::TurnStepPot(FStep, turn);
    }
    if (inputEnded && EndOnEnter) return TEnd::InputEnded;
    if (Interrupted()) return TEnd::Interrupted;
    if (Count && n >= *Count) return TEnd::Count;
    // The flag is checked again after the sleep, so Ctrl-C during it ends the run before another
    // conversion.
    SleepUntil(next, FContext.Interrupted);
    if (Interrupted()) return TEnd::Interrupted;
    next += period;
    Convert();
    if (ShowIt && steady_clock::now() >= nextDraw) {
      Show(false);
      nextDraw += redraw;
    }
  }
}

void TCoachSession::Show(bool Final) {
  const TWindowStats stats = Stats();
  if (FContext.Terminal && !Final) {
    if (!FDrawnInPlace) FContext.Out << kHideCursor << "\x1b[2J";
    FDrawnInPlace = true;
    FContext.Out << InPlace(
        CoachScreen(FStepNumber, FStep, stats, FVolts, FSimulated, FWindowSize, FEnterKeeps));
  } else {
    FContext.Out << (Final ? "final: " : "") << CoachLine(FStepNumber, stats, FVolts);
  }
  FContext.Out.flush();
}


}  // namespace cli
