// The form-data writer: each component with the properties that differ from their declared
// defaults, nested as in the tree.
#include "vcl/FormData.h"
#include "vcl/Graphics.h"
#include "vcl/SysUtils.h"

namespace vcl {

namespace {

// ---- Writer -----------------------------------------------------------------------------

std::string Quote(const std::string& S) {
  // Wraps the text in double quotes and escapes only newline, carriage return, tab, the quote and
  // the backslash; every other byte is copied unchanged. For example, a"b becomes "a\"b".
  std::string r = "\"";
  for (char c : S) {
    switch (c) {
      case '\n': r += "\\n"; break;
      case '\r': r += "\\r"; break;
      case '\t': r += "\\t"; break;
      case '"': r += "\\\""; break;
      case '\\': r += "\\\\"; break;
      default: r += c;
    }
  }
  return r + "\"";
}

std::string FormatValue(const TPropInfo& P, const TPropValue& V) {
  switch (P.Kind) {
    // Each kind is written from the TPropValue field that holds it: Int for integers, booleans,
    // enums, sets and colours; Str for strings, pictures and events; List for string lists; Ref
    // for references.
    case TPropKind::Integer: return std::to_string(V.Int);
    case TPropKind::String: return Quote(V.Str);
    case TPropKind::Boolean: return V.Int ? "true" : "false";
    case TPropKind::Enum:
      // The first entry in Names whose value matches wins; a value with no name is written as its
      // number, so it still reads back.
      for (const auto& [value, name] : P.Names)
        if (value == V.Int) return name;
      return std::to_string(V.Int);
    case TPropKind::Set: {
      std::string r = "[";
      for (const auto& [bit, name] : P.Names)
        if (V.Int & (std::int64_t{1} << bit)) r += (r.size() > 1 ? ", " : "") + name;
      return r + "]";
    }
    case TPropKind::Color: {
      std::string name = ColorToIdent(static_cast<TColor>(V.Int));
      // Known colours are written as their identifier; any other value is written as $ followed by
      // eight hex digits of its 32 bits.
      return name.empty() ? "$" + IntToHex(static_cast<std::uint32_t>(V.Int), 8) : name;
    }
    case TPropKind::Strings: {
      std::string r = "[";
      for (std::size_t i = 0; i < V.List.size(); ++i) r += (i ? ", " : "") + Quote(V.List[i]);
      return r + "]";
    }
    case TPropKind::Reference: return V.Ref ? V.Ref->Name() : std::string();
    case TPropKind::Picture: return "asset " + Quote(V.Str);
    case TPropKind::Event: return V.Str;
  }
  return {};
}

void WriteObject(std::string& Out, TComponent* Root, TComponent* C, int Depth) {
  const std::string indent(static_cast<std::size_t>(Depth) * 2, ' ');
  Out += indent + C->Name() + " : " + C->ClassName() + " {\n";
  // Properties come in the order ClassProperties gives. A Stored predicate can veto a property. A
  // value equal to the declared default is skipped, and a property with no default is always
  // written.
  for (const TPropInfo* p : ClassProperties(C->ClassName())) {
    if (p->Stored && !p->Stored(C)) continue;
    const TPropValue v = p->Get(C);
    if (p->Default && v == *p->Default) continue;
    // References, pictures and events with nothing to name are left out.
    if ((p->Kind == TPropKind::Reference && !v.Ref) || (p->Kind == TPropKind::Picture && v.Str.empty()) ||
        (p->Kind == TPropKind::Event && v.Str.empty()))
      continue;
    Out += indent + "  " + p->Name + " = " + FormatValue(*p, v) + "\n";
  }
  // Children go one level deeper, so they are indented two more spaces. The closing brace returns
  // to this object's own indent.
  for (TComponent* child : C->ChildComponents(Root)) WriteObject(Out, Root, child, Depth + 1);
  Out += indent + "}\n";
}

}  // namespace

std::string WriteFormData(TComponent* Root) {
  std::string out;
  // Root serves both as the first object, at depth 0, and as the root that every ChildComponents
  // call is asked about.
  WriteObject(out, Root, Root, 0);
  return out;
}

}  // namespace vcl
