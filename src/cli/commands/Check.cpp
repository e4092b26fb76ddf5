// rt16-4k check: the port backend, the conflicts at one base, a read-only probe there and,
// with --convert, one conversion.

#include "KELTO32/MachineClaims.h"
#include "card/CalibrationSteps.h"
#include "card/Conversion.h"
#include "card/Gains.h"
#include "cli/Command.h"
#include "cli/Json.h"
#include "cli/Ports.h"
#include "cli/Text.h"

namespace cli {

namespace {

// Help text for check. Exit 3 is kNoPortAccess, 0 is kDone and 1 is kNoCard, as computed in Run.
const char* const kHelp =
    "usage: rt16-4k check [--base ADDRESS] [--convert] [--format text|json]\n"
    "\n"
    "The port backend and whether port access works, the conflicts at the base (default\n"
    "200), and a read-only probe of the card's status register there (an empty bus reads\n"
    "FF). --convert also runs one conversion on channel 0 (x1 bipolar, as the calibration\n"
    "readout does) and prints counts and volts.\n"
    "Exit status: 0 a card answers, 1 none does, 2 bad usage, 3 no port access.\n";

// Parsed arguments; Base starts at kDefaultBase when --base is absent.
struct TCheckArgs {
  unsigned Base = kDefaultBase;
  bool Convert = false;
  TFormat Format = TFormat::Text;
};

// Options come in any order; a repeated option overwrites the earlier value.
TCheckArgs Parse(TOptions& o) {
  TCheckArgs c;
  while (o.Next()) {
    if (o.Current() == "--base") c.Base = ParseCardBase(o.Value());
    else if (o.Current() == "--convert") c.Convert = true;
    else if (o.Current() == "--format") c.Format = ParseFormat(o.Value(), false);
    else o.Unknown();
  }
  return c;
}

// Without working port access, probe and conversion stay empty. The conflicts are still read from
// the machine's claims.
int Run(const TCheckArgs& Args, TContext& Context) {
  const TPortAccess access = OpenPorts(Context.Environment);
  const std::vector<TConflict> conflicts = PortConflicts(kelto32::ReadMachineClaims(Context.Files), Args.Base);
  std::optional<TProbe> probe;
  std::optional<card::TConversion> conversion;
  if (access.Works()) {
    probe = ProbeCard(Args.Base);
    if (Args.Convert) {
      // WriteGain writes to the card, so only --convert writes here; the probe itself reads.
      card::WriteGain(Args.Base, card::kBipolarX1);  // as the readout steps set it
      conversion = card::Convert(Args.Base);
    }
  }
  // No access gives kNoPortAccess. Otherwise probe is always set, so dereferencing it is sound. A
  // card that answers gives kDone, and no answer gives kNoCard.
  const int status = !access.Works() ? kNoPortAccess : probe->Answers() ? kDone : kNoCard;
  if (Args.Format == TFormat::Json) {
    TJson j = AccessJson(access);
    j.Set("base", Hex(Args.Base, 1)).Set("conflicts", ConflictsJson(conflicts));
    // The status byte as two hex digits, or null when nothing was probed.
    j.Set("status", probe ? TJson(Hex(static_cast<unsigned>(probe->Status), 2)) : TJson());
    j.Set("card", probe ? TJson(probe->Answers()) : TJson());
    if (Args.Convert) {
      TJson c = TJson::Object();
      // With --convert but no port access, conversion is empty and this reports ok false with "A/D
      // Error".
      if (conversion && conversion->Ok)
        c.Set("ok", true).Set("counts", conversion->Counts).Set("volts", card::CountsToVolts(conversion->Counts));
      else
        c.Set("ok", false).Set("error", "A/D Error");
      j.Set("conversion", std::move(c));
    }
    Context.Out << j.Dump() << "\n";
    return status;
  }
  PrintAccess(access, Context.Out);
  // For example, base 0x200 gives "200-207".
  const std::string range = Hex(Args.Base, 3) + "-" + Hex(Args.Base + 7, 3);
  if (conflicts.empty()) Context.Out << "Conflicts at " << range << ": none found\n";
  for (const TConflict& c : conflicts)
    Context.Out << "Conflict at " << range << ": " << c.What << " (" << c.Source << ")\n";
  // No probe means no port access.
  if (!probe) {
    Context.Out << "Card at " << Hex(Args.Base, 1) << ": not probed without port access\n";
    return status;
  }
  Context.Out << "Card at " << Hex(Args.Base, 1) << ": status " << Hex(static_cast<unsigned>(probe->Status), 2)
              << (probe->Answers() ? ", a card answers\n" : ", no card answers (an empty bus reads FF)\n");
  if (conversion) {
    if (conversion->Ok)
      Context.Out << "Conversion: " << conversion->Counts << " counts, "
                  << Fixed(card::CountsToVolts(conversion->Counts), 4) << " V\n";
    else
      Context.Out << "Conversion: A/D Error (the status never turned ready)\n";
  }
  return status;
}

}  // namespace

extern const TCommand kCheckCommand{"check", "",
                                    "the port access, conflicts, and whether a card answers at a base", kHelp,
                                    [](TOptions& Options) { return Work(Parse(Options), Run); }};

}  // namespace cli
