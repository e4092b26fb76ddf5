/*
 * Starts from the factory base and takes the typed address instead when it reads as one. From that
 * address it derives the switch positions; the IRQ and the single-ended mask give the jumper and
 * each channel's mode.
 */
#include "card/CardSettings.h"

#include "card/AddressSwitch.h"
#include "card/InputModeSwitch.h"
#include "card/IrqJumper.h"

namespace card {

TCardSettings SettingsFor(const std::string& Typed, std::optional<int> Irq, std::uint8_t SingleEnded) {
  TCardSettings s;
  s.Typed = Typed;
  // "200" holds hexadecimal digits, so this optional has a value.
  TSwitchAddress address = *ReadTypedAddress(kFactoryBase).Switch;
  if (const TTypedAddress typed = ReadTypedAddress(Typed); typed.Switch) address = *typed.Switch;
  s.Address = address.Address;
  s.AddressText = address.Text;
  s.Feedback = AddressFeedback(Typed, address.Text);
  for (int slot = 0; slot < kAddressSwitches; ++slot)
    s.Sw1.emplace_back(SwitchLabel(slot), SwitchOn(slot, address.Address));
  s.J1 = "none";
  // An Irq outside the jumper's range leaves Irq empty and J1 "none".
  if (Irq && IsJumperIrq(*Irq)) {
    s.Irq = Irq;
    s.J1 = IrqJumperName(*Irq);
  }
  for (int n = 0; n < kChannels; ++n) s.SingleEnded[n] = card::SingleEnded(SingleEnded, n);
  return s;
}

}  // namespace card
