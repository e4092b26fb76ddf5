// rt16-4k setup: how to set the card for an address, an IRQ and the single-ended channels,
// and what may clash; --png also draws a printable sheet.

#include <sys/stat.h>

#include "KELTO32/MachineClaims.h"
#include "card/AtomicFile.h"
#include "cli/Command.h"
#include "cli/SetupAnswer.h"
#include "vcl/Forms.h"

namespace cli {

namespace {

const char* const kHelp =
    "usage: rt16-4k setup ADDRESS [--irq N] [--se LIST] [--png FILE] [--format text|json]\n"
    "\n"
    "How to set the card for a base address (hexadecimal, 100 to 3FF): the address switch\n"
    "SW1 (A3 to A9, ON or OFF), the address the switch gives, the IRQ jumper to close on J1\n"
    "(--irq 2 to 7; none without it), the input-mode switch SW2 (--se: the channels 0 to 7\n"
    "to set single-ended, such as 0,7; the others are differential), and every port range\n"
    "or IRQ in use that clashes (from /proc, else the classic PC devices).\n"
    "  --png FILE   also write a printable sheet with the three drawings\n";


// Takes one ADDRESS operand and keeps it as typed in Typed, after ParseAddress has checked it. A
// second operand goes to o.Unknown(), and none at all is a usage error.
TSetupArgs Parse(TOptions& o) {
  TSetupArgs s;
  bool addressSeen = false;
  while (o.Next()) {
    // --irq accepts only 2 to 7, the choices on J1.
    if (o.Current() == "--irq") s.Irq = static_cast<int>(ParseWhole(o.Value(), 2, 7, "--irq", "--irq 5: the number of the IRQ to close on J1"));
    else if (o.Current() == "--se") s.SingleEnded = ParseChannels(o.Value());
    else if (o.Current() == "--png") {
      s.Png = o.Value();
      // An empty file name is refused before any work.
      if (s.Png.empty()) throw EUsage("--png needs a file name");
    }
    else if (o.Current() == "--format") s.Format = ParseFormat(o.Value(), false);
    else if (o.Operand(addressSeen)) {
      ParseAddress(o.Current());
      s.Typed = o.Current();
    } else o.Unknown();
  }
  if (!addressSeen) throw EUsage("setup needs an ADDRESS (hexadecimal, 100 to 3FF)");
  return s;
}

// The answer is built from the options and the machine's claims. When --png is given, the sheet is
// checked and written before the text or JSON, so a failure there prints no answer.
int Run(const TSetupArgs& Args, TContext& Context) {
  const TSetupAnswer answer = SetupAnswer(Args, kelto32::ReadMachineClaims(Context.Files));
  if (!Args.Png.empty()) {
    // Judged before anything is drawn, with the system's reason.
    std::string problem = card::CannotWriteBeside(Args.Png);
    struct stat info {};
    // A folder can pass the writable-beside test, so the path is also checked with stat and
    // refused when it names a folder.
    if (problem.empty() && stat(Args.Png.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
      problem = "cannot write " + Args.Png + ": it is a folder (give a file name, such as " + Args.Png + "/sheet.png)";
    if (!problem.empty()) {
      Context.Err << "rt16-4k setup: " << problem << "\n";
      return kNoCard;
    }
    // Only the sheet needs the program's components: they draw it as Settings draws the page.
    vcl::Application->InitializeWithoutDisplay();
    try {
      const TOffscreenCardPage page(Args);
      vcl::SaveToPngFile(page.Sheet(), Args.Png);
    } catch (const std::exception&) {
      Context.Err << "rt16-4k setup: the sheet " << Args.Png << " could not be saved as a PNG picture\n";
      return kNoCard;
    }
  }
  if (Args.Format == TFormat::Json) {
    Context.Out << SetupJson(answer).Dump() << "\n";
  } else {
    Context.Out << SetupText(answer);
    if (!Args.Png.empty()) Context.Out << "Sheet written to " << Args.Png << "\n";
  }
  return kDone;
}

}  // namespace

extern const TCommand kSetupCommand{"setup", "ADDRESS",
                                    "how to set the card's switches and jumper, and what may clash", kHelp,
                                    [](TOptions& Options) { return Work(Parse(Options), Run); }};

}  // namespace cli
