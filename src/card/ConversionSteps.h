// The port accesses of one A/D conversion on channel 0, written once for every place that
// makes one: a port backend over its own reads and writes, and the port helper over the bus
// it holds. Header only, so that the port layer can use it without linking the card library.
#pragma once

#include <cstdint>

#include "card/CardPorts.h"

namespace card {

constexpr int kPollReads = 1000;  // status reads; a ready status on the last one is a failure
// The value every read gives when no port driver is present: never a finished conversion.
constexpr std::uint16_t kDriverMissingRead = 0xAA55;

// The result bytes as read, before they become counts.
struct TRawConversion {
  bool Finished = false;  // false: the status never turned ready (no card, or no port driver)
  std::uint16_t High = 0;
  std::uint16_t Low = 0;
  std::uint16_t Status = 0;  // the last status read
};

// Writes 0 to the start register, polls the status at most kPollReads times until its busy
// bit clears, then reads the high and the low result byte. Read(port) gives the 16-bit value
// a port read returns; Write(port, byte) writes. Base is taken modulo 65536.
template <class TRead, class TWrite>
TRawConversion ConvertWith(std::uint32_t Base, TRead&& Read, TWrite&& Write) {
  Write(CardPort(Base, kResultHigh), std::uint8_t{0});
  int counter = kPollReads;
  unsigned status;
  do {
    status = Read(CardPort(Base, kStatus)) & 0xFFFFu;
    --counter;
  } while (((status & kBusyBit) != 0 || status == kDriverMissingRead) && counter != 0);
  if (counter == 0) return {false, 0, 0, static_cast<std::uint16_t>(status)};
  TRawConversion result{true, 0, 0, static_cast<std::uint16_t>(status)};
  result.High = static_cast<std::uint16_t>(Read(CardPort(Base, kResultHigh)));
  result.Low = static_cast<std::uint16_t>(Read(CardPort(Base, kResultLow)));
  return result;
}

}  // namespace card
