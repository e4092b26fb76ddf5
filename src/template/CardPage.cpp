// The card settings page: the wiring between the setting controls of the base-address,
// IRQ and input-mode panels and the drawings that show how to set the card.
#include "card/IrqJumper.h"
#include "template/MainForm.h"
#include "vcl/SysUtils.h"

using namespace vcl;
using namespace setupctrls;

void TMainForm::BaseEditChange(TObject*) {
  try {
    BaseBA->SetBaseAddressStr(BaseEdit->Text());
    // The trimmed, upper-cased text differs from the address the switch shows (bits the
    // switch cannot carry, a leading zero): tell the user which address it really is.
    BaseFeedbackLabel->SetCaption(BaseBA->Feedback(BaseEdit->Text()));
    BaseEdit->SetColor(clWindow);
  } catch (const std::exception&) {
    // A text the switch cannot take: the edit's colour is the only sign; nothing is reported.
    BaseEdit->SetParentColor(true);
  }
}

void TMainForm::IRQBoxChange(TObject*) {
  const std::optional<int> irq = card::IrqOfChoice(IRQBox->ItemIndex());
  for (int n = card::kFirstIrq; n <= card::kLastIrq; ++n) IRQJumpers[card::ChoiceOfIrq(n)]->SetClosed(irq == n);
}

void TMainForm::IRQ7Click(TObject* Sender) {
  // Each jumper's tag is its place in the IRQ list.
  const std::optional<int> irq = card::IrqOfChoice(static_cast<TComponent*>(Sender)->Tag());
  if (!irq) return;  // only the six IRQ jumpers are wired here
  for (int n = card::kFirstIrq; n <= card::kLastIrq; ++n) IRQJumpers[card::ChoiceOfIrq(n)]->SetClosed(false);
  IRQJumpers[card::ChoiceOfIrq(*irq)]->SetClosed(true);
  IRQBox->SetItemIndex(card::ChoiceOfIrq(*irq));
}

void TMainForm::ChannelBoxClick(TObject* Sender) {
  auto* box = static_cast<TCheckBox*>(Sender);
  // The switch holds 32 bits: a box tagged outside them has no bit to set.
  if (box->Tag() < 0 || box->Tag() >= 32) return;
  const std::uint32_t b = std::uint32_t{1} << box->Tag();
  SePianoSwitch->SetValue(box->Checked() ? SePianoSwitch->Value() + b : SePianoSwitch->Value() - b);
}

namespace {

TRect Union(const TRect& A, const TRect& B) {
  return {std::min(A.Left, B.Left), std::min(A.Top, B.Top), std::max(A.Right, B.Right), std::max(A.Bottom, B.Bottom)};
}

// A label of the page that no handler binds, found by its form-data name.
TRect Bounds(const TMainForm& Form, const std::string& Name) {
  const auto* control = FindComponentAs<TControl>(&Form, Name);
  if (!control) throw EFormDataError("MainForm.form: the form data has no control " + Name);
  return control->BoundsRect();
}

}  // namespace

TRect TMainForm::AddressSwitchArea() const { return BaseBA->BoundsRect(); }

TRect TMainForm::IrqJumperArea() const {
  TRect area = Bounds(*this, "Label44");  // the digits "7   6   5   4   3   2"
  for (int n = card::kFirstIrq; n <= card::kLastIrq; ++n)
    area = Union(area, IRQJumpers[card::ChoiceOfIrq(n)]->BoundsRect());
  return area;
}

TRect TMainForm::InputModeArea() const {
  return Union(Union(SePianoSwitch->BoundsRect(), Bounds(*this, "Label1")), Bounds(*this, "Label2"));
}
