// Helpers that the class library's property tables share.
#pragma once

#include <optional>

#include "vcl/FormData.h"
#include "vcl/Graphics.h"

namespace vcl {

// A control's Color, left out of form data while the control takes its parent's colour.
TPropInfo ControlColorProperty(std::optional<TColor> Default);

}  // namespace vcl
