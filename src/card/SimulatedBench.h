// The simulated card as a calibration bench: it acts as if the calibrator were connected as
// each converter step asks, and its trim pots turn from keys or buttons. The command line's
// coach and the program's wizard both use it; on a real card every call does nothing.
#pragma once

#include "card/CalibrationSteps.h"

namespace kelto32 {
class TSimulatedCard;
}

namespace card {

constexpr double kSmallTurnLsb = 0.1;  // + and -
constexpr double kLargeTurnLsb = 1.0;  // ] and [

// The simulated card when it is the port backend in use; nullptr on a real card.
kelto32::TSimulatedCard* SimulatedCard();

// How far a key turns a pot, in LSB: + and - a little, ] and [ a lot; 0 for any other key.
double PotTurnForKey(int Key);

// On the simulated card, applies the input the step's calibrator is set to; nothing for a
// step without a converter reading or on a real card.
void ApplyCalibratorInput(const TCalibrationStep& Step);

// Turns the step's pot by Lsb on the simulated card; false when there is nothing to turn
// (a real card, or a step without a pot).
bool TurnStepPot(const TCalibrationStep& Step, double Lsb);

}  // namespace card
