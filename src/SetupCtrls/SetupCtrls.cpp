// The published properties of TBaseAddress, whose sources belong to the card's own setup
// code; every other class of the pack registers itself in its own source file.
#include "SetupCtrls/BaseAddress.h"
#include "vcl/FormData.h"

using namespace vcl;

namespace setupctrls {

VCL_REGISTER_CLASS(TBaseAddress, TGraphicControl, {
    ColorProp<TBaseAddress>("SwitchColor", &TBaseAddress::SwitchColor, &TBaseAddress::SetSwitchColor, clWhite),
    BoolProp<TBaseAddress>("OnIsOne", &TBaseAddress::OnIsOne, &TBaseAddress::SetOnIsOne, false),
    BoolProp<TBaseAddress>("LeftToRight", &TBaseAddress::LeftToRight, &TBaseAddress::SetLeftToRight, false),
    OrientationProp<TBaseAddress>(),
    IntProp<TBaseAddress, std::uint8_t>("NumSwitches", &TBaseAddress::NumSwitches, &TBaseAddress::SetNumSwitches, 7),
    StrProp<TBaseAddress>("BaseAddressStr", &TBaseAddress::BaseAddressStr, &TBaseAddress::SetBaseAddressStr,
                          std::nullopt),
});

}  // namespace setupctrls
