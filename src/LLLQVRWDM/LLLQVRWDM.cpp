/*
 * Binds the 33 named entry points of a shared library into a table, once, and calls through that
 * table. WDMBound is set only when every name was found, and GetNumCards returns 0 until it is.
 */
#include "LLLQVRWDM/LLLQVRWDM.h"

#include "vcl/Library.h"

namespace lllqvrwdm {

const char* const kLibraryName = "libQVRWDM.so";

const char* const kEntryPointNames[33] = {
    "GetNumCards",  "QueryCardInfo", "QueryBARBase",   "WaitForIRQ",     "COSWaitForIRQ", "WDGHandleIRQ",
    "AbortRequest", "CloseCard",     "WDGInit",        "WDGSetTimeout",  "WDGSetResetDuration",
    "WDGPet",       "WDGReadTemp",   "WDGReadStatus",  "WDGStart",       "WDGStop",       "EmergencyReboot",
    "InPortB",      "OutPortB",      "InPort",         "OutPort",        "InPortL",       "OutPortL",
    "InPortDWord",  "OutPortDWord",  "RelInPortB",     "RelOutPortB",    "RelInPort",     "RelOutPort",
    "RelInPortL",   "RelOutPortL",   "RelInPortDWord", "RelOutPortDWord",
};

bool WDMBound = false;

namespace {
void* gEntryPoints[33] = {};
}  // namespace

void LoadQVRWDM() { LoadQVRWDMFrom(kLibraryName); }

void LoadQVRWDMFrom(const std::string& LibraryName) {
  // After a full binding a second load does nothing; after a partial one the library is loaded
  // again and the table is overwritten.
  if (WDMBound) return;
  vcl::TLibraryHandle library = vcl::LoadSharedLibrary(LibraryName);
  if (!library) return;
  bool all = true;
  for (int i = 0; i < 33; ++i) {
    gEntryPoints[i] = vcl::FindEntryPoint(library, kEntryPointNames[i]);
    all = all && gEntryPoints[i] != nullptr;
  }
  // A single name that is not found leaves WDMBound false, so GetNumCards keeps returning 0 and
  // does not call any entry of the table.
  WDMBound = all;
}

int GetNumCards() {
  if (!WDMBound) return 0;
  using TGetNumCards = int (*)();
  // Slot 0 holds "GetNumCards" because the table is indexed in the order of kEntryPointNames, so
  // the two must stay in step.
  return reinterpret_cast<TGetNumCards>(gEntryPoints[0])();
}

}  // namespace lllqvrwdm
