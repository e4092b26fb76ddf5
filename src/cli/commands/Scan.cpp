// rt16-4k scan: the probe of check at every base the card can be set to (on the real bus,
// those the port helper serves), skipping what the machine claims.

#include <algorithm>

#include "KELTO32/HardwarePorts.h"
#include "KELTO32/MachineClaims.h"
#include "KELTO32/PortIO.h"
#include "card/CardPorts.h"
#include "cli/Command.h"
#include "cli/Json.h"
#include "cli/Ports.h"
#include "cli/Text.h"

namespace cli {

namespace {

const char* const kHelp =
    "usage: rt16-4k scan [--format text|json]\n"
    "\n"
    "The read-only probe of check at every base from 100 to 3F8 in steps of 8, skipping the\n"
    "ranges other drivers have claimed. Exit status: 0 a card answers somewhere, 1 none\n"
    "does, 3 no port access.\n";

// --format is scan's only option.
struct TScanArgs {
  TFormat Format = TFormat::Text;
};

TScanArgs Parse(TOptions& o) {
  TScanArgs s;
  while (o.Next()) {
    if (o.Current() == "--format") s.Format = ParseFormat(o.Value(), false);
    else o.Unknown();
  }
  return s;
}

// Uses OpenPorts and not OpenPortsOrFail, so the access report is still printed, in text or JSON,
// when there is no port access. Each base is either skipped for a claim over its eight ports or
// probed. Only a base whose probe answers counts as found.
int Run(const TScanArgs& Args, TContext& Context) {
  const TPortAccess access = OpenPorts(Context.Environment);
  // What the machine claims is always left alone; the classic devices, a guess made when
  // nothing will say, only on the real bus (a simulated card cannot disturb them).
  kelto32::TMachineClaims claims = kelto32::ReadMachineClaims(Context.Files);
  // Off the real bus, the classic-device guesses are dropped and only claims from the machine
  // itself stay.
  if (access.Backend != "hw")
    std::erase_if(claims.Ports, [](const kelto32::TClaimedRange& R) { return R.Source == kelto32::kClassicSource; });
  TJson skipped = TJson::Array(), answers = TJson::Array();
  std::vector<std::string> skippedText, answersText, sources;
  // On the real bus the helper serves only the bases an administrator allowed: those alone.
  const auto* hw = dynamic_cast<const kelto32::THardwarePorts*>(&kelto32::CurrentBackend());
  std::vector<unsigned> bases;
  if (hw)
    bases = hw->Served();
  else
    for (unsigned base = card::kFirstBase; base <= card::kLastBase; base += card::kBaseStep) bases.push_back(base);
  int probed = 0;
  if (access.Works())
    for (unsigned base : bases) {
      // Covers the eight ports base to base+7. The first overlapping claim names the owner in the
      // output.
      const auto hits = kelto32::PortClaimsOver(claims, base, base + 7);
      if (!hits.empty()) {
        const kelto32::TClaimedRange& hit = hits.front();
        skipped.Add(TJson::Object().Set("base", Hex(base, 1)).Set("what", hit.Owner).Set("source", hit.Source));
        skippedText.push_back(Hex(base, 3) + " (" + hit.Owner + ")");
        // Sources are listed once each, in the order first met, for the "Skipped, claimed (...)"
        // heading.
        if (std::find(sources.begin(), sources.end(), hit.Source) == sources.end()) sources.push_back(hit.Source);
        continue;
      }
      // probed counts only the bases actually probed, so skipped ones are left out of it.
      ++probed;
      const TProbe probe = ProbeCard(base);
      if (!probe.Answers()) continue;
      answers.Add(TJson::Object().Set("base", Hex(base, 1)).Set("status", Hex(static_cast<unsigned>(probe.Status), 2)));
      answersText.push_back(Hex(base, 3) + " (status " + Hex(static_cast<unsigned>(probe.Status), 2) + ")");
    }
  // No port access decides first, then whether any card answered.
  const int status = !access.Works() ? kNoPortAccess : answersText.empty() ? kNoCard : kDone;
  // The JSON answer is printed even without access, with probed at 0 and both lists empty.
  if (Args.Format == TFormat::Json) {
    TJson j = AccessJson(access);
    j.Set("probed", probed).Set("skipped", std::move(skipped)).Set("answers", std::move(answers));
    Context.Out << j.Dump() << "\n";
    return status;
  }
  PrintAccess(access, Context.Out);
  if (!access.Works()) return status;
  if (!skippedText.empty()) {
    Context.Out << "Skipped, claimed (";
    for (std::size_t i = 0; i < sources.size(); ++i) Context.Out << (i ? ", " : "") << sources[i];
    Context.Out << "):";
    for (const std::string& s : skippedText) Context.Out << " " << s;
    Context.Out << "\n";
  }
  if (hw) {
    // With the helper, the line lists every served base, including any that were skipped for a
    // claim.
    Context.Out << "Probed " << probed << (probed == 1 ? " base" : " bases") << " an administrator allowed:";
    for (unsigned base : bases) Context.Out << " " << Hex(base, 3);
    Context.Out << "\n";
  } else {
    Context.Out << "Probed " << probed << " bases from 100 to 3F8.\n";
  }
  if (answersText.empty()) Context.Out << "No card answers.\n";
  for (const std::string& a : answersText) Context.Out << "A card answers at " << a << "\n";
  return status;
}

}  // namespace

extern const TCommand kScanCommand{"scan", "",
                                    "look for a card at every base address from 100 to 3F8", kHelp,
                                    [](TOptions& Options) { return Work(Parse(Options), Run); }};

}  // namespace cli
