/*
 * Turns the kernel's /proc/ioports text into claimed ranges and decides which ranges a card must
 * avoid. ParseIoPorts splits the text into lines, parses each with ParseLine into an indent depth
 * and a range, and keeps only entries that have no deeper entry right after them.
 * RangesToKeepClear uses those ranges when addresses are visible. Otherwise it falls back to
 * ClassicPcPorts, filtered by the owner names the text still shows. Overlapping then tests a
 * candidate span against the result.
 */
#include "KELTO32/ClaimedPorts.h"

#include <charconv>
#include <optional>

namespace kelto32 {

namespace {

struct TEntry {
  std::size_t Depth;  // leading spaces
  TClaimedRange Range;
};

std::string_view Trimmed(std::string_view S) {
  while (!S.empty() && (S.front() == ' ' || S.front() == '\t')) S.remove_prefix(1);
  while (!S.empty() && (S.back() == ' ' || S.back() == '\t' || S.back() == '\r')) S.remove_suffix(1);
  return S;
}

std::optional<unsigned> Hex(std::string_view S) {
  unsigned value = 0;
  // More than eight digits is refused before parsing; from_chars also fails on overflow.
  if (S.empty() || S.size() > 8) return std::nullopt;
  const auto [end, error] = std::from_chars(S.data(), S.data() + S.size(), value, 16);
  if (error != std::errc() || end != S.data() + S.size()) return std::nullopt;
  return value;
}

// "  03f8-03ff : serial" -> depth 2, 0x3F8..0x3FF, "serial".
std::optional<TEntry> ParseLine(std::string_view Line) {
  // Depth counts leading spaces only; a line of nothing but spaces is skipped.
  const std::size_t depth = Line.find_first_not_of(' ');
  if (depth == std::string_view::npos) return std::nullopt;
  const std::size_t colon = Line.find(" : ", depth);
  if (colon == std::string_view::npos) return std::nullopt;
  const std::string_view span = Line.substr(depth, colon - depth);
  const std::size_t dash = span.find('-');
  if (dash == std::string_view::npos) return std::nullopt;
  const auto first = Hex(span.substr(0, dash)), last = Hex(span.substr(dash + 1));
  // A reversed span such as "03ff-03f8" is not an entry.
  if (!first || !last || *first > *last) return std::nullopt;
  return TEntry{depth, {*first, *last, std::string(Trimmed(Line.substr(colon + 3)))}};
}

}  // namespace

TClaimedPorts ParseIoPorts(std::string_view Text) {
  std::vector<TEntry> entries;
  while (!Text.empty()) {
    const std::size_t end = Text.find('\n');
    const std::string_view line = Text.substr(0, end);
    Text.remove_prefix(end == std::string_view::npos ? Text.size() : end + 1);
    if (auto entry = ParseLine(line)) entries.push_back(std::move(*entry));
  }
  TClaimedPorts result;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // A reader without the capability sees every range as 0000-0000, so any nonzero Last proves
    // the addresses are real.
    if (entries[i].Range.Last != 0) result.Known = true;
    result.Owners.push_back(entries[i].Range.Owner);
    // An entry followed by a deeper one is a container. For "0000-0cf7 : PCI Bus" then "
    // 0020-0021 : pic1", only pic1 is a range. Owners still takes both names.
    const bool hasChildren = i + 1 < entries.size() && entries[i + 1].Depth > entries[i].Depth;
    if (!hasChildren) result.Ranges.push_back(std::move(entries[i].Range));
  }
  // With hidden addresses the all-zero ranges are dropped, so nothing appears to claim port 0.
  if (!result.Known) result.Ranges.clear();
  return result;
}

const std::vector<TClaimedRange>& ClassicPcPorts() {
  static const std::vector<TClaimedRange> ranges{
      {0x170, 0x177, "IDE (secondary)"}, {0x1F0, 0x1F7, "IDE (primary)"}, {0x200, 0x207, "game port"},
      {0x278, 0x27F, "LPT2"},            {0x2F8, 0x2FF, "COM2"},          {0x378, 0x37F, "LPT1"},
      {0x3F0, 0x3F7, "floppy"},          {0x3F8, 0x3FF, "COM1"}};
  return ranges;
}

std::vector<TClaimedRange> RangesToKeepClear(const TClaimedPorts& Claimed) {
  if (Claimed.Known) return Claimed.Ranges;
  if (Claimed.Owners.empty()) return ClassicPcPorts();
  const auto named = [&](std::initializer_list<const char*> Words) {
    for (const std::string& owner : Claimed.Owners)
      for (const char* word : Words)
        if (owner.find(word) != std::string::npos) return true;
    return false;
  };
  std::vector<TClaimedRange> clear;
  for (const TClaimedRange& r : ClassicPcPorts()) {
    const std::string& device = r.Owner;
    // rfind at position 0 is a prefix test. Example: a hidden list naming "serial" but not
    // "parport" keeps COM1 and COM2 clear, and leaves LPT1 and LPT2 free.
    const bool inUse = device.rfind("COM", 0) == 0   ? named({"serial"})
                       : device.rfind("LPT", 0) == 0 ? named({"parport"})
                       : device == "game port"       ? named({"game", "ns558"})
                                                     : true;  // IDE and floppy: a disk is never risked
    if (inUse) clear.push_back(r);
  }
  return clear;
}

std::vector<TClaimedRange> Overlapping(const std::vector<TClaimedRange>& Ranges, unsigned First, unsigned Last) {
  std::vector<TClaimedRange> hits;
  for (const TClaimedRange& r : Ranges)
    if (r.First <= Last && First <= r.Last) hits.push_back(r);
  return hits;
}

}  // namespace kelto32
