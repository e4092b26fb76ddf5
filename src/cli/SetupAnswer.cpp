#include "cli/SetupAnswer.h"

#include "card/AddressSwitch.h"

#include <memory>

#include "KELTO32/PortIO.h"
#include "template/MainForm.h"

using namespace vcl;

namespace cli {

namespace {

std::string ChannelList(const std::array<bool, 8>& SingleEnded) {
  std::string list;
  for (int n = 0; n < 8; ++n)
    if (SingleEnded[n]) list += (list.empty() ? "" : ", ") + std::to_string(n);
  return list;
}

constexpr int kTitlePixels = 28;
constexpr int kCaptionPixels = 16;

void SetCaptionFont(TCanvas& C, int Pixels, bool Bold) {
  C.Font()->SetName("DejaVu Sans");
  C.Font()->SetHeight(-Pixels);
  C.Font()->SetColor(clBlack);
  C.Font()->SetStyle(Bold ? TFontStyles{fsBold} : TFontStyles{});
  C.Brush()->SetStyle(bsClear);
}

}  // namespace

TOffscreenCardPage::TOffscreenCardPage(const TSetupArgs& Args) : FArgs(Args) {
  // Drawn without a card: the window's driver check finds no driver, and its warning box
  // is answered here instead of shown.
  kelto32::SetPortBackend(std::make_unique<kelto32::TNoDriverPorts>());
  Application->SetMessageBoxResponder([](const TMessageBoxCall&) { return mrCancel; });
  FForm = new TMainForm(nullptr);
  Application->SetOnIdle({});  // no message loop runs here
  // The settings go in as a user's would: the edit and the check boxes raise the page's
  // own handlers; the IRQ as a click on its drawn jumper.
  FForm->BaseEdit->SetText(Args.Typed);
  if (Args.Irq) FForm->IRQ7Click(IRQJumpers[*Args.Irq - 1]);
  for (int n = 0; n < 8; ++n)
    if (Args.SingleEnded & (1u << n)) FForm->CH[n]->SetChecked(true);
}

TOffscreenCardPage::~TOffscreenCardPage() {
  delete FForm;
  Application->SetMessageBoxResponder({});
  kelto32::SetPortBackend(nullptr);
}

TSetupAnswer SetupAnswer(const TSetupArgs& Args, const kelto32::TMachineClaims& Claims) {
  TSetupAnswer a;
  static_cast<card::TCardSettings&>(a) = card::SettingsFor(Args.Typed, Args.Irq, Args.SingleEnded);
  // The page's edit takes digits only; on the command line "0x" is how hexadecimal is spelt,
  // not a digit the switch drops, so it is no reason to point out the address.
  if (const std::string digits = WithoutHexPrefix(Args.Typed); digits != Args.Typed)
    a.Feedback = card::AddressFeedback(digits, a.AddressText);
  a.Conflicts = PortConflicts(Claims, a.Address);
  if (a.Irq)
    for (TConflict& c : IrqConflicts(Claims, *a.Irq)) a.Conflicts.push_back(std::move(c));
  return a;
}

TBitmap TOffscreenCardPage::Sheet(TSheetLayout* Layout) const {
  const TMainForm& f = *FForm;
  const TSetupAnswer a = SetupAnswer(FArgs, {});  // the sheet draws the settings, not their conflicts
  struct TDrawing {
    TCustomPanel* Panel;
    TRect Area;
    std::string Caption;
    TRect* Placed;
  };
  TSheetLayout layout;
  const std::string channels = ChannelList(a.SingleEnded);
  TDrawing drawings[] = {
      {f.BasePanel, f.AddressSwitchArea(), "Address switch SW1: base address " + a.AddressText, &layout.Sw1},
      {f.IRQPanel, f.IrqJumperArea(), a.Irq ? "IRQ jumper J1: close " + a.J1 : "IRQ jumper J1: all open (no IRQ)", &layout.J1},
      {f.SeDiffPanel, f.InputModeArea(),
       channels.empty() ? "Input-mode switch SW2: all DIFF" : "Input-mode switch SW2: S/E on " + channels, &layout.Sw2},
  };
  const int margin = 40, gap = 60, titleH = 60, captionH = 40;
  const int top = margin + titleH + captionH;
  TBitmap sheet(1, 1);
  TCanvas& c = *sheet.Canvas();
  SetCaptionFont(c, kCaptionPixels, false);
  int x = margin, bottom = 0;
  for (const TDrawing& d : drawings) {
    *d.Placed = Bounds(x, top, d.Area.Width() * kSheetScale, d.Area.Height() * kSheetScale);
    // A caption is often wider than its drawing: it gets the room it needs.
    x += std::max(d.Placed->Width(), c.TextWidth(d.Caption)) + gap;
    bottom = std::max(bottom, d.Placed->Bottom);
  }
  sheet.SetSize(x - gap + margin, bottom + margin);
  c.Brush()->SetColor(clWhite);
  c.FillRect({0, 0, sheet.Width(), sheet.Height()});
  SetCaptionFont(c, kTitlePixels, true);
  c.TextOut(margin, margin, "RT16-4K card setup");
  SetCaptionFont(c, kCaptionPixels, false);
  for (const TDrawing& d : drawings) {
    c.TextOut(d.Placed->Left, margin + titleH, d.Caption);
    TBitmap panel = d.Panel->Snapshot();
    c.CopyRect(*d.Placed, *panel.Canvas(), d.Area);
  }
  if (Layout) *Layout = layout;
  return sheet;
}

std::string SetupText(const TSetupAnswer& A) {
  std::string t = "Base address " + A.AddressText;
  if (!A.Feedback.empty()) t += " (typed " + A.Typed + ": the address switch gives " + A.Feedback + ")";
  t += "\nSW1 address switch:";
  for (const auto& [label, on] : A.Sw1) t += "  " + label + " " + (on ? "ON" : "OFF");
  t += "\nJ1 IRQ jumper: " + (A.Irq ? "close " + A.J1 : std::string("leave all open (none)"));
  t += "\nSW2 input mode:";
  for (int n = 0; n < 8; ++n) t += "  " + std::to_string(n) + " " + (A.SingleEnded[n] ? "S/E" : "DIFF");
  if (A.Conflicts.empty()) {
    t += "\nConflicts: none found";
  } else {
    t += "\nConflicts:";
    for (const TConflict& c : A.Conflicts) t += "\n  " + c.Kind + ": " + c.What + " (" + c.Source + ")";
  }
  return t + "\n";
}

TJson SetupJson(const TSetupAnswer& A) {
  TJson sw1 = TJson::Object();
  for (const auto& [label, on] : A.Sw1) sw1.Set(label, on ? "ON" : "OFF");
  TJson sw2 = TJson::Object();
  for (int n = 0; n < 8; ++n) sw2.Set(std::to_string(n), A.SingleEnded[n] ? "S/E" : "DIFF");
  TJson conflicts = TJson::Array();
  for (const TConflict& c : A.Conflicts)
    conflicts.Add(TJson::Object().Set("kind", c.Kind).Set("what", c.What).Set("source", c.Source));
  TJson j = TJson::Object();
  j.Set("typed", A.Typed).Set("address", A.AddressText);
  j.Set("feedback", A.Feedback.empty() ? TJson() : TJson(A.Feedback));
  j.Set("sw1", std::move(sw1));
  j.Set("irq", A.Irq ? TJson(*A.Irq) : TJson()).Set("j1", A.J1);
  j.Set("sw2", std::move(sw2)).Set("conflicts", std::move(conflicts));
  return j;
}

}  // namespace cli
