/*
 * A graphic control, 34 by 18 by default, drawn as a two-pin jumper that is either open (a rounded
 * base) or closed (a filled jumper block). A click toggles it, and when the parent is a
 * TRadioPanel with RadioEnabled set, the panel then makes this jumper the only closed one.
 * Painting goes through FPicture, which holds the orientation and calls back DrawUpright with the
 * width and height to draw. Each setter repaints only on a real change.
 */
#include "SetupCtrls/TwoJumper.h"

#include <algorithm>
#include <cmath>

#include "SetupCtrls/RadioPanel.h"
#include "vcl/FormData.h"

using namespace vcl;

namespace setupctrls {

namespace {

// The parent as a radio panel (or a panel derived from one).
TRadioPanel* RadioPanelParent(const TControl& C) { return dynamic_cast<TRadioPanel*>(C.Parent()); }

int RoundHalfEven(double V) { return static_cast<int>(std::nearbyint(V)); }

}  // namespace

TTwoJumper::TTwoJumper(TComponent* AOwner) : TGraphicControl(AOwner) { SetBounds(0, 0, 34, 18); }

void TTwoJumper::SetClosed(bool Value) {
  if (Value == FClosed) return;
  FClosed = Value;
  Invalidate();
}

void TTwoJumper::SetBaseColor(TColor Value) {
  if (Value == FBaseColor) return;
  FBaseColor = Value;
  Invalidate();
}

void TTwoJumper::SetPinColor(TColor Value) {
  if (Value == FPinColor) return;
  FPinColor = Value;
  Invalidate();
}

void TTwoJumper::SetJumperColor(TColor Value) {
  if (Value == FJumperColor) return;
  FJumperColor = Value;
  Invalidate();
}

void TTwoJumper::SetBorderStyle(TBorderStyle Value) {
  if (Value == FBorderStyle) return;
  FBorderStyle = Value;
  Invalidate();
}

void TTwoJumper::SetOrientation(TOrientationType Value) {
  // FPicture reports whether the orientation changed, and only then is the control repainted.
  if (FPicture.SetOrientation(Value)) Invalidate();
}

void TTwoJumper::Click() {
  FClosed = !FClosed;
  Invalidate();
  // In radio mode a click on the closed jumper leaves it closed: the toggle opens it and
  // SelectJumper closes it again, which counts as a change and fires OnRadioChange.
  if (TRadioPanel* panel = RadioPanelParent(*this); panel && panel->RadioEnabled()) panel->SelectJumper(this);
  TGraphicControl::Click();
}

void TTwoJumper::Paint() {
  FPicture.Paint(*this, [this](TCanvas& C, int W, int H) { DrawUpright(C, W, H); });
}

void TTwoJumper::DrawUpright(TCanvas& C, int W, int H) {
  const TRadioPanel* panel = RadioPanelParent(*this);
  // The rounded base leaves its corners unpainted, so the whole area is first filled with the
  // parent panel's colour, or clBtnFace when there is no panel.
  const TColor bg = panel ? panel->Color() : clBtnFace;
  C.Pen()->SetColor(bg);
  C.Brush()->SetColor(bg);
  C.Rectangle(0, 0, W, H);

  C.Pen()->SetStyle(psSolid);
  if (FClosed) {
    C.Brush()->SetColor(FJumperColor);
    C.Pen()->SetColor(FBorderStyle == bsSingle ? clBlack : FJumperColor);
    C.Rectangle(0, 0, W, H);
  } else {
    C.Brush()->SetColor(FBaseColor);
    C.Pen()->SetColor(FBorderStyle == bsSingle ? clBlack : FBaseColor);
    C.RoundRect(1, 1, W - 1, H - 1, H / 2, H / 2);
  }

  C.Pen()->SetStyle(psClear);
  C.Brush()->SetColor(FPinColor);
  // Example for 34 by 18: q is 10, x0 is 11, cy is 9, and r is min(3, 4), which is 3. The pins
  // span x 8 to 14 and 20 to 26.
  const int q = RoundHalfEven(W / 3.5);
  const int x0 = q + 1, cy = H / 2;
  const int r = std::min(q / 3, RoundHalfEven(H / 4.0));
  C.Ellipse(x0 - r, cy - r, x0 + r, cy + r);
  C.Ellipse(W - x0 - r, cy - r, W - x0 + r, cy + r);
}

// ---- Published properties ---------------------------------------------------------------

VCL_REGISTER_CLASS(TTwoJumper, TGraphicControl, {
    BoolProp<TTwoJumper>("Closed", &TTwoJumper::Closed, &TTwoJumper::SetClosed, false),
    ColorProp<TTwoJumper>("BaseColor", &TTwoJumper::BaseColor, &TTwoJumper::SetBaseColor, clGray),
    ColorProp<TTwoJumper>("PinColor", &TTwoJumper::PinColor, &TTwoJumper::SetPinColor, clYellow),
    ColorProp<TTwoJumper>("JumperColor", &TTwoJumper::JumperColor, &TTwoJumper::SetJumperColor, clMaroon),
    OrientationProp<TTwoJumper>(),
    EnumProp<TTwoJumper, TBorderStyle>("BorderStyle", std::span(kBorderStyleNames).first(2), &TTwoJumper::BorderStyle,
                                       &TTwoJumper::SetBorderStyle, bsSingle),
});

}  // namespace setupctrls
