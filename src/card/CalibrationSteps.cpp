/*
 * Holds the wizard's seven steps as a fixed table indexed by step number minus one, and writes a
 * step's gain to the card. Each entry lists its fields in TCalibrationStep's order: title, body,
 * second body, gain label, gain code, marker position, readout flag, pot, calibrator volts and
 * lower target code.
 */
#include "card/CalibrationSteps.h"

#include <stdexcept>
#include <string>

#include "KELTO32/PortIO.h"
#include "card/CardPorts.h"
#include "card/Gains.h"

namespace card {

namespace {

// Each readout step's volts sit near its transition by IdealCounts at bipolar gain. -4.9988 V
// gives about 0.49 counts (codes 0 and 1), +4.9963 V about 4094.48 (4094 and 4095), and 0.0012 V
// about 2048.49 (2048 and 2049). Steps 1 to 3 set unipolar gains and run no readout. Step 7 has no
// gain label and code -1, so it writes nothing.
const TCalibrationStep kSteps[] = {
    {"Unipolar Offset Adjust - `RP3`",
     "Connect a multimeter between `TP2` and `TP3` Adjust `RP3` until the multimeter reads \"`0.000 Volts`", "",
     "x1 Unipolar", kUnipolarX1, 85, false, 3, 0, -1},
    {"Preamplifier Zero Output Offset Adjust - `RP5`",
     "Jumper connecter J2 `PIN 19` and `PIN 37` together. Connect a multimeter between `TP1` and `TP3` Adjust `RP5` "
     "until the multimeter reads \"`0.000 Volts`",
     "", "x1 Unipolar", kUnipolarX1, 138, false, 5, 0, -1},
    {"Preamplifier Zero Input Offset Adjust - `RP4`",
     "Jumper connecter J2 `PIN 19` and `PIN 37` together. Connect a multimeter between `TP1` and `TP3`. Adjust `RP4` "
     "until the multimeter reads \"`0.000 Volts`",
     "", "x500 Unipolar", kUnipolarX500, 112, false, 4, 0, -1},
    {"Analog Converter Negative Full Scale Adjust - `RP2`",
     "Connect a voltage calibrator with negative output to `PIN 19` and positive output to `PIN 37` Apply a "
     "`-4.9988v` input. Adjust `RP2` until the value to the right flickers between `-5.0000` and `-4.9975` Volts.",
     "Press Finish when finished Calibrating.", "1x Bipolar", kBipolarX1, 60, true, 2, -4.9988, 0},
    {"Analog Converter Positive Full Scale Adjust - `RP1`",
     "Connect a voltage calibrator with negative output to `PIN 19` and positive output to `PIN 37` Apply a "
     "`+4.9963v` input. Adjust `RP1` until the value to the right flickers between `+4.9951` and `+4.9976` Volts.",
     "Press Finish when finished Calibrating.", "1x Bipolar", kBipolarX1, 33, true, 1, 4.9963, 4094},
    {"Analog Converter Midrange Check",
     "Connect a voltage calibrator with negative output to `PIN 19` and positive output to `PIN 37`. Apply a "
     "`0.0012v` input. Verify that the value to the right flickers between `0.00` and `0.0024` Volts.",
     "If a slight error occurs, toggle between steps RP2 and RP1 and adjust for the best result. Press Finish when "
     "finished Calibrating.",
     "1x Bipolar", kBipolarX1, 33, true, 1, 0.0012, 2048},
    {"", "Calibration is complete.", "", nullptr, -1, 0, false, 0, 0, -1},
};

}  // namespace

const TCalibrationStep& CalibrationStep(int Step) {
  // Anything outside 1 to 7 throws before the table is indexed.
  if (Step < kFirstStep || Step > kLastStep)
    throw std::out_of_range("calibration step " + std::to_string(Step) + " (steps are 1 to 7)");
  return kSteps[Step - 1];
}

void WriteGain(std::uint32_t Base, std::uint8_t GainCode) {
  // Both ports go through CardPort, so they wrap modulo 65536 with the base.
  OutPortB(CardPort(Base, kStatus), 0);
  OutPortB(CardPort(Base, kGain), GainCode);
}

void WriteStepRegisters(std::uint32_t Base, const TCalibrationStep& Step) {
  // A negative code means no writes; any code from 0 up is cast to a byte.
  if (Step.GainCode >= 0) WriteGain(Base, static_cast<std::uint8_t>(Step.GainCode));
}

}  // namespace card
