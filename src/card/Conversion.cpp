/*
 * Makes a conversion through the current port backend and turns its bytes into counts. Counts also
 * become bipolar volts and fixed-width text.
 */
#include "card/Conversion.h"

#include <cstdio>

#include "KELTO32/PortIO.h"

namespace card {

// High 0x80 and Low 0x30 give 128 × 16 + 3 = 2051 counts.
int ResultCounts(int High, int Low) { return (High & 0xFF) * 16 + (Low & 0xFF) / 16; }

double CountsToVolts(int Counts) { return (Counts - 2048) * kVoltsPerCount; }

std::string VoltsText(double Volts) {
  char field[64];
  std::snprintf(field, sizeof field, "%7.4f", Volts);
  return (std::string(field) + " Volts    ").substr(0, 20);
}

TConversion Convert(std::uint32_t Base) {
  const TRawConversion raw = kelto32::CurrentBackend().Convert(CardPort(Base, 0));
  // NothingAnswers is set only when the last status's low byte is FF and the status is not the
  // driver-missing value.
  if (!raw.Finished) return {false, 0, (raw.Status & 0xFF) == 0xFF && raw.Status != kDriverMissingRead};
  return {true, ResultCounts(raw.High, raw.Low), false};
}

}  // namespace card
