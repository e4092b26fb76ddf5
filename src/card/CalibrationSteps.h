// The calibration wizard's steps: what each shows, which potentiometer it marks, and the
// register writes that set the card's gain for it. Steps 4 to 6 run the live readout.
#pragma once

#include <cstdint>

namespace card {

struct TCalibrationStep {
  const char* Title;
  const char* Body;
  const char* Body2;
  const char* Gain;  // nullptr: the gain label stays as it is
  int GainCode;      // written at offset 3 after 0 at offset 2; -1: no writes
  int MarkerLeft;    // where the potentiometer marker stands; 0 hides it
  bool Readout;
  int Pot;                 // the trim potentiometer the step adjusts (RP<Pot>); 0: none
  double CalibratorVolts;  // readout steps: the input applied to channel 0
  int LowerCode;           // readout steps: the input sits on the transition LowerCode | LowerCode + 1
};

constexpr int kFirstStep = 1;
constexpr int kLastStep = 7;  // "Calibration is complete."

// Step 1 to kLastStep.
const TCalibrationStep& CalibrationStep(int Step);

// Sets the card's gain as every step does: 0 at offset 2, then the gain code at offset 3.
void WriteGain(std::uint32_t Base, std::uint8_t GainCode);
// The step's register writes (none for a step without a gain code).
void WriteStepRegisters(std::uint32_t Base, const TCalibrationStep& Step);

}  // namespace card
