// Shared libraries loaded at run time and their entry points found by name. Needs no
// display and no toolkit.
#pragma once

#include <string>

namespace vcl {

// A shared library loaded at run time; never unloaded.
using TLibraryHandle = void*;
// nullptr when the library cannot be loaded.
TLibraryHandle LoadSharedLibrary(const std::string& Name);
// nullptr when the library has no such entry point.
void* FindEntryPoint(TLibraryHandle Library, const std::string& Name);

}  // namespace vcl
