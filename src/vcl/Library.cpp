/*
 * Wraps dlopen and dlsym to load a shared library and look up its entry points by name.
 */
#include "vcl/Library.h"

#include <dlfcn.h>

namespace vcl {

TLibraryHandle LoadSharedLibrary(const std::string& Name) {
  return dlopen(Name.c_str(), RTLD_NOW | RTLD_LOCAL);
}

void* FindEntryPoint(TLibraryHandle Library, const std::string& Name) {
  return Library ? dlsym(Library, Name.c_str()) : nullptr;
}

}  // namespace vcl
