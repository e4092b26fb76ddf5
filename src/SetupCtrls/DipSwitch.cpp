/*
 * Draws the DIP switch and the piano switch from their bit value, and keeps Value, BinaryValueStr
 * and NumSwitches in step. ReadBinary turns a digit string into exactly N characters and derives
 * Value from it, and the setters of all three properties end up calling it. Paint passes the
 * virtual DrawUpright to the oriented picture, which paints it upright and turns it. TPianoSwitch
 * replaces only DrawUpright and reuses Geometry and SwitchOn. Each setter invalidates the control
 * only when something changed.
 */
#include "SetupCtrls/DipSwitch.h"

#include <cmath>

#include "vcl/FormData.h"

using namespace vcl;

namespace setupctrls {

void SetLabelFont(TCanvas& C) {
  C.Font()->SetName("MS Sans Serif");
  C.Font()->SetSize(8);
  C.Font()->SetColor(clWhite);
}

TDipSwitch::TDipSwitch(TComponent* AOwner) : TGraphicControl(AOwner) { SetBounds(0, 0, 53, 43); }

void TDipSwitch::SetSwitchColor(TColor Value) {
  if (Value == FSwitchColor) return;
  FSwitchColor = Value;
  Invalidate();
}

void TDipSwitch::SetOrientation(TOrientationType Value) {
  if (FPicture.SetOrientation(Value)) Invalidate();
}

// Example with N = 3: "1-01 1" keeps the digits "1011", the leftmost digit is dropped to give
// "011", and Value becomes 3 (bits 1 and 0). The string is stored only when Value changes; if
// Value is equal, the call returns false and the old string stays.
bool TDipSwitch::ReadBinary(std::string S) {
  std::string digits;
  for (char c : S)
    if (c == '0' || c == '1') digits += c;
  if (digits.empty()) return false;
  const std::size_t n = FNumSwitches;
  if (digits.size() > n) digits.erase(0, digits.size() - n);
  if (digits.size() < n) digits.insert(0, n - digits.size(), '0');
  // Character k (from 1) is bit N-k; bits beyond the 32 of Value are not kept.
  std::uint32_t v = 0;
  for (std::size_t k = 1; k <= n; ++k)
    if (digits[k - 1] == '1' && n - k < 32) v |= std::uint32_t{1} << (n - k);
  if (v == FValue) return false;
  FValue = v;
  FBinaryValueStr = digits;
  return true;
}

void TDipSwitch::SetBinaryValueStr(const std::string& Value) {
  if (ReadBinary(Value)) Invalidate();
}

void TDipSwitch::SetValue(std::uint32_t Value) {
  if (Value == FValue) return;
  FValue = Value;
  // Builds the N-character string with the leftmost character as the highest bit. ReadBinary then
  // recomputes Value from that string.
  std::string s(FNumSwitches, '0');
  for (int k = 1; k <= FNumSwitches; ++k)
    if (FNumSwitches - k < 32 && (Value >> (FNumSwitches - k)) & 1u) s[static_cast<std::size_t>(k - 1)] = '1';
  FBinaryValueStr = s;
  ReadBinary(s);  // drops the bits at or above bit N
  Invalidate();
}

void TDipSwitch::SetNumSwitches(int Value) {
  // The count is narrowed to 8 bits before the comparison, so N is the low byte of Value.
  const auto n = static_cast<std::uint8_t>(Value);
  if (n == FNumSwitches) return;
  FNumSwitches = n;
  std::string& s = FBinaryValueStr;
  // Trimming on the left keeps the low-order switches. Going from 4 to 3 switches turns "1010"
  // into "010", and Value goes from 10 to 2.
  if (s.size() > n) s.erase(0, s.size() - n);
  if (s.size() < n) s.insert(0, n - s.size(), '0');
  ReadBinary(s);
  Invalidate();
}

bool TDipSwitch::SwitchOn(int I) const {
  // Switch 0 is the leftmost and reads the highest bit, so with N = 3 it shows bit 2. Bits past 31
  // read as OFF.
  const int bit = FNumSwitches - 1 - I;
  return bit < 32 && ((FValue >> bit) & 1u);
}

TDipSwitch::TGeometry TDipSwitch::Geometry(int W) const {
  const int n = FNumSwitches;
  TGeometry g{};
  // For the default 53-pixel width and N = 3: SlotW = 50/4 = 12, Gap = 14/3 + 1 = 5 and Pitch =
  // 16, so the slots start at x = 5, 21 and 37.
  g.SlotW = (W - 3) / (n + 1);
  g.Gap = (W - 3 - n * g.SlotW) / n + 1;
  g.Pitch = g.SlotW + g.Gap - 1;
  return g;
}

void TDipSwitch::Paint() {
  FPicture.Paint(*this, [this](TCanvas& C, int W, int H) { DrawUpright(C, W, H); });
}

void TDipSwitch::DrawUpright(TCanvas& C, int W, int H) {
  C.Pen()->SetColor(clBlack);
  C.Brush()->SetColor(clBlack);
  C.Rectangle(0, 0, W, H);
  // The "ON" label sits at the top left over the black body; the clear brush leaves its background
  // unfilled.
  SetLabelFont(C);
  C.Brush()->SetStyle(bsClear);
  C.TextOut(0, 0, "ON");
  C.Brush()->SetStyle(bsSolid);
  // Without switches there is only the body: the geometry divides by N.
  if (FNumSwitches == 0) return;

  // The slider is 85% of half the usable height. For H = 43, (43-16)/2 = 13 and 85*13/100 = 11
  // pixels, drawn down from y = 13 for ON or up to H-3 for OFF.
  const int sliderLen = (85 * ((H - 16) / 2)) / 100;
  const TGeometry g = Geometry(W);
  C.Brush()->SetColor(clGray);
  for (int i = 0; i < FNumSwitches; ++i) C.Rectangle(g.X(i), 13, g.X(i) + g.SlotW, H - 3);
  C.Brush()->SetColor(FSwitchColor);
  for (int i = 0; i < FNumSwitches; ++i) {
    if (SwitchOn(i))
      C.Rectangle(g.X(i), 13, g.X(i) + g.SlotW, 13 + sliderLen);
    else
      C.Rectangle(g.X(i), H - 3 - sliderLen, g.X(i) + g.SlotW, H - 3);
  }
}

// ---- TPianoSwitch -----------------------------------------------------------------------

TPianoSwitch::TPianoSwitch(TComponent* AOwner) : TDipSwitch(AOwner) {}

void TPianoSwitch::SetCheckDirection(TClockDirection Value) {
  if (Value == FCheckDirection) return;
  FCheckDirection = Value;
  Invalidate();
}

void TPianoSwitch::DrawUpright(TCanvas& C, int W, int H) {
  C.Pen()->SetColor(clBlack);
  C.Brush()->SetColor(clBlack);
  C.Rectangle(0, 0, W, H);
  if (NumSwitches() == 0) return;

  C.Brush()->SetColor(SwitchColor());
  const TGeometry g = Geometry(W);
  // With SlotW = 12 these are 4, 8 and 16 pixels. third is how far each face line leans, and the
  // other two give the end of the right edge line for each CheckDirection.
  const auto third = static_cast<int>(std::nearbyint(g.SlotW / 3.0));
  const auto twoThirds = static_cast<int>(std::nearbyint(2.0 * g.SlotW / 3.0));
  const auto fourThirds = static_cast<int>(std::nearbyint(4.0 * g.SlotW / 3.0));
  for (int i = 0; i < NumSwitches(); ++i) C.Rectangle(g.X(i), 13, g.X(i) + g.SlotW, H);

  // Clockwise leans the face lines left (s = -1) and ends the right edge line at two thirds of the
  // slot. Counter-clockwise leans them right and ends it at four thirds.
  const int s = FCheckDirection == cdClockwise ? -1 : 1;
  const int e = FCheckDirection == cdClockwise ? twoThirds : fourThirds;
  for (int i = 0; i < NumSwitches(); ++i) {
    if (!SwitchOn(i)) continue;
    const int x0 = g.X(i);
    C.Brush()->SetColor(RGB(0x40, 0x40, 0x40));
    C.Pen()->SetColor(clBlack);
    C.Rectangle(x0, 13, x0 + g.SlotW, H);
    C.Pen()->SetColor(SwitchColor());
    // One slanted line per column, from x0+SlotW-2 down to x0+1, paints the leaning face. The
    // black lines after it outline the face's two edges.
    for (int x = x0 + g.SlotW - 2; x >= x0 + 1; --x) {
      C.MoveTo(x, 14);
      C.LineTo(x + s * third, H - 2);
    }
    C.Pen()->SetColor(clBlack);
    C.MoveTo(x0, 14);
    C.LineTo(x0 + s * third, H - 2);
    C.MoveTo(x0 + g.SlotW - 1, 14);
    C.LineTo(x0 + e - 1, H - 2);
  }
}

// ---- Published properties ---------------------------------------------------------------

VCL_REGISTER_CLASS(TDipSwitch, TGraphicControl, {
    ColorProp<TDipSwitch>("SwitchColor", &TDipSwitch::SwitchColor, &TDipSwitch::SetSwitchColor, clWhite),
    OrientationProp<TDipSwitch>(),
    // The constructor gives 3 switches; form data leave out 7.
    IntProp<TDipSwitch, std::uint8_t>("NumSwitches", &TDipSwitch::NumSwitches, &TDipSwitch::SetNumSwitches, 7),
    StrProp<TDipSwitch>("BinaryValueStr", &TDipSwitch::BinaryValueStr, &TDipSwitch::SetBinaryValueStr,
                        std::nullopt),
    IntProp<TDipSwitch, std::uint32_t>("Value", &TDipSwitch::Value, &TDipSwitch::SetValue, std::nullopt),
});

// Registered with TDipSwitch as its base, adding only CheckDirection, whose default matches the
// field's initial value.
VCL_REGISTER_CLASS(TPianoSwitch, TDipSwitch, {EnumProp<TPianoSwitch, TClockDirection>("CheckDirection", kClockDirectionNames, &TPianoSwitch::CheckDirection,
&TPianoSwitch::SetCheckDirection, cdCounterclockwise)});

}  // namespace setupctrls
