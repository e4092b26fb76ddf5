#include "card/Conversion.h"

#include <cstdio>

#include "KELTO32/PortIO.h"
#include "card/CardPorts.h"

namespace card {

int ResultCounts(int High, int Low) { return (High & 0xFF) * 16 + (Low & 0xFF) / 16; }

double CountsToVolts(int Counts) { return (Counts - 2048) * kVoltsPerCount; }

std::string VoltsText(double Volts) {
  char field[64];
  std::snprintf(field, sizeof field, "%7.4f", Volts);
  return (std::string(field) + " Volts    ").substr(0, 20);
}

TConversion Convert(std::uint32_t Base) {
  OutPortB(CardPort(Base, kResultHigh), 0);
  int counter = kPollReads;
  int status;
  do {
    status = InPortB(CardPort(Base, kStatus)) & 0xFFFF;
    --counter;
    // Without the port driver every read gives 0xAA55: that is no finished conversion.
  } while (((status & kBusyBit) != 0 || status == kelto32::kDriverMissing) && counter != 0);
  if (counter == 0) return {};
  const int high = InPortB(CardPort(Base, kResultHigh));
  const int low = InPortB(CardPort(Base, kResultLow));
  return {true, ResultCounts(high, low)};
}

}  // namespace card
