// The form-data reader: parses the text, builds the component tree, sets properties and
// binds references and handlers once the whole tree exists.
#include <cctype>
#include <charconv>
#include <climits>

#include "vcl/FormData.h"
#include "vcl/Graphics.h"
#include "vcl/SysUtils.h"

namespace vcl {

namespace {

// ---- Parser -----------------------------------------------------------------------------

enum class TNumberText { Valid, NotANumber, TooLarge };

// A decimal integer or "$" and hexadecimal digits of at most 32 bits, with an optional
// minus sign in front; nothing else may follow.
TNumberText ParseInteger(const std::string& Text, std::int64_t& Value) {
  // Example: "-$FF" sets negative and hex, leaves first at "FF", and yields -255. A lone "-", "$"
  // or "-$" leaves first equal to last and is reported as NotANumber.
  const bool negative = !Text.empty() && Text[0] == '-';
  const std::size_t start = negative ? 1 : 0;
  const bool hex = start < Text.size() && Text[start] == '$';
  const char* first = Text.data() + start + (hex ? 1 : 0);
  const char* last = Text.data() + Text.size();
  if (first == last) return TNumberText::NotANumber;
  // Every character is checked before from_chars runs, so "12ab", "1.5" or "--3" count as
  // NotANumber. Otherwise from_chars would stop early and the text would be misreported as too
  // large.
  for (const char* p = first; p != last; ++p)
    if (!(hex ? std::isxdigit(static_cast<unsigned char>(*p)) : std::isdigit(static_cast<unsigned char>(*p))))
      return TNumberText::NotANumber;
  std::uint64_t magnitude = 0;
  const auto [end, error] = std::from_chars(first, last, magnitude, hex ? 16 : 10);
  // All characters are digits at this point, so from_chars can fail only when the value overflows
  // 64 bits; that case is reported as TooLarge.
  if (error != std::errc() || end != last) return TNumberText::TooLarge;
  const std::uint64_t limit = hex ? 0xFFFFFFFFull : static_cast<std::uint64_t>(INT64_MAX);
  // Decimal values are capped at INT64_MAX so the negation below stays in range. Hex values are
  // capped at 32 bits, so "$FFFFFFFF" is 4294967295 and "$100000000" is TooLarge.
  if (magnitude > limit) return TNumberText::TooLarge;
  Value = negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
  return TNumberText::Valid;
}

// A parsed value, kept as text until the property it is given to is known. An Int keeps its source
// Text so that error messages can quote it.
struct TValueNode {
  enum Type { Int, Str, Ident, List, Asset } Kind = Int;
  std::int64_t Number = 0;
  TNumberText Parsed = TNumberText::Valid;  // Int: whether Text was wholly a number in range
  std::string Text;
  std::vector<TValueNode> Items;
  int Line = 0;
};

struct TPropNode {
  std::string Name;
  TValueNode Value;
  int Line = 0;
};

struct TObjectNode {
  std::string Name, Class;
  std::vector<TPropNode> Props;
  std::vector<TObjectNode> Children;
  int Line = 0;
};

// A one-token look-ahead parser: FTok, FValue and FTokLine always describe the current token, and
// the constructor reads the first one. It holds a reference to Text, which must outlive the
// parser.
class TParser {
 public:
  TParser(const std::string& Text, std::string Source) : FText(Text), FSource(std::move(Source)) { Next(); }

  // The text must hold exactly one root component; any token after its closing brace fails.
  TObjectNode ParseFile() {
    TObjectNode root = ParseObject();
    if (FTok != End) Fail("text after the end of the form");
    return root;
  }

  // A Line of 0 means the line of the current token.
  [[noreturn]] void Fail(const std::string& What, int Line = 0) const {
    throw EFormDataError(FSource + ":" + std::to_string(Line ? Line : FTokLine) + ": " + What);
  }

 private:
  enum Token { End, Ident, Number, String, Punct };

  // A '#' starts a comment that runs to the end of the line. The newline is left for the
  // whitespace loop so that FLine still counts it. Quotes are scanned in Next, so a '#' inside a
  // string never reaches here.
  void SkipBlanks() {
    for (;;) {
      while (FPos < FText.size() && std::isspace(static_cast<unsigned char>(FText[FPos]))) {
        if (FText[FPos] == '\n') ++FLine;
        ++FPos;
      }
      if (FPos < FText.size() && FText[FPos] == '#') {
        while (FPos < FText.size() && FText[FPos] != '\n') ++FPos;
        continue;
      }
      return;
    }
  }

  void Next() {
    SkipBlanks();
    // Taken after the blanks are skipped, so the token's line is the line where it starts.
    FTokLine = FLine;
    FValue.clear();
    if (FPos >= FText.size()) {
      FTok = End;
      return;
    }
    const char c = FText[FPos];
    // Digits and '.' are allowed only after the first character, so "Button1" and dotted names are
    // each read as one identifier.
    auto isIdent = [](char ch, bool first) {
      return std::isalpha(static_cast<unsigned char>(ch)) || ch == '_' ||
             (!first && (std::isdigit(static_cast<unsigned char>(ch)) || ch == '.'));
    };
    if (isIdent(c, true)) {
      while (FPos < FText.size() && isIdent(FText[FPos], FValue.empty())) FValue += FText[FPos++];
      FTok = Ident;
    } else if (std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '$') {
      // The whole word is the number's text, so that "12ab" or "1e5" is refused whole
      // instead of being read as far as it looks like a number.
      std::size_t start = FPos++;
      while (FPos < FText.size() && (std::isalnum(static_cast<unsigned char>(FText[FPos])) ||
                                     FText[FPos] == '_' || FText[FPos] == '.' || FText[FPos] == '$'))
        ++FPos;
      FValue = FText.substr(start, FPos - start);
      FTok = Number;
    } else if (c == '"') {
      ++FPos;
      for (;;) {
        if (FPos >= FText.size() || FText[FPos] == '\n') Fail("string without its closing quote");
        char ch = FText[FPos++];
        if (ch == '"') break;
        if (ch == '\\') {
          if (FPos >= FText.size()) Fail("string without its closing quote");
          char e = FText[FPos++];
          switch (e) {
            case 'n': FValue += '\n'; break;
            case 'r': FValue += '\r'; break;
            case 't': FValue += '\t'; break;
            case '"': FValue += '"'; break;
            case '\\': FValue += '\\'; break;
            default: Fail(std::string("unknown escape \\") + e);
          }
        } else {
          FValue += ch;
        }
      }
      FTok = String;
    } else if (c == ':' || c == '{' || c == '}' || c == '=' || c == '[' || c == ']' || c == ',') {
      FValue = std::string(1, c);
      ++FPos;
      FTok = Punct;
    } else {
      Fail(std::string("unexpected character '") + c + "'");
    }
  }

  // Punct tokens always hold exactly one character, so FValue[0] exists.
  bool IsPunct(char c) const { return FTok == Punct && FValue[0] == c; }

  void Expect(char c, const char* What) {
    if (!IsPunct(c)) Fail(std::string("expected ") + What);
    Next();
  }

  std::string ExpectIdent(const char* What) {
    if (FTok != Ident) Fail(std::string("expected ") + What);
    std::string v = FValue;
    Next();
    return v;
  }

  TObjectNode ParseObject() {
    // The line is taken before ExpectIdent moves past the name, so errors point at the component's
    // first line.
    const int line = FTokLine;
    std::string name = ExpectIdent("a component name");
    return ParseObjectAfterName(std::move(name), line);
  }

  // Inside the braces, a name followed by ':' starts a child component, and any other name must be
  // a property followed by '='. Properties and children may interleave, but they are stored apart,
  // and Apply sets all of a node's properties before it creates its children.
  TObjectNode ParseObjectAfterName(std::string Name, int Line) {
    TObjectNode node;
    node.Line = Line;
    node.Name = std::move(Name);
    Expect(':', "':' after the component name");
    node.Class = ExpectIdent("a class name");
    Expect('{', "'{'");
    while (!IsPunct('}')) {
      // Running out of text reports the line where the unclosed component began, not the end of
      // the file.
      if (FTok == End) Fail("missing '}' for " + node.Name, node.Line);
      const int line = FTokLine;
      std::string name = ExpectIdent("a property or component");
      if (IsPunct(':')) {
        node.Children.push_back(ParseObjectAfterName(std::move(name), line));
        continue;
      }
      Expect('=', "'=' after the property name");
      node.Props.push_back({name, ParseValue(), line});
    }
    Next();
    return node;
  }

  // "asset" is tested before plain identifiers, so a bare name asset is always read as the start
  // of a picture value.
  TValueNode ParseValue() {
    TValueNode v;
    v.Line = FTokLine;
    if (FTok == Number) {
      // Checked against the property it is given to, which knows its range.
      v.Kind = TValueNode::Int;
      v.Text = FValue;
      v.Parsed = ParseInteger(FValue, v.Number);
      Next();
    } else if (FTok == String) {
      v.Kind = TValueNode::Str;
      // Adjacent strings are joined: "ab" "cd" gives "abcd".
      while (FTok == String) {
        v.Text += FValue;
        Next();
      }
    } else if (FTok == Ident && FValue == "asset") {
      Next();
      if (FTok != String) Fail("expected the asset's file name in quotes");
      v.Kind = TValueNode::Asset;
      v.Text = FValue;
      Next();
    } else if (FTok == Ident) {
      v.Kind = TValueNode::Ident;
      v.Text = FValue;
      Next();
    } else if (IsPunct('[')) {
      v.Kind = TValueNode::List;
      Next();
      while (!IsPunct(']')) {
        v.Items.push_back(ParseValue());
        if (IsPunct(',')) Next();
        else if (!IsPunct(']')) Fail("expected ',' or ']'");
      }
      Next();
    } else {
      Fail("expected a value");
    }
    return v;
  }

  const std::string& FText;
  std::string FSource;
  std::size_t FPos = 0;
  int FLine = 1;
  Token FTok = End;
  std::string FValue;
  int FTokLine = 1;
};

// ---- Reader -----------------------------------------------------------------------------

class TReader {
 public:
  TReader(TComponent* Root, std::string Source) : FRoot(Root), FSource(std::move(Source)) {}

  // The class name is compared without regard to case. FCreated lists the root first and then each
  // child in the order it was created. Loaded runs only after every property and fixup has
  // succeeded. On failure only the loading flags are cleared: components already created stay,
  // owned by Root.
  void Read(const TObjectNode& Node) {
    if (!SameText(Node.Class, FRoot->ClassName()))
      Fail(Node.Line, "the form data describes a " + Node.Class + ", not a " + FRoot->ClassName());
    FRoot->SetLoading(true);
    FCreated.push_back(FRoot);
    try {
      if (FRoot->Name() != Node.Name) FRoot->SetName(Node.Name);
      Apply(FRoot, Node);
      ResolveFixups();
    } catch (...) {
      for (TComponent* c : FCreated) c->SetLoading(false);
      throw;
    }
    for (TComponent* c : FCreated) c->Loaded();
  }

 private:
  // A Reference or Event value that is held back until the whole tree exists, so it can name a
  // component that appears later in the text.
  struct Fixup {
    TComponent* Target;
    const TPropInfo* Prop;
    std::string Name;
    int Line;
  };

  [[noreturn]] void Fail(int Line, const std::string& What) const {
    throw EFormDataError(FSource + ":" + std::to_string(Line) + ": " + What);
  }

  // Every child is created with Root as owner, whatever its nesting; C becomes only its parent
  // component. The child is added to FCreated before it is named, so a failure in SetName still
  // clears its loading flag.
  void Apply(TComponent* C, const TObjectNode& Node) {
    for (const TPropNode& p : Node.Props) SetProperty(C, p);
    for (const TObjectNode& child : Node.Children) {
      const TClassInfo* info = FindClassInfo(child.Class);
      // A registered class without a Create function gets the same "unknown class" message as an
      // unregistered one.
      if (!info || !info->Create) Fail(child.Line, "unknown class '" + child.Class + "'");
      TComponent* c = info->Create(FRoot);
      c->SetLoading(true);
      FCreated.push_back(c);
      try {
        c->SetName(child.Name);
        c->SetParentComponent(C);
      } catch (const Exception& e) {
        Fail(child.Line, e.Message());
      }
      Apply(c, child);
    }
  }

  void SetProperty(TComponent* C, const TPropNode& P) {
    // The lookup uses the component's own class name, so it finds inherited properties and skips
    // ones marked Unpublished.
    const TPropInfo* info = FindProperty(C->ClassName(), P.Name);
    if (!info) Fail(P.Line, "unknown property '" + P.Name + "' of " + C->ClassName());
    const TValueNode& v = P.Value;
    auto expect = [&](bool Ok, const char* What) {
      if (!Ok) Fail(P.Line, "property '" + P.Name + "' expects " + What);
    };
    auto member = [&](const TValueNode& n) -> std::int64_t {
      expect(n.Kind == TValueNode::Ident, "one of its names");
      // Names are matched without regard to case. Fail never returns, so no value is needed after
      // the loop.
      for (const auto& [value, name] : info->Names)
        if (SameText(name, n.Text)) return value;
      Fail(P.Line, "'" + n.Text + "' is not a value of property '" + P.Name + "'");
    };
    // A number wholly of digits and within the property's range.
    auto number = [&](const TValueNode& n) {
      if (n.Parsed == TNumberText::NotANumber) Fail(P.Line, "property '" + P.Name + "': '" + n.Text + "' is not a number");
      // The range comes from the property: one declared with T = std::uint8_t has Min 0 and Max
      // 255, so "256" and "-1" are both refused.
      if (n.Parsed == TNumberText::TooLarge || n.Number < info->Min || n.Number > info->Max)
        Fail(P.Line, "property '" + P.Name + "': " + n.Text + " is out of range (" + std::to_string(info->Min) +
                         " to " + std::to_string(info->Max) + ")");
      return n.Number;
    };
    TPropValue value;
    switch (info->Kind) {
      case TPropKind::Integer:
        expect(v.Kind == TValueNode::Int, "an integer");
        value.Int = number(v);
        break;
      case TPropKind::String:
        expect(v.Kind == TValueNode::Str, "a string in quotes");
        value.Str = v.Text;
        break;
      case TPropKind::Boolean:
        expect(v.Kind == TValueNode::Ident && (SameText(v.Text, "true") || SameText(v.Text, "false")),
               "true or false");
        value.Int = SameText(v.Text, "true");
        break;
      case TPropKind::Enum: value.Int = member(v); break;
      case TPropKind::Set:
        expect(v.Kind == TValueNode::List, "a set in brackets");
        // Each member's value is its bit number: members with bit numbers 0 and 3 give 1 | 8 = 9.
        // An empty [] gives 0, and a repeated member changes nothing.
        for (const TValueNode& item : v.Items) value.Int |= std::int64_t{1} << member(item);
        break;
      case TPropKind::Color: {
        TColor c = 0;
        // A number is checked against the property's Min and Max, which ColorProp sets to 0
        // through 0xFFFFFFFF; otherwise the value must be a colour name that IdentToColor
        // recognises.
        if (v.Kind == TValueNode::Int)
          value.Int = number(v);
        else if (v.Kind == TValueNode::Ident && IdentToColor(v.Text, c))
          value.Int = c;
        else
          expect(false, "a colour name or number");
        break;
      }
      case TPropKind::Strings:
        expect(v.Kind == TValueNode::List, "a list of strings in brackets");
        for (const TValueNode& item : v.Items) {
          expect(item.Kind == TValueNode::Str, "a list of strings in brackets");
          value.List.push_back(item.Text);
        }
        break;
      case TPropKind::Picture:
        expect(v.Kind == TValueNode::Asset, "asset \"file name\"");
        value.Str = v.Text;
        break;
      // References and events are queued with their name and line instead of being set now;
      // ResolveFixups sets them in text order.
      case TPropKind::Reference:
        expect(v.Kind == TValueNode::Ident, "a component name");
        FFixups.push_back({C, info, v.Text, P.Line});
        return;
      case TPropKind::Event:
        expect(v.Kind == TValueNode::Ident, "a handler name");
        FFixups.push_back({C, info, v.Text, P.Line});
        return;
    }
    try {
      // Failures from the setter are reported with the property's line.
      info->Set(C, value);
    } catch (const Exception& e) {
      Fail(P.Line, "property '" + P.Name + "': " + e.Message());
    }
  }

  void ResolveFixups() {
    for (const Fixup& f : FFixups) {
      // Handlers are always looked up in the root's class and its parents and bound to the root.
      // SetEvent returns false when the handler's signature differs from the event's.
      if (f.Prop->Kind == TPropKind::Event) {
        const TMethodInfo* m = FindMethod(FRoot->ClassName(), f.Name);
        if (!m) Fail(f.Line, "unknown handler '" + f.Name + "' of " + FRoot->ClassName());
        if (!f.Prop->SetEvent(f.Target, m->Bind(FRoot)))
          Fail(f.Line, "handler '" + f.Name + "' does not have the parameters of event '" + f.Prop->Name + "'");
        continue;
      }
      // The root is matched by its own name without regard to case; any other name goes to
      // FindComponent on the root.
      TComponent* ref = SameText(f.Name, FRoot->Name()) ? FRoot : FRoot->FindComponent(f.Name);
      if (!ref) Fail(f.Line, "unknown component '" + f.Name + "' for property '" + f.Prop->Name + "'");
      const TClassInfo* want = FindClassInfo(f.Prop->RefClass);
      // When RefClass is not registered, or has no IsInstance, no check is made here. RefProp's
      // setter then passes on the result of its dynamic_cast, which is null when the component is
      // of another type.
      if (want && want->IsInstance && !want->IsInstance(ref))
        Fail(f.Line, "'" + f.Name + "' is not a " + f.Prop->RefClass + " for property '" + f.Prop->Name + "'");
      TPropValue v;
      v.Ref = ref;
      try {
        f.Prop->Set(f.Target, v);
      } catch (const Exception& e) {
        Fail(f.Line, "property '" + f.Prop->Name + "': " + e.Message());
      }
    }
  }

  TComponent* FRoot;
  std::string FSource;
  std::vector<TComponent*> FCreated;
  std::vector<Fixup> FFixups;
};

}  // namespace

void ReadFormData(TComponent* Root, const std::string& Text, const std::string& SourceName) {
  // The whole text is parsed before Root is touched, so a syntax error leaves Root unchanged.
  TParser parser(Text, SourceName);
  const TObjectNode node = parser.ParseFile();
  TReader(Root, SourceName).Read(node);
}

}  // namespace vcl
