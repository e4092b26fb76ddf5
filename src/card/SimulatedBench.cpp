/*
 * Each action first calls SimulatedCard(), which is nullptr unless the current port backend is a
 * TSimulatedCard, so on a real card nothing is changed.
 */
#include "card/SimulatedBench.h"

#include "KELTO32/SimulatedCard.h"

namespace card {

kelto32::TSimulatedCard* SimulatedCard() {
  return dynamic_cast<kelto32::TSimulatedCard*>(&kelto32::CurrentBackend());
}

double PotTurnForKey(int Key) {
  switch (Key) {
    case '+': return kSmallTurnLsb;
    case '-': return -kSmallTurnLsb;
    case ']': return kLargeTurnLsb;
    case '[': return -kLargeTurnLsb;
    default: return 0;
  }
}

void ApplyCalibratorInput(const TCalibrationStep& Step) {
  if (kelto32::TSimulatedCard* sim = SimulatedCard(); sim && Step.Readout) sim->SetVolts(Step.CalibratorVolts);
}

bool TurnStepPot(const TCalibrationStep& Step, double Lsb) {
  kelto32::TSimulatedCard* sim = SimulatedCard();
  if (!sim || Step.Pot == 0) return false;
  sim->TurnPot(Step.Pot, Lsb);
  return true;
}

}  // namespace card
