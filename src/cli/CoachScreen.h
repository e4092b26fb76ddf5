// The trim-pot coach on a terminal: its screen, its line and its JSON, drawn from the
// coach's statistics (card/CoachStatistics.h).
#pragma once

#include <optional>
#include <string>

#include "card/CalibrationRecord.h"
#include "card/CalibrationSteps.h"
#include "card/CoachStatistics.h"
#include "cli/Json.h"

namespace cli {

using card::AddStats;
using card::Analyse;
using card::PlainText;
using card::TVerdict;
using card::TWindow;
using card::TWindowStats;
using card::VerdictName;
using card::VerdictText;

// The coach's screen: the step, the reading in large digits, the histogram, the share of
// the upper code with a bar, mean and deviation, the verdict, the keys.
std::string CoachScreen(int Step, const card::TCalibrationStep& S, const TWindowStats& Stats,
                        std::optional<double> Volts, bool Simulated, int WindowSize, bool EnterKeeps = false);
// One line of the same, for output that is not a terminal.
std::string CoachLine(int Step, const TWindowStats& Stats, std::optional<double> Volts);

// Text in block letters five rows high, readable from across a bench: digits, "+-. V".
std::string BigText(const std::string& Text);

}  // namespace cli
