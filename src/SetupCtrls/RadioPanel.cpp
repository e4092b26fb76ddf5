/*
 * A panel that is hidden when created, has no outer bevel and is 194 by 100 pixels, whose
 * TTwoJumper children act as radio buttons. SelectJumper closes the given jumper, opens every
 * other jumper child, and fires OnRadioChange only when at least one jumper's state really
 * changed. FinalAnchors are always stored but are applied to the panel only while FHosted is set.
 * The registration leaves Anchors out of the form data.
 */
#include "SetupCtrls/RadioPanel.h"

#include "SetupCtrls/TwoJumper.h"
#include "vcl/FormData.h"

using namespace vcl;

namespace setupctrls {

TRadioPanel::TRadioPanel(TComponent* AOwner) : TCustomPanel(AOwner) {
  SetAnchors({akLeft, akTop});
  SetBevelOuter(bvNone);
  // Keeps the current position and sets only the size.
  SetBounds(Left(), Top(), 194, 100);
  SetVisible(false);
}

TRadioPanel::~TRadioPanel() = default;

void TRadioPanel::SetFinalAnchors(TAnchors Value) {
  // When the panel is not hosted, the value is only remembered.
  if (FHosted) SetAnchors(Value);
  FFinalAnchors = Value;
}

// If Jumper is null or is not a child, every jumper ends up open. Example: with jumpers A, B and C
// where B is closed, selecting B changes nothing and fires no event, while selecting C opens B,
// closes C and fires the event.
void TRadioPanel::SelectJumper(TTwoJumper* Jumper) {
  bool changed = false;
  for (int i = 0; i < ControlCount(); ++i) {
    auto* j = dynamic_cast<TTwoJumper*>(Controls(i));
    if (!j) continue;
    const bool closed = j == Jumper;
    // The change is tested before SetClosed, because afterwards every state matches the target.
    if (j->Closed() != closed) changed = true;
    j->SetClosed(closed);
  }
  if (changed && FOnRadioChange) FOnRadioChange(Jumper);
}

// ---- Published properties ---------------------------------------------------------------

VCL_REGISTER_CLASS(TRadioPanel, TCustomPanel, {
    BoolProp<TRadioPanel>("Visible", &TRadioPanel::Visible, &TRadioPanel::SetVisible, false),
    // On the main window a panel's anchors are always akLeft, akTop.
    Unpublished("Anchors"),
    StringsProp<TRadioPanel>("Lines", &TRadioPanel::Lines),
    IntProp<TRadioPanel>("MemoHeight", &TRadioPanel::MemoHeight, &TRadioPanel::SetMemoHeight, 58),
    BoolProp<TRadioPanel>("RadioEnabled", &TRadioPanel::RadioEnabled, &TRadioPanel::SetRadioEnabled, false),
    SetProp<TRadioPanel, TAnchorKind>("FinalAnchors", kAnchorNames, &TRadioPanel::FinalAnchors,
                                      &TRadioPanel::SetFinalAnchors, TAnchors{akLeft, akTop}),
    EventProp<TRadioPanel>("OnRadioChange", &TRadioPanel::OnRadioChange, &TRadioPanel::SetOnRadioChange),
    EventProp<TRadioPanel>("OnActivate", &TRadioPanel::OnActivate, &TRadioPanel::SetOnActivate),
    EventProp<TRadioPanel>("OnDeactivate", &TRadioPanel::OnDeactivate, &TRadioPanel::SetOnDeactivate),
});

}  // namespace setupctrls
