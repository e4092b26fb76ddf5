#include "KELTO32/MachineClaims.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>

namespace kelto32 {

TMachineFiles SystemMachineFiles() {
  TMachineFiles files;
  files.Read = [](const std::string& Path) -> std::optional<std::string> {
    const int fd = open(Path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string text;
    char chunk[4096];
    for (;;) {
      const ssize_t n = read(fd, chunk, sizeof chunk);
      if (n > 0) {
        text.append(chunk, static_cast<std::size_t>(n));
      } else if (n == 0) {
        break;
      } else if (errno != EINTR) {
        close(fd);
        return std::nullopt;  // cut short: no list rather than a short one
      }
    }
    close(fd);
    return text;
  };
  files.List = [](const std::string& Directory) -> std::optional<std::vector<std::string>> {
    DIR* dir = opendir(Directory.c_str());
    if (!dir) return std::nullopt;
    std::vector<std::string> names;
    errno = 0;
    while (const dirent* e = readdir(dir)) {
      const std::string name = e->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    const bool complete = errno == 0;
    closedir(dir);
    if (!complete) return std::nullopt;
    std::sort(names.begin(), names.end());
    return names;
  };
  return files;
}

namespace {

constexpr const char* kPnpDevices = "/sys/bus/pnp/devices";
constexpr const char* kPciDevices = "/sys/bus/pci/devices";

std::vector<std::string_view> Words(std::string_view Line) {
  std::vector<std::string_view> words;
  for (;;) {
    const std::size_t first = Line.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return words;
    Line.remove_prefix(first);
    const std::size_t end = std::min(Line.find_first_of(" \t\r"), Line.size());
    words.push_back(Line.substr(0, end));
    Line.remove_prefix(end);
  }
}

std::vector<std::string_view> Lines(std::string_view Text) {
  std::vector<std::string_view> lines;
  while (!Text.empty()) {
    const std::size_t end = Text.find('\n');
    lines.push_back(Text.substr(0, end));
    Text.remove_prefix(end == std::string_view::npos ? Text.size() : end + 1);
  }
  return lines;
}

// The first word of a one-line file such as "PNP0501" or "0x010180"; "" when unreadable.
std::string FirstWord(const std::optional<std::string>& Text) {
  const auto words = Words(Text ? std::string_view(*Text).substr(0, Text->find('\n')) : "");
  return words.empty() ? "" : std::string(words.front());
}

// "0x3f8" (hex, as sysfs writes addresses and flags) or "4" (decimal).
std::optional<unsigned long long> Number(std::string_view S) {
  int base = 10;
  if (S.size() > 2 && S[0] == '0' && (S[1] == 'x' || S[1] == 'X')) {
    S.remove_prefix(2);
    base = 16;
  }
  unsigned long long value = 0;
  const auto [end, error] = std::from_chars(S.data(), S.data() + S.size(), value, base);
  if (S.empty() || error != std::errc() || end != S.data() + S.size()) return std::nullopt;
  return value;
}

bool AllDigits(std::string_view S) {
  return !S.empty() && S.size() <= 9 && S.find_first_not_of("0123456789") == std::string_view::npos;
}

bool IsChip(std::string_view Chip, std::string_view Name) {
  // "IO-APIC", or the older "IO-APIC-edge" that names the handler in the chip's column.
  return Chip == Name || (Chip.size() > Name.size() && Chip.substr(0, Name.size()) == Name && Chip[Name.size()] == '-');
}

std::optional<TClaimedRange> Range(unsigned long long First, unsigned long long Last, const std::string& Owner,
                                   const char* Source) {
  if (First > Last || Last > 0xFFFFFFFFull) return std::nullopt;
  return TClaimedRange{static_cast<unsigned>(First), static_cast<unsigned>(Last), Owner, Source};
}

// The PnP devices: their I/O ranges and the kernel's numbers of their interrupts.
struct TPnp {
  bool Answers = false;  // the directory lists a device
  bool Failed = false;   // a device's resources could not be read whole: no list at all
  std::vector<TClaimedRange> Ports;
  std::vector<std::pair<unsigned long long, std::string>> Irqs;
};

// "serial port (PNP0501, 00:05)"; "PnP device PNPB02F (00:07)" for an id not in the table.
std::string PnpName(const std::string& Id, const std::string& Device) {
  static const std::pair<const char*, const char*> kNames[] = {
      {"PNP0500", "serial port"},          {"PNP0501", "serial port"},
      {"PNP0400", "parallel port"},        {"PNP0401", "parallel port"},
      {"PNP0700", "floppy controller"},    {"PNP0600", "IDE controller"},
      {"PNP0B00", "real-time clock"},      {"PNP0303", "keyboard controller"},
      {"PNP0F13", "PS/2 mouse"},           {"PNP0C01", "motherboard resources"},
      {"PNP0C02", "motherboard resources"}, {"PNP0800", "PC speaker"},
      {"PNP0000", "interrupt controller"}, {"PNP0100", "timer"},
      {"PNP0200", "DMA controller"},       {"PNP0C04", "maths coprocessor"},
      {"PNP0A03", "PCI bus"},              {"PNP0A08", "PCI bus"}};
  for (const auto& [id, name] : kNames)
    if (Id == id) return std::string(name) + " (" + Id + ", " + Device + ")";
  return "PnP device " + (Id.empty() ? "" : Id + " ") + "(" + Device + ")";
}

TPnp ReadPnp(const TMachineFiles& Files) {
  TPnp pnp;
  const auto devices = Files.List(kPnpDevices);
  if (!devices) return pnp;
  pnp.Answers = !devices->empty();
  for (const std::string& device : *devices) {
    const std::string folder = std::string(kPnpDevices) + "/" + device;
    const auto resources = Files.Read(folder + "/resources");
    if (!resources) return {false, true, {}, {}};
    const std::string owner = PnpName(FirstWord(Files.Read(folder + "/id")), device);
    std::vector<TClaimedRange> ports;
    std::vector<std::pair<unsigned long long, std::string>> irqs;
    bool disabled = false;
    for (std::string_view line : Lines(*resources)) {
      const auto w = Words(line);
      if (w.size() == 3 && w[0] == "state" && w[1] == "=") disabled = w[2] == "disabled";
      // "io 0x3f8-0x3ff"; "io disabled" and bridge windows ("... window", containers) are no claims.
      if (w.size() == 2 && w[0] == "io") {
        const std::size_t dash = w[1].find('-');
        const auto first = Number(w[1].substr(0, dash));
        const auto last = dash == std::string_view::npos ? std::nullopt : Number(w[1].substr(dash + 1));
        if (first && last)
          if (auto r = Range(*first, *last, owner, kPnpSource)) ports.push_back(std::move(*r));
      }
      if (w.size() == 2 && w[0] == "irq")
        if (const auto irq = Number(w[1])) irqs.emplace_back(*irq, owner);
    }
    if (disabled) continue;  // an inactive device claims nothing
    pnp.Ports.insert(pnp.Ports.end(), ports.begin(), ports.end());
    pnp.Irqs.insert(pnp.Irqs.end(), irqs.begin(), irqs.end());
  }
  return pnp;
}

std::string PciClassName(unsigned long long Class) {
  switch (Class >> 8) {
    case 0x0300: return "VGA controller";
    case 0x0101: return "IDE controller";
    case 0x0106: return "SATA controller";
    case 0x0401:
    case 0x0403: return "audio device";
    case 0x0C03: return "USB controller";
    case 0x0601: return "ISA bridge";
  }
  return Class >> 16 == 0x02 ? "network controller" : "device";
}

struct TPci {
  bool Answers = false;  // the directory lists a device
  bool Failed = false;   // a device's regions could not be read whole: no list at all
  std::vector<TClaimedRange> Ports;
};

// The PCI devices' I/O ranges and the legacy ranges that the boot VGA and an IDE controller
// in compatibility mode decode without listing them.
TPci ReadPci(const TMachineFiles& Files) {
  const auto devices = Files.List(kPciDevices);
  if (!devices || devices->empty()) return {};
  constexpr unsigned long long kIo = 0x100, kDisabled = 0x10000000, kUnset = 0x20000000;
  std::vector<TClaimedRange> ports;
  for (const std::string& device : *devices) {
    const std::string folder = std::string(kPciDevices) + "/" + device;
    const auto resources = Files.Read(folder + "/resource");
    if (!resources) return {false, true, {}};
    const auto classText = Files.Read(folder + "/class");
    // No class (unreadable): no legacy ranges to infer, and 0 is no class that has them.
    const unsigned long long cls = (classText ? Number(FirstWord(classText)) : std::nullopt).value_or(0);
    const std::string owner = "PCI " + device + " " + PciClassName(cls);
    // Once each: the kernel lists the legacy channels of most IDE controllers as regions too.
    const auto claim = [&](unsigned long long First, unsigned long long Last) {
      auto r = Range(First, Last, owner, kPciSource);
      if (r && std::find(ports.begin(), ports.end(), *r) == ports.end()) ports.push_back(std::move(*r));
    };
    // "0x%016llx 0x%016llx 0x%016llx": start, end and flags of each region. An unused one is
    // all zeros; one the kernel could not place (unset, disabled) claims nothing.
    for (std::string_view line : Lines(*resources)) {
      const auto w = Words(line);
      if (w.size() != 3) continue;
      const auto first = Number(w[0]), last = Number(w[1]), flags = Number(w[2]);
      if (first && last && flags && (*flags & kIo) && !(*flags & (kDisabled | kUnset)) && *last != 0)
        claim(*first, *last);
    }
    if (cls >> 8 == 0x0300 && FirstWord(Files.Read(folder + "/boot_vga")) == "1") {
      claim(0x3B0, 0x3BB);
      claim(0x3C0, 0x3DF);
    }
    if (cls >> 8 == 0x0101) {  // programming interface: bit 0 and 2 set when a channel is native
      if (!(cls & 0x01)) { claim(0x1F0, 0x1F7); claim(0x3F6, 0x3F6); }
      if (!(cls & 0x04)) { claim(0x170, 0x177); claim(0x376, 0x376); }
    }
  }
  return {true, false, std::move(ports)};
}

std::vector<TClaimedRange> WithSource(std::vector<TClaimedRange> Ranges, const char* Source) {
  for (TClaimedRange& r : Ranges) r.Source = Source;
  return Ranges;
}

}  // namespace

std::vector<TInterruptLine> ParseInterrupts(std::string_view Text) {
  std::vector<TInterruptLine> parsed;
  for (std::string_view line : Lines(Text)) {
    const auto w = Words(line);
    if (w.empty() || w[0].back() != ':' || !AllDigits(w[0].substr(0, w[0].size() - 1))) continue;  // CPU0, NMI:
    TInterruptLine entry{std::stoi(std::string(w[0])), std::nullopt, ""};
    std::size_t i = 1;
    while (i < w.size() && AllDigits(w[i])) ++i;  // one count per processor
    const std::string_view chip = i < w.size() ? w[i++] : "";
    // The pin and handler column ("4-edge", "327680-edge"), which older kernels and the
    // XT-PIC may leave out.
    std::optional<unsigned long long> pin;
    std::string_view handler;
    if (i < w.size()) {
      const std::size_t dash = w[i].find('-');
      if (dash != std::string_view::npos && AllDigits(w[i].substr(0, dash))) {
        pin = Number(w[i].substr(0, dash));
        handler = w[i].substr(dash + 1);
        ++i;
      }
    }
    for (; i < w.size(); ++i) entry.Devices += (entry.Devices.empty() ? "" : " ") + std::string(w[i]);
    // x86 keeps the numbers 0 to 15 for the ISA lines (the timer's line 0 arrives at pin 2);
    // an ISA line above them is an edge-triggered pin below 16 numbered later.
    if (IsChip(chip, "IO-APIC") || IsChip(chip, "IR-IO-APIC")) {
      if (entry.Irq < 16)
        entry.Line = entry.Irq;
      else if (pin && *pin < 16 && handler == "edge")
        entry.Line = static_cast<int>(*pin);
    } else if (IsChip(chip, "XT-PIC") && entry.Irq < 16) {
      entry.Line = entry.Irq;
    }
    parsed.push_back(std::move(entry));
  }
  return parsed;
}

TMachineClaims ReadMachineClaims(const TMachineFiles& Files) {
  TMachineClaims claims;
  const auto ioportsText = Files.Read(kIoPortsSource);
  const TClaimedPorts ioports = ParseIoPorts(ioportsText ? *ioportsText : "");
  const TPnp pnp = ReadPnp(Files);
  if (ioports.Known) {
    claims.Ports = WithSource(ioports.Ranges, kIoPortsSource);
  } else if (const TPci pci = ReadPci(Files); (pci.Answers || pnp.Answers) && !pci.Failed && !pnp.Failed) {
    claims.Ports = pnp.Ports;
    claims.Ports.insert(claims.Ports.end(), pci.Ports.begin(), pci.Ports.end());
  } else {
    claims.Ports = WithSource(RangesToKeepClear(ioports), kClassicSource);
  }
  std::stable_sort(claims.Ports.begin(), claims.Ports.end(),
                   [](const TClaimedRange& A, const TClaimedRange& B) { return A.First < B.First; });

  const auto interruptsText = Files.Read(kInterruptsSource);
  const std::vector<TInterruptLine> interrupts = ParseInterrupts(interruptsText ? *interruptsText : "");
  for (const TInterruptLine& i : interrupts)
    if (i.Line && i.Devices != "cascade") claims.Irqs.push_back({*i.Line, i.Devices, kInterruptsSource});
  // PnP lists the kernel's number: below 16 the ISA line, above it the line the same number has
  // in /proc/interrupts (none when it is not listed there or is not an ISA line).
  for (const auto& [irq, owner] : pnp.Irqs) {
    std::optional<int> line;
    if (irq < 16)
      line = static_cast<int>(irq);
    else
      for (const TInterruptLine& i : interrupts)
        if (static_cast<unsigned long long>(i.Irq) == irq) line = i.Line;
    if (line) claims.Irqs.push_back({*line, owner, kPnpSource});
  }
  if (interrupts.empty() && claims.Irqs.empty())
    claims.Irqs = {{3, "COM2", kClassicSource}, {4, "COM1", kClassicSource}, {6, "floppy", kClassicSource},
                   {7, "LPT1", kClassicSource}};
  return claims;
}

std::vector<TClaimedRange> PortClaimsOver(const TMachineClaims& Claims, unsigned First, unsigned Last) {
  return Overlapping(Claims.Ports, First, Last);
}

std::vector<TIrqClaim> IrqClaimsOf(const TMachineClaims& Claims, int CardIrq) {
  std::vector<TIrqClaim> found;
  for (const TIrqClaim& c : Claims.Irqs)
    if (c.Line == CardIrq || (CardIrq == 2 && c.Line == 9)) found.push_back(c);
  return found;
}

}  // namespace kelto32
