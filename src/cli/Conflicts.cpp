#include "cli/Conflicts.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace cli {

namespace {

const char* const kIoPorts = "/proc/ioports";
const char* const kInterrupts = "/proc/interrupts";

// The lines an ISA card's IRQ jumper offers that the classic PC devices use.
const std::vector<std::pair<int, std::string>>& ClassicIrqs() {
  static const std::vector<std::pair<int, std::string>> irqs{
      {3, "COM2"}, {4, "COM1"}, {6, "floppy"}, {7, "LPT1"}};
  return irqs;
}

std::string Span(const kelto32::TClaimedRange& R) {
  char text[32];
  std::snprintf(text, sizeof text, "%04x-%04x", R.First, R.Last);
  return text;
}

std::vector<std::string> Words(const std::string& Line) {
  std::istringstream in(Line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

bool AllDigits(const std::string& S) {
  if (S.empty()) return false;
  for (char c : S)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

TFileReader SystemFiles() {
  return [](const std::string& Path) -> std::optional<std::string> {
    std::ifstream in(Path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return text.str();
  };
}

TClaims ClaimedPorts(const TFileReader& Files) {
  const auto text = Files(kIoPorts);
  const kelto32::TClaimedPorts claimed = kelto32::ParseIoPorts(text ? *text : "");
  return {kelto32::RangesToKeepClear(claimed), claimed.Known ? kIoPorts : "classic"};
}

std::vector<TConflict> PortConflicts(unsigned Base, const TFileReader& Files) {
  const TClaims claims = ClaimedPorts(Files);
  std::vector<TConflict> conflicts;
  for (const auto& r : kelto32::Overlapping(claims.Ranges, Base, Base + 7))
    conflicts.push_back({"ports", Span(r) + " " + r.Owner, claims.Source});
  return conflicts;
}

std::vector<std::pair<int, std::string>> ParseInterrupts(const std::string& Text) {
  std::istringstream in(Text);
  std::string line;
  std::size_t cpus = 0;
  std::vector<std::pair<int, std::string>> lines;
  while (std::getline(in, line)) {
    const std::vector<std::string> words = Words(line);
    if (words.empty()) continue;
    if (words[0].rfind("CPU", 0) == 0) {  // the header: one column per processor
      cpus = words.size();
      continue;
    }
    const std::string& label = words[0];
    const std::string number = label.substr(0, label.size() - 1);
    if (label.back() != ':' || number.size() > 5 || !AllDigits(number)) continue;  // NMI:, LOC:, ...
    const int irq = std::stoi(number);
    // irq: <count per CPU> <chip> <line and trigger> <devices, which may hold blanks>
    std::size_t first = 1;
    while (first < words.size() && first <= cpus && AllDigits(words[first])) ++first;
    std::string devices;
    for (std::size_t i = first + 2; i < words.size(); ++i) devices += (devices.empty() ? "" : " ") + words[i];
    lines.emplace_back(irq, devices);
  }
  return lines;
}

std::vector<TConflict> IrqConflicts(int Irq, const TFileReader& Files) {
  std::vector<TConflict> conflicts;
  const auto text = Files(kInterrupts);
  const auto listed = text ? ParseInterrupts(*text) : std::vector<std::pair<int, std::string>>{};
  if (!listed.empty()) {
    for (const auto& [irq, devices] : listed)
      if (irq == Irq)
        conflicts.push_back({"irq", "IRQ " + std::to_string(irq) + (devices.empty() ? "" : " " + devices), kInterrupts});
    return conflicts;
  }
  for (const auto& [irq, device] : ClassicIrqs())
    if (irq == Irq) conflicts.push_back({"irq", "IRQ " + std::to_string(irq) + " " + device, "classic"});
  return conflicts;
}

}  // namespace cli
