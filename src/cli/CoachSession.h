// What rt16-4k coach and rt16-4k record share: a calibration step's register writes as the
// wizard makes them, then conversions with the coach's evidence on screen while the user
// turns the step's pot (on the simulated card, keys turn it).
#pragma once

#include <cstdint>
#include <optional>

#include "cli/Json.h"
#include "cli/Options.h"
#include "cli/Cli.h"
#include "cli/CoachScreen.h"

namespace cli {

constexpr int kConversionsPerSecond = 250;
constexpr int kRedrawsPerSecond = 10;

// One converter step at one base: the writes, the window, the keys.
class TCoachSession {
 public:
  enum class TEnd { Count, Quit, Enter, Interrupted, InputEnded };

  TCoachSession(TContext& Context, unsigned Base, int Step, int WindowSize);
  // The step's register writes.
  void Begin();
  // On the simulated card, the calibrator input the step asks for, as if the user had just
  // applied it; nothing on a real card.
  void ApplyInput();
  // Waits, converting nothing, until Enter, q, Ctrl-C or the end of the input; other keys
  // are ignored.
  TEnd WaitForEnter();
  // A fresh window of conversions, keys left waiting.
  TWindowStats TakeWindow();
  // Converts and shows until Count conversions, q, Enter (when EndOnEnter), Ctrl-C, or the
  // end of the input (when EndOnEnter: nothing could end the step any more).
  TEnd Run(std::optional<std::int64_t> Count, bool EndOnEnter, bool Show);
  TWindowStats Stats() const { return Analyse(FWindow.Conversions(), FStep.LowerCode, FStep.Pot); }
  const card::TCalibrationStep& Step() const { return FStep; }
  int StepNumber() const { return FStepNumber; }
  int WindowSize() const { return FWindowSize; }
  std::optional<double> LastVolts() const { return FVolts; }

 private:
  bool Interrupted() const { return FContext.Interrupted && *FContext.Interrupted; }
  void Convert();
  void Show(bool Final);

  TContext& FContext;
  unsigned FBase;
  int FStepNumber;
  const card::TCalibrationStep& FStep;
  int FWindowSize;
  TWindow FWindow;
  std::optional<double> FVolts;  // the last good reading
  bool FSimulated;  // keys turn the simulated card's pot
  bool FDrawnInPlace = false;
  bool FEnterKeeps = false;  // the live screen names Enter: it keeps the reading as left
};

// What coach and record print about a step: its instructions for a terminal, its JSON
// (step, title, pot, and for a converter step the calibrator's volts and target codes), a
// window's statistics in one line.
std::string Instructions(int Step, const card::TCalibrationStep& S);
using card::LocalTime;
using card::ReportPath;
using card::StatsText;
using card::StepJson;

// Shows the terminal's cursor again after a screen drawn in place.
inline const char* const kShowCursor = "\x1b[?25h";

}  // namespace cli
