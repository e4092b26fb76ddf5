/*
 * Runs the check, scan and read commands against the card, with its own copies of the port
 * helpers. Each command opens the port backend first, because ProbeCard and the conversions go
 * through the backend it installs. When access fails, check and scan still report, while read
 * stops at once. Check and scan read claims from Context.Files to report or avoid other devices'
 * ports. Every command writes text or JSON (read also CSV) to Context.Out and returns an exit
 * status.
 */
#include "cli/Probe.h"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "KELTO32/HardwarePorts.h"
#include "KELTO32/PortIO.h"
#include "card/CalibrationSteps.h"
#include "card/CardPorts.h"
#include "card/Conversion.h"
#include "card/Timing.h"
#include "cli/Json.h"
#include "cli/Text.h"

namespace cli {

namespace {

// A JSON array with one object of kind, what and source per conflict, in the given order.
TJson ConflictsJson(const std::vector<TConflict>& Conflicts) {
  TJson list = TJson::Array();
  for (const TConflict& c : Conflicts)
    list.Add(TJson::Object().Set("kind", c.Kind).Set("what", c.What).Set("source", c.Source));
  return list;
}

TJson AccessJson(const TPortAccess& Access) {
  TJson reports = TJson::Array();
  for (const std::string& r : Access.Reports) reports.Add(r);
  return TJson::Object()
      .Set("requested", Access.Requested)
      .Set("backend", Access.Backend)
      .Set("port_access", Access.Works())
      .Set("reports", std::move(reports));
}

void PrintAccess(const TPortAccess& Access, std::ostream& Out) {
  Out << "Backend: " << Access.Backend;
  if (Access.Backend != Access.Requested) Out << " (" << Access.Requested << " was asked for)";
  Out << "\nPort access: " << (Access.Works() ? "works" : "none") << "\n";
  for (const std::string& r : Access.Reports) Out << "  " << r << "\n";
}

}  // namespace

TPortAccess OpenPorts(const kelto32::TEnvironment& Environment) {
  TPortAccess access;
  const char* requested = Environment("KELTO32_BACKEND");
  // A missing or empty KELTO32_BACKEND is reported as sim.
  access.Requested = requested && *requested ? requested : "sim";
  auto backend = kelto32::CreateBackend(Environment, [&](const std::string& Line) { access.Reports.push_back(Line); });
  access.Backend = backend->Name();
  // From here on, InPortB/OutPortB and the card steps use this backend.
  kelto32::SetPortBackend(std::move(backend));
  return access;
}

// Sleeps in slices of at most 20 ms, so a set flag ends the wait within one slice; a null flag
// only waits for the deadline.
void SleepUntil(std::chrono::steady_clock::time_point Deadline, const volatile std::sig_atomic_t* Interrupted) {
  using namespace std::chrono;
  while (!(Interrupted && *Interrupted)) {
    const auto left = Deadline - steady_clock::now();
    if (left <= steady_clock::duration::zero()) return;
    const auto slice = std::min<steady_clock::duration>(left, milliseconds(20));
    const auto ns = duration_cast<nanoseconds>(slice).count();
    timespec t{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
    nanosleep(&t, nullptr);
  }
}

TProbe ProbeCard(unsigned Base) { return {InPortB(card::CardPort(Base, card::kStatus)) & 0xFFFF}; }

// Checks one base: its port conflicts are listed even without port access, while the probe and the
// optional conversion run only with it.
int Check(const TCheckArgs& Args, TContext& Context) {
  const TPortAccess access = OpenPorts(Context.Environment);
  const std::vector<TConflict> conflicts = PortConflicts(kelto32::ReadMachineClaims(Context.Files), Args.Base);
  std::optional<TProbe> probe;
  std::optional<card::TConversion> conversion;
  if (access.Works()) {
    probe = ProbeCard(Args.Base);
    if (Args.Convert) {
      // The conversion is read as x1 bipolar, so the gain is written first, and CountsToVolts then
      // applies.
      card::WriteGain(Args.Base, 0);  // x1 bipolar, as the readout steps set it
      conversion = card::Convert(Args.Base);
    }
  }
  // No access decides first, then whether a card answers; a failed conversion does not change the
  // status. probe is set whenever access works, so it is only dereferenced then.
  const int status = !access.Works() ? kNoPortAccess : probe->Answers() ? kDone : kNoCard;
  if (Args.Format == TFormat::Json) {
    TJson j = AccessJson(access);
    j.Set("base", Hex(Args.Base, 1)).Set("conflicts", ConflictsJson(conflicts));
    // Without a probe, status and card are JSON null rather than absent.
    j.Set("status", probe ? TJson(Hex(static_cast<unsigned>(probe->Status), 2)) : TJson());
    j.Set("card", probe ? TJson(probe->Answers()) : TJson());
    if (Args.Convert) {
      TJson c = TJson::Object();
      // A conversion that is not Ok, or one never made for lack of access, both give ok false.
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
  // The range runs from Base to Base+7, the card's eight ports.
  const std::string range = Hex(Args.Base, 3) + "-" + Hex(Args.Base + 7, 3);
  if (conflicts.empty()) Context.Out << "Conflicts at " << range << ": none found\n";
  for (const TConflict& c : conflicts)
    Context.Out << "Conflict at " << range << ": " << c.What << " (" << c.Source << ")\n";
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

// Probes each candidate base that no claim overlaps, and lists the bases that answer.
int Scan(const TScanArgs& Args, TContext& Context) {
  const TPortAccess access = OpenPorts(Context.Environment);
  // What the machine claims is always left alone; the classic devices, a guess made when
  // nothing will say, only on the real bus (a simulated card cannot disturb them).
  kelto32::TMachineClaims claims = kelto32::ReadMachineClaims(Context.Files);
  // Under the simulation, classic guesses are dropped, so every base they cover is still probed.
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
  // Without access nothing is probed, so probed stays 0 and the lists stay empty.
  if (access.Works())
    for (unsigned base : bases) {
      const auto hits = kelto32::PortClaimsOver(claims, base, base + 7);
      // A base overlapped by any claim is skipped unread. Only its first overlapping claim is
      // named, and each source is listed once, in the order first met.
      if (!hits.empty()) {
        const kelto32::TClaimedRange& hit = hits.front();
        skipped.Add(TJson::Object().Set("base", Hex(base, 1)).Set("what", hit.Owner).Set("source", hit.Source));
        skippedText.push_back(Hex(base, 3) + " (" + hit.Owner + ")");
        if (std::find(sources.begin(), sources.end(), hit.Source) == sources.end()) sources.push_back(hit.Source);
        continue;
      }
      // probed counts only the bases actually read, not the skipped ones.
      ++probed;
      const TProbe probe = ProbeCard(base);
      if (!probe.Answers()) continue;
      answers.Add(TJson::Object().Set("base", Hex(base, 1)).Set("status", Hex(static_cast<unsigned>(probe.Status), 2)));
      answersText.push_back(Hex(base, 3) + " (status " + Hex(static_cast<unsigned>(probe.Status), 2) + ")");
    }
  // No access gives kNoPortAccess, no answering base gives kNoCard, else kDone; a scan that
  // skipped every base also ends with kNoCard.
  const int status = !access.Works() ? kNoPortAccess : answersText.empty() ? kNoCard : kDone;
  if (Args.Format == TFormat::Json) {
    TJson j = AccessJson(access);
    j.Set("probed", probed).Set("skipped", std::move(skipped)).Set("answers", std::move(answers));
    Context.Out << j.Dump() << "\n";
    return status;
  }
  PrintAccess(access, Context.Out);
  // Without access the text says nothing of skips or answers; JSON still reports probed 0 and
  // empty lists.
  if (!access.Works()) return status;
  if (!skippedText.empty()) {
    Context.Out << "Skipped, claimed (";
    for (std::size_t i = 0; i < sources.size(); ++i) Context.Out << (i ? ", " : "") << sources[i];
    Context.Out << "):";
    for (const std::string& s : skippedText) Context.Out << " " << s;
    Context.Out << "\n";
  }
  if (hw) {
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

// Min, max, mean and the sample deviation (divided by Count - 1). An empty list leaves them all 0,
// and a single reading has sigma 0.
TSummary Summarise(const std::vector<double>& Volts, long Failed) {
  TSummary s;
  s.Count = static_cast<long>(Volts.size());
  s.Failed = Failed;
  if (Volts.empty()) return s;
  s.Min = s.Max = Volts.front();
  double sum = 0;
  for (double v : Volts) {
    s.Min = std::min(s.Min, v);
    s.Max = std::max(s.Max, v);
    sum += v;
  }
  s.Mean = sum / s.Count;
  double squares = 0;
  for (double v : Volts) squares += (v - s.Mean) * (v - s.Mean);
  s.Sigma = s.Count > 1 ? std::sqrt(squares / (s.Count - 1)) : 0;
  return s;
}

// Sets the gain, waits kSettleMs, then converts at Args.Rate until Count conversions are done or
// an interrupt comes. Each reading is written at once, and a summary follows at the end.
int Read(const TReadArgs& Args, TContext& Context) {
  using namespace std::chrono;
  const TPortAccess access = OpenPorts(Context.Environment);
  // Read needs the ports: without them the reports and one failure line go to standard error, and
  // nothing is written to standard output.
  if (!access.Works()) {
    for (const std::string& r : access.Reports) Context.Err << r << "\n";
    Context.Err << "rt16-4k read: no port access (backend " << access.Backend << ")\n";
    return kNoPortAccess;
  }
  for (const std::string& r : access.Reports) Context.Err << r << "\n";
  card::WriteGain(Args.Base, GainCode(Args.Gain));
  const auto start = steady_clock::now();
  SleepUntil(start + milliseconds(card::kSettleMs), Context.Interrupted);
  const auto first = steady_clock::now();
  // The time between conversions: rate 4 gives 250 ms and rate 10000 gives 100 µs.
  const auto period = duration_cast<steady_clock::duration>(duration<double>(1.0 / Args.Rate));
  std::vector<double> volts;
  long failed = 0;
  // An unset Count runs until interrupted. Each deadline is first + i * period, so a slow
  // conversion does not shift later ones: at 4 per second, reading 3 is due at 750 ms.
  for (std::int64_t i = 0; !Args.Count || i < *Args.Count; ++i) {
    SleepUntil(first + i * period, Context.Interrupted);
    // Checked after the wait, since SleepUntil returns early on Ctrl-C; no conversion starts after
    // an interrupt.
    if (Context.Interrupted && *Context.Interrupted) break;
    const card::TConversion c = card::Convert(Args.Base);
    const double t = duration<double>(steady_clock::now() - first).count();
    const double v = GainVolts(Args.Gain, c.Counts);
    // A failed conversion is counted but kept out of the statistics.
    if (c.Ok) volts.push_back(v); else ++failed;
    switch (Args.Format) {
      case TFormat::Csv:
        // On failure the line keeps its columns, with empty counts and volts, such as '1.250,,'.
        Context.Out << Fixed(t, 3) << "," << (c.Ok ? std::to_string(c.Counts) + "," + Fixed(v, 7) : ",") << "\n";
        break;
      case TFormat::Json: {
        TJson j = TJson::Object().Set("time_s", t);
        if (c.Ok) j.Set("counts", c.Counts).Set("volts", v); else j.Set("error", "A/D Error");
        Context.Out << j.Dump() << "\n";
        break;
      }
      case TFormat::Text: {
        // The x500 range spans 20 mV: its readings read better in millivolts.
        const bool milli = Args.Gain == TGain::X500;
        char line[96];
        if (c.Ok)
          std::snprintf(line, sizeof line, "%9.3f s  %4d counts  %9.4f %s\n", t, c.Counts, milli ? v * 1000 : v,
                        milli ? "mV" : "V");
        else
          std::snprintf(line, sizeof line, "%9.3f s  A/D Error\n", t);
        Context.Out << line;
        break;
      }
    }
    // Flushed after each reading, so piped output shows readings as they are taken.
    Context.Out.flush();
  }
  const TSummary s = Summarise(volts, failed);
  const std::string summary = std::to_string(s.Count) + " conversions" +
                              (s.Failed ? ", " + std::to_string(s.Failed) + " failed (A/D Error)" : "") +
                              (s.Count ? ": min " + Fixed(s.Min, 7) + " V, max " + Fixed(s.Max, 7) + " V, mean " +
                                             Fixed(s.Mean, 7) + " V, standard deviation " + Fixed(s.Sigma, 7) + " V"
                                       : "");
  // JSON ends with one summary object. Text prints the summary line to Out, while CSV sends it to
  // Err so standard output stays pure CSV.
  if (Args.Format == TFormat::Json) {
    Context.Out << TJson::Object()
                       .Set("summary", TJson::Object()
                                           .Set("count", static_cast<std::int64_t>(s.Count))
                                           .Set("failed", static_cast<std::int64_t>(s.Failed))
                                           .Set("min", s.Min)
                                           .Set("max", s.Max)
                                           .Set("mean", s.Mean)
                                           .Set("sigma", s.Sigma))
                       .Dump()
                << "\n";
  } else {
    (Args.Format == TFormat::Csv ? Context.Err : Context.Out) << summary << "\n";
  }
  // kNoCard unless at least one conversion succeeded, which includes a run interrupted before its
  // first reading.
  return s.Count > 0 ? kDone : kNoCard;
}

}  // namespace cli
