// The class library's registrations of its own classes with the form-data registry, one
// function per unit beside the classes it registers; the registry runs them all before its
// first look-up.
#pragma once

#include <optional>

#include "vcl/FormData.h"
#include "vcl/Graphics.h"

namespace vcl {

void RegisterComponentClasses();
void RegisterControlClasses();
void RegisterFormClasses();
void RegisterStdCtrlsClasses();
void RegisterExtCtrlsClasses();
void RegisterComCtrlsClasses();
void RegisterMenuClasses();

// Adds a class while the registry is being filled (RegisterClass would fill it first).
void AddLibraryClass(TClassInfo Info);
// A control's Color, left out of form data while the control takes its parent's colour.
TPropInfo ControlColorProperty(std::optional<TColor> Default);

}  // namespace vcl
