/*
 * Tests the card page of the wizard form against the card library's rules. Text typed into the
 * base-address edit drives the address switch and the feedback label, the IRQ box and the jumpers
 * are kept in step, and the channel boxes set bits of the piano switch. The fixture shows the
 * three panels and the form before each test. The sweep test compares every base, IRQ and input
 * mode with card::SettingsFor, and the other tests pin single cases.
 */
#include "WizardFixture.h"
#include "card/CardSettings.h"
#include "card/IrqJumper.h"

using namespace vcl;
using namespace vcl::testkit;

namespace {

struct CardPageFixture : WizardFixture {
  CardPageFixture() {
    for (TControl* panel : {static_cast<TControl*>(Form->BasePanel), static_cast<TControl*>(Form->IRQPanel),
                            static_cast<TControl*>(Form->SeDiffPanel)})
      panel->Show();
    Form->IRQPanel->SetLeft(380);  // side by side with the base-address panel, in view
    Form->IRQPanel->SetTop(200);
    ShowAndWait(Form);
  }
  void Type(const std::string& Text) {
    Form->BaseEdit->SetFocus();
    // Emptied first, so the keys typed next replace the old address instead of adding to it.
    Form->BaseEdit->SetText("");
    TypeText(Form->BaseEdit, Text);
  }
  // A bad entry is shown by the edit taking its parent's colour, which makes it blend with the
  // base-address panel; a good entry keeps clWindow.
  bool EditMarkedBad() const { return Form->BaseEdit->ParentColor() && Form->BaseEdit->Color() == Form->BasePanel->Color(); }
};

struct TypedCase {
  const char* Name;
  const char* Typed;
  const char* Switch;    // what BaseBA shows
  const char* Feedback;  // BaseFeedbackLabel
};

void PrintTo(const TypedCase& C, std::ostream* Os) { *Os << C.Name; }

class TypedAddress : public CardPageFixture, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(TypedAddress, SwitchAndFeedbackFollowTheKeys) {
  Type(GetParam().Typed);
  EXPECT_EQ(Form->BaseBA->BaseAddressStr(), GetParam().Switch);
  EXPECT_EQ(Form->BaseFeedbackLabel->Caption(), GetParam().Feedback);
  EXPECT_FALSE(EditMarkedBad());
  EXPECT_EQ(Form->BaseEdit->Color(), clWindow);
}

// The table pins the cases: "201" sets the switch to 200, and unreadable "xyz" leaves it at 200.
// The feedback is empty only where the switch shows the typed text, up to case and blanks.
INSTANTIATE_TEST_SUITE_P(
    CardPage, TypedAddress,
    ::testing::Values(TypedCase{"LowerCase2a0", "2a0", "2A0", ""}, TypedCase{"Top3f0", "3f0", "3F0", ""},
                      TypedCase{"BitBelowTheSwitch", "201", "200", "200"},
                      TypedCase{"LeadingZero", "0200", "200", "200"}, TypedCase{"PaddedWithBlanks", " 200 ", "200", ""},
                      TypedCase{"LettersBeyondF", "xyz", "200", "200"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// The page follows the card's rules for every base (typed in several spellings), every IRQ
// and every input mode: the switch, the feedback, the jumper and the channel switch show
// what rt16-4k setup prints.
TEST_F(CardPageFixture, AgreesWithTheCardsRulesForEveryBaseIrqAndInputMode) {
  // Mismatches are summed, so the thousands of comparisons end in a single expectation.
  int wrong = 0;
  char text[16];
  for (unsigned base = 0x100; base <= 0x3F8; base += 8) {
    // Spellings with an extra digit before or after the base are included; base 0x2A8 gives "2A8",
    // "2a8", "0x2A8", " 2A8 ", "02A8", "2A81" and "12A8".
    for (const char* format : {"%X", "%x", "0x%X", " %03X ", "0%X", "%X1", "1%03X"}) {
      std::snprintf(text, sizeof text, format, base);
      Form->BaseEdit->SetText(text);
      const card::TCardSettings s = card::SettingsFor(text, std::nullopt, 0);
      wrong += Form->BaseBA->BaseAddressStr() != s.AddressText;
      wrong += Form->BaseFeedbackLabel->Caption() != s.Feedback;
      for (int slot = 0; slot < Form->BaseBA->NumSwitches(); ++slot)
        wrong += Form->BaseBA->SwitchLabel(slot) != s.Sw1.at(slot).first ||
                 Form->BaseBA->SwitchOn(slot) != s.Sw1.at(slot).second;
    }
  }
  for (int irq = card::kFirstIrq; irq <= card::kLastIrq; ++irq) {
    const card::TCardSettings s = card::SettingsFor("300", irq, 0);
    for (bool byJumper : {true, false}) {
      if (byJumper) {
        // Jumpers are indexed by the IRQ box's item number, so both paths select the same choice.
        Form->IRQ7Click(IRQJumpers[card::ChoiceOfIrq(irq)]);
      } else {
        Form->IRQBox->SetItemIndex(card::ChoiceOfIrq(irq));
        Form->IRQBoxChange(Form->IRQBox);
      }
      std::string closed;
      for (int n = 1; n <= 6; ++n)
        if (IRQJumpers[n]->Closed()) closed += IRQJumpers[n]->Name();
      wrong += closed != s.J1;
    }
  }
  for (unsigned mode = 0; mode < 256; ++mode) {
    // Bit n of the mode checks CH[n]; mode 5 checks CH[0] and CH[2]. Each bit of the piano switch
    // must then agree with SingleEnded[n].
    for (int n = 0; n < 8; ++n) Form->CH[n]->SetChecked((mode >> n) & 1u);
    const card::TCardSettings s = card::SettingsFor("300", std::nullopt, static_cast<std::uint8_t>(mode));
    for (int n = 0; n < 8; ++n) wrong += (((Form->SePianoSwitch->Value() >> n) & 1u) != 0) != s.SingleEnded[n];
  }
  EXPECT_EQ(wrong, 0);
}

TEST_F(CardPageFixture, EmptyingTheEditKeepsTheLastAddressAndShowsIt) {
  Type("2a0");
  Form->BaseEdit->SetText("");
  EXPECT_EQ(Form->BaseBA->BaseAddressStr(), "2A0");
  EXPECT_EQ(Form->BaseFeedbackLabel->Caption(), "2A0");
}

TEST_F(CardPageFixture, NineSignificantDigitsMarkTheEditUntilTheNextGoodEntry) {
  Type("12345678");
  EXPECT_EQ(Form->BaseBA->BaseAddressStr(), "278");
  EXPECT_EQ(Form->BaseFeedbackLabel->Caption(), "278");
  // A ninth digit marks the edit while the switch and label keep the last address, and no message
  // box is shown; Backspace back to eight digits clears the mark.
  TypeText(Form->BaseEdit, "9");
  EXPECT_TRUE(EditMarkedBad());
  EXPECT_EQ(Form->BaseBA->BaseAddressStr(), "278");
  EXPECT_EQ(Form->BaseFeedbackLabel->Caption(), "278");
  EXPECT_TRUE(Boxes.Calls().empty());  // nothing is reported
  PressKey(Form->BaseEdit, TKey::Backspace);
  EXPECT_FALSE(EditMarkedBad());
  EXPECT_EQ(Form->BaseEdit->Color(), clWindow);
}

TEST_F(CardPageFixture, IrqBoxAndJumperClicksKeepOneJumperClosed) {
  // Position n-1 of the string is jumper n, and a box item's index equals its jumper's number.
  auto closed = [] {
    std::string s;
    for (int n = 1; n <= 6; ++n) s += IRQJumpers[n]->Closed() ? '1' : '0';
    return s;  // IRQ2 .. IRQ7
  };
  PickItem(Form->IRQBox, 4);  // "IRQ5"
  EXPECT_EQ(closed(), "000100");
  PickItem(Form->IRQBox, 0);  // "None"
  EXPECT_EQ(closed(), "000000");
  ClickMouse(Form->IRQ3, 8, 17);
  EXPECT_EQ(closed(), "010000");
  EXPECT_EQ(Form->IRQBox->ItemIndex(), 2);
  EXPECT_EQ(Form->IRQBox->Text(), "IRQ3");
  ClickMouse(Form->IRQ3, 8, 17);  // the closed jumper stays closed
  EXPECT_EQ(closed(), "010000");
  ClickMouse(Form->IRQ7, 8, 17);
  EXPECT_EQ(closed(), "000001");
  Form->IRQBox->SetText("IRQ9");  // a text that is no item opens all
  Form->IRQBoxChange(Form->IRQBox);
  EXPECT_EQ(closed(), "000000");
}

TEST_F(CardPageFixture, ChannelBoxesSetTheirBitsOfThePianoSwitch) {
  ClickMouse(Form->CH[0], 5, 8);
  ClickMouse(Form->CH[7], 5, 8);
  // CH[0] and CH[7] give 1 + 128 = 129; unchecking CH[0] leaves 128.
  EXPECT_EQ(Form->SePianoSwitch->Value(), 129u);
  ClickMouse(Form->CH[0], 5, 8);
  EXPECT_EQ(Form->SePianoSwitch->Value(), 128u);
  EXPECT_EQ(Form->SePianoSwitch->BinaryValueStr(), "10000000");
}

// A box tagged beyond the switch's 32 bits (form data may give any Tag) has no bit to set
// and leaves the switch alone.
TEST_F(CardPageFixture, AChannelBoxTaggedOutsideTheSwitchBitsChangesNothing) {
  for (int tag : {32, 40, -1}) {
    Form->CH[3]->SetTag(tag);
    ClickMouse(Form->CH[3], 5, 8);
    EXPECT_EQ(Form->SePianoSwitch->Value(), 0u) << tag;
    // The second click unchecks the box, so each tag starts from an unchecked box.
    ClickMouse(Form->CH[3], 5, 8);
  }
}

}  // namespace
