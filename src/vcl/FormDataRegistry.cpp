// The class registry: classes by name with their published properties and handlers.
#include "vcl/FormData.h"

#include <algorithm>
#include <map>

#include "vcl/SysUtils.h"

namespace vcl {

// ---- Registry ---------------------------------------------------------------------------

namespace {

// Keyed by the upper-cased name, so every lookup ignores case. The map is a function-local static,
// built on first use, so registrations made during static initialisation in other files can reach
// it.
std::map<std::string, TClassInfo>& Classes() {
  static std::map<std::string, TClassInfo> classes;
  return classes;
}

// Entries declared with VCL_REGISTER_CLASS and not made yet.
std::vector<TClassInfo (*)()>& Pending() {
  static std::vector<TClassInfo (*)()> pending;
  return pending;
}

// Pending entries are made from the back. If two share a name, the one registered first is made
// last and is kept.
std::map<std::string, TClassInfo>& Registry() {
  while (!Pending().empty()) {
    const auto make = Pending().back();
    Pending().pop_back();
    TClassInfo info = make();
    Classes()[UpperCase(info.Name)] = std::move(info);
  }
  return Classes();
}

}  // namespace

TClassRegistration::TClassRegistration(TClassInfo (*Make)()) { Pending().push_back(Make); }

void RegisterClass(TClassInfo Info) {
  // Pending entries are drained first, so none of them can later overwrite this explicit
  // registration.
  Registry();
  std::string key = UpperCase(Info.Name);
  Classes()[key] = std::move(Info);
}

std::vector<const TClassInfo*> RegisteredClasses() {
  std::vector<const TClassInfo*> r;
  for (const auto& [key, info] : Registry()) r.push_back(&info);
  return r;
}

const TClassInfo* FindClassInfo(const std::string& Name) {
  auto& r = Registry();
  auto it = r.find(UpperCase(Name));
  return it == r.end() ? nullptr : &it->second;
}

std::vector<const TPropInfo*> ClassProperties(const std::string& ClassName) {
  std::vector<const TClassInfo*> chain;
  // Walking toward the root and inserting at the front leaves the chain ordered root first. A
  // parent that is not registered ends the chain.
  for (const TClassInfo* c = FindClassInfo(ClassName); c; c = c->Parent.empty() ? nullptr : FindClassInfo(c->Parent))
    chain.insert(chain.begin(), c);
  std::vector<const TPropInfo*> props;
  for (const TClassInfo* c : chain)
    for (const TPropInfo& p : c->Properties) {
      bool replaced = false;
      for (auto& existing : props)
        if (SameText(existing->Name, p.Name)) {
          // A redeclared property takes its parent's position. Unpublished entries replace the
          // inherited one here and are then removed below.
          existing = &p;
          replaced = true;
        }
      if (!replaced) props.push_back(&p);
    }
  props.erase(std::remove_if(props.begin(), props.end(), [](const TPropInfo* p) { return p->Unpublished; }),
              props.end());
  return props;
}

const TPropInfo* FindProperty(const std::string& ClassName, const std::string& Property) {
  // Builds the full property list on each call.
  for (const TPropInfo* p : ClassProperties(ClassName))
    if (SameText(p->Name, Property)) return p;
  return nullptr;
}

const TMethodInfo* FindMethod(const std::string& ClassName, const std::string& Name) {
  // The nearest class is searched first, so a handler redeclared in a derived class hides the
  // parent's.
  for (const TClassInfo* c = FindClassInfo(ClassName); c; c = c->Parent.empty() ? nullptr : FindClassInfo(c->Parent))
    for (const TMethodInfo& m : c->Methods)
      if (SameText(m.Name, Name)) return &m;
  return nullptr;
}

}  // namespace vcl
