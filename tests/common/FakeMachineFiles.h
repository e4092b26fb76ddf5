// A machine's files kept in a map from path to text, for the readers of its claims. A path
// not in the map cannot be read; one mapped to nothing (a map of optional texts) is there but
// fails when read. A directory lists the next name of every path below it, and cannot be
// listed when no path lies below it.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "KELTO32/MachineClaims.h"

// Files is held by reference: later changes to the map are seen.
template <class TMap>
kelto32::TMachineFiles FakeMachineFiles(const TMap& Files) {
  kelto32::TMachineFiles files;
  files.Read = [&Files](const std::string& Path) -> std::optional<std::string> {
    const auto f = Files.find(Path);
    if (f == Files.end()) return std::nullopt;
    return f->second;
  };
  files.List = [&Files](const std::string& Directory) -> std::optional<std::vector<std::string>> {
    const std::string prefix = Directory + "/";
    std::set<std::string> names;
    for (const auto& [path, text] : Files)
      if (path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0)
        names.insert(path.substr(prefix.size(), path.find('/', prefix.size()) - prefix.size()));
    if (names.empty()) return std::nullopt;
    return std::vector<std::string>(names.begin(), names.end());
  };
  return files;
}
