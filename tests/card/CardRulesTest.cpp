// The card's setting rules, without any window: how typed text becomes the switch's address,
// which way each switch stands, which jumper an IRQ closes.
#include <gtest/gtest.h>

#include "card/AddressSwitch.h"
#include "card/CardSettings.h"
#include "card/IrqJumper.h"

namespace {

struct TypedCase {
  const char* Name;
  const char* Typed;
  int Switches;
  const char* Address;  // "" when the switch is left as it was
  const char* Error;
};

void PrintTo(const TypedCase& C, std::ostream* Os) { *Os << C.Name; }

class TypedAddress : public ::testing::TestWithParam<TypedCase> {};

TEST_P(TypedAddress, BecomesTheSwitchesAddress) {
  // An empty Switch means the typed text left the switch as it was; the test reads that as "".
  const card::TTypedAddress a = card::ReadTypedAddress(GetParam().Typed, GetParam().Switches);
  EXPECT_EQ(a.Error, GetParam().Error);
  EXPECT_EQ(a.Switch ? a.Switch->Text : "", GetParam().Address);
}

// Seven switches keep A3 to A9: 2A7 loses bits 0 to 2 and 12A0 loses bit 12, both giving 2A0.
// 000FFFFFFFF has eight significant digits and masks to 3F8, while nine digits give the conversion
// error. Four switches turn 3F8 into 3C0, so they carry the top bits A6 to A9. Twelve switches
// reach bit 0 and keep 3FF whole.
INSTANTIATE_TEST_SUITE_P(
    Card, TypedAddress,
    ::testing::Values(TypedCase{"Plain", "2A0", 7, "2A0", ""}, TypedCase{"LowerCaseAndPrefix", "0x2a0", 7, "2A0", ""},
                      TypedCase{"BitsBelowA3Dropped", "2A7", 7, "2A0", ""},
                      TypedCase{"BitsAboveA9Dropped", "12A0", 7, "2A0", ""},
                      TypedCase{"OtherCharactersDropped", " $2-a-0h ", 7, "2A0", ""},
                      TypedCase{"NoDigitLeavesTheSwitch", "xyz", 7, "", ""},
                      TypedCase{"EightSignificantDigits", "000FFFFFFFF", 7, "3F8", ""},
                      TypedCase{"NineSignificantDigits", "123456789", 7, "", "'$123456789' is not a valid integer value"},
                      TypedCase{"FourSwitchesCarryA6ToA9", "3F8", 4, "3C0", ""},
                      TypedCase{"NoSwitches", "3F8", 0, "0", ""},
                      TypedCase{"TwelveSwitchesStopAtBit0", "3FF", 12, "3FF", ""}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(AddressSwitch, PositionsFollowTheAddressAndTheDrawingsOrientation) {
  // 2A0 = A9 A7 A5 set: with ON standing for 0 those three are OFF.
  std::string on;
  for (int slot = 0; slot < card::kAddressSwitches; ++slot)
    on += card::SwitchLabel(slot) + (card::SwitchOn(slot, 0x2A0) ? "+ " : "- ");
  EXPECT_EQ(on, "A3+ A4+ A5- A6+ A7- A8+ A9- ");
  // Changing only the fourth argument turns slot 0's answer around for the same address.
  EXPECT_FALSE(card::SwitchOn(0, 0x2A0, 7, false, true));  // leftmost carries A9 when drawn the other way
  EXPECT_TRUE(card::SwitchOn(0, 0x2A0, 7, true, true));
}

TEST(CardSettings, AnswerForTheTypedAddressIrqAndModes) {
  // The mode byte 0x81 has bits 0 and 7 set, which come back as single-ended channels 0 and 7.
  const card::TCardSettings s = card::SettingsFor("2a0", 5, 0x81);
  EXPECT_EQ(s.AddressText, "2A0");
  EXPECT_EQ(s.Address, 0x2A0u);
  EXPECT_EQ(s.Feedback, "");
  EXPECT_EQ(s.J1, "IRQ5");
  EXPECT_TRUE(s.SingleEnded[0] && s.SingleEnded[7] && !s.SingleEnded[1]);
  // Feedback stays empty when the typed text is already in normal form; "0200" is normalised, so
  // the feedback shows "200".
  EXPECT_EQ(card::SettingsFor("0200", std::nullopt, 0).Feedback, "200");
  EXPECT_EQ(card::SettingsFor("xyz", std::nullopt, 0).AddressText, "200");  // the factory base stays
  // IRQ 8 lies outside 2 to 7, so no J1 position fits and it reads "none".
  EXPECT_EQ(card::SettingsFor("300", 8, 0).J1, "none");
}

TEST(IrqJumper, ChoicesAreNoneThenIrq2To7) {
  EXPECT_EQ(card::IrqOfChoice(0), std::nullopt);
  EXPECT_EQ(card::IrqOfChoice(1), 2);
  EXPECT_EQ(card::IrqOfChoice(6), 7);
  EXPECT_EQ(card::IrqOfChoice(7), std::nullopt);
  EXPECT_EQ(card::IrqOfChoice(-1), std::nullopt);
  // Every IRQ from kFirstIrq to kLastIrq must survive the round trip through its choice index.
  for (int irq = card::kFirstIrq; irq <= card::kLastIrq; ++irq) EXPECT_EQ(card::IrqOfChoice(card::ChoiceOfIrq(irq)), irq);
}

}  // namespace
