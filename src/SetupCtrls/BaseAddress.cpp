/*
 * Implements the DIP-switch control. It stores the switch count, the address and the drawing
 * flags, and passes the address rules to the card functions. Each setter repaints only when its
 * value changes. Paint hands DrawUpright to FPicture, which holds the orientation, and DrawUpright
 * draws the body, the label strip and one slot with a slider per switch.
 */
#include "SetupCtrls/BaseAddress.h"

#include <cmath>

#include "SetupCtrls/DipSwitch.h"
#include "card/AddressSwitch.h"
#include "vcl/FormData.h"
#include "vcl/SysUtils.h"

using namespace vcl;

namespace setupctrls {

// NumSwitches is registered before BaseAddressStr, so the switch count is already set when a
// stored address text is read against it.
VCL_REGISTER_CLASS(TBaseAddress, TGraphicControl, {
    ColorProp<TBaseAddress>("SwitchColor", &TBaseAddress::SwitchColor, &TBaseAddress::SetSwitchColor, clWhite),
    BoolProp<TBaseAddress>("OnIsOne", &TBaseAddress::OnIsOne, &TBaseAddress::SetOnIsOne, card::kOnIsOne),
    BoolProp<TBaseAddress>("LeftToRight", &TBaseAddress::LeftToRight, &TBaseAddress::SetLeftToRight,
                           card::kLeftToRight),
    OrientationProp<TBaseAddress>(),
    IntProp<TBaseAddress, std::uint8_t>("NumSwitches", &TBaseAddress::NumSwitches, &TBaseAddress::SetNumSwitches,
                                        card::kAddressSwitches),
    StrProp<TBaseAddress>("BaseAddressStr", &TBaseAddress::BaseAddressStr, &TBaseAddress::SetBaseAddressStr,
                          std::nullopt),
});

TBaseAddress::TBaseAddress(TComponent* AOwner) : TGraphicControl(AOwner) { SetBounds(0, 0, 102, 61); }

void TBaseAddress::SetSwitchColor(TColor Value) {
  if (Value == FSwitchColor) return;
  FSwitchColor = Value;
  Invalidate();
}

void TBaseAddress::SetOnIsOne(bool Value) {
  if (Value == FOnIsOne) return;
  FOnIsOne = Value;
  Invalidate();
}

void TBaseAddress::SetLeftToRight(bool Value) {
  if (Value == FLeftToRight) return;
  FLeftToRight = Value;
  Invalidate();
}

void TBaseAddress::SetOrientation(TOrientationType Value) {
  if (FPicture.SetOrientation(Value)) Invalidate();
}

void TBaseAddress::SetNumSwitches(int Value) {
  // The value is cut to eight bits, so 260 becomes 4.
  const auto n = static_cast<std::uint8_t>(Value);
  if (n == FNumSwitches) return;
  FNumSwitches = n;
  Invalidate();
}

std::uint32_t TBaseAddress::Mask() const { return card::AddressMask(FNumSwitches); }

void TBaseAddress::SetBaseAddressStr(const std::string& Value) {
  // The text is masked with the current switch count, so changing NumSwitches afterwards does not
  // re-mask FAddress until the next text is set.
  const card::TTypedAddress typed = card::ReadTypedAddress(Value, FNumSwitches);
  // Throwing before any field is assigned leaves the address and its text as they were.
  if (!typed.Error.empty()) throw EConvertError(typed.Error);
  // Returns without a Switch for a text with no hexadecimal digits. An address equal to the stored
  // one also returns, with no repaint.
  if (!typed.Switch || typed.Switch->Address == FAddress) return;
  FAddress = typed.Switch->Address;
  FBaseAddressStr = typed.Switch->Text;
  Invalidate();
}

std::string TBaseAddress::SwitchLabel(int Slot) const { return card::SwitchLabel(Slot, FNumSwitches); }

bool TBaseAddress::SwitchOn(int Slot) const {
  return card::SwitchOn(Slot, FAddress, FNumSwitches, FOnIsOne, FLeftToRight);
}

std::string TBaseAddress::Feedback(const std::string& Typed) const {
  return card::AddressFeedback(Typed, FBaseAddressStr);
}

void TBaseAddress::Paint() {
  FPicture.Paint(*this, [this](TCanvas& C, int W, int H) { DrawUpright(C, W, H); });
}

void TBaseAddress::DrawUpright(TCanvas& C, int W, int H) {
  const int n = FNumSwitches;
  // This is 8 points in pixels: at 96 pixels per inch, lround(8 * 96 / 72) = lround(10.67) = 11.
  const int fontPx = static_cast<int>(std::lround(8.0 * ScreenPixelsPerInch() / 72.0));
  // Leaves two text lines of fontPx for the strip plus one pixel. For example, H = 61 and fontPx =
  // 11 give bodyH = 38.
  const int bodyH = H - 2 * fontPx - 1;
  C.Pen()->SetColor(clBlack);
  C.Brush()->SetColor(clBlack);
  C.Rectangle(0, 0, W, bodyH);
  C.Brush()->SetColor(clGreen);
  C.FillRect({0, bodyH, W, H});
  SetLabelFont(C);
  C.Brush()->SetStyle(bsClear);
  C.TextOut(0, 0, "ON");
  C.Brush()->SetStyle(bsSolid);
  // Without switches there is only the body and the strip: the geometry divides by N.
  if (n == 0) return;

  // The slider covers 85% of half the slot travel: bodyH = 38 gives (85 * 11) / 100 = 9.
  const int sliderLen = (85 * ((bodyH - 16) / 2)) / 100;
  const int slotBottom = bodyH - 3;
  // W - 3 is split into n + 1 slot widths. With W = 102 and n = 7: slotW = 99 / 8 = 12, gap = (99
  // - 84) / 7 + 1 = 3, pitch = 14, so slot l starts at 14l + 3 and the last slot ends at 99.
  const int slotW = (W - 3) / (n + 1);
  const int gap = (W - 3 - n * slotW) / n + 1;
  const int pitch = slotW + gap - 1;
  auto x = [&](int l) { return l * pitch + gap; };

  C.Brush()->SetColor(clGray);
  // Slots run from y = 13, below the "ON" text, down to three pixels above the bottom of the body.
  for (int l = 0; l < n; ++l) C.Rectangle(x(l), 13, x(l) + slotW, slotBottom);
  C.Brush()->SetColor(FSwitchColor);
  const int ta = C.TextWidth("A");
  for (int l = 0; l < n; ++l) {
    C.Brush()->SetStyle(bsClear);
    const int tx = x(l) + slotW / 2 - ta / 2;
    // Each label is split over two lines: the letter "A" first, then the label without its first
    // character.
    C.TextOut(tx, bodyH, "A");
    // The numbers rise from the left whatever LeftToRight says.
    C.TextOut(tx, bodyH + fontPx - 1, SwitchLabel(l).substr(1));
    C.Brush()->SetStyle(bsSolid);
    // A slider that is on stands at the top of its slot, on the side of the "ON" text, and one
    // that is off stands at the bottom.
    if (SwitchOn(l))
      C.Rectangle(x(l), 13, x(l) + slotW, 13 + sliderLen);
    else
      C.Rectangle(x(l), slotBottom - sliderLen, x(l) + slotW, slotBottom);
  }
}

}  // namespace setupctrls
