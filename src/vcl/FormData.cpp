/*
 * Reads and writes form data, a text description of a component tree and its property values. A
 * class registry keyed by upper-cased class name is filled with the library's classes on first
 * use, and a class's properties are merged from its ancestors down. Reading runs in two passes.
 * First TParser turns the whole text into a tree of object, property and value nodes. Then TReader
 * creates the child components, checks each value against its property's kind and range, and sets
 * it, deferring component references and event handlers until the whole tree exists. Writing walks
 * the components and emits each stored property that differs from its default, in the syntax the
 * parser accepts.
 */
#include "vcl/FormData.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <map>

#include "vcl/ComCtrls.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/Graphics.h"
#include "vcl/Menus.h"
#include "vcl/StdCtrls.h"
#include "vcl/SysUtils.h"

namespace vcl {

// ---- Registry ---------------------------------------------------------------------------

namespace {

std::map<std::string, TClassInfo>& Classes() {
  // As a function-local static, the map is constructed on its first call, whatever the order in
  // which files' statics are initialised.
  static std::map<std::string, TClassInfo> classes;
  return classes;
}

void RegisterLibraryClasses();

std::map<std::string, TClassInfo>& Registry() {
  // The flag is set before RegisterLibraryClasses runs, so a lookup made during registration does
  // not start registration a second time.
  static bool registered = false;
  if (!registered) {
    registered = true;
    RegisterLibraryClasses();
  }
  return Classes();
}

}  // namespace

void RegisterClass(TClassInfo Info) {
  // Registry() runs first so that the library classes are in place; the entry stored here then
  // replaces any library entry of the same name. Keys are upper-cased, so lookups ignore case.
  Registry();
  std::string key = UpperCase(Info.Name);
  Classes()[key] = std::move(Info);
}

const TClassInfo* FindClassInfo(const std::string& Name) {
  auto& r = Registry();
  auto it = r.find(UpperCase(Name));
  return it == r.end() ? nullptr : &it->second;
}

std::vector<const TPropInfo*> ClassProperties(const std::string& ClassName) {
  // The chain is built root-first by inserting at the front. For TPanel it is TComponent,
  // TControl, TWinControl, TCustomControl, TCustomPanel, TPanel. An unknown class gives an empty
  // list.
  std::vector<const TClassInfo*> chain;
  for (const TClassInfo* c = FindClassInfo(ClassName); c; c = c->Parent.empty() ? nullptr : FindClassInfo(c->Parent))
    chain.insert(chain.begin(), c);
  std::vector<const TPropInfo*> props;
  for (const TClassInfo* c : chain)
    for (const TPropInfo& p : c->Properties) {
      // A descendant's property with the same name, ignoring case, replaces the ancestor's entry
      // in place, keeping the ancestor's position but taking the new getter, setter and default.
      // For example, TForm's Visible takes over TControl's slot with default false. Entries marked
      // Unpublished are dropped afterwards, so TLabel's Unpublished("TabStop") removes
      // TWinControl's TabStop from TLabel's list.
      bool replaced = false;
      for (auto& existing : props)
        if (SameText(existing->Name, p.Name)) {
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
  // Searches the merged list, so an unpublished property is not found and is reported as unknown
  // by the reader.
  for (const TPropInfo* p : ClassProperties(ClassName))
    if (SameText(p->Name, Property)) return p;
  return nullptr;
}

namespace {

const TMethodInfo* FindMethod(const std::string& ClassName, const std::string& Name) {
  // Methods are not merged: the search goes from the class up through its ancestors and the first
  // match wins, so a descendant's method hides an ancestor's of the same name.
  for (const TClassInfo* c = FindClassInfo(ClassName); c; c = c->Parent.empty() ? nullptr : FindClassInfo(c->Parent))
    for (const TMethodInfo& m : c->Methods)
      if (SameText(m.Name, Name)) return &m;
  return nullptr;
}

// ---- Library classes --------------------------------------------------------------------

const std::vector<std::string> kAlignNames = {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient"};
// In each name list the position is the value: the reader turns a name into its index, and the
// writer turns an index back into a name. For set properties, bit i stands for name i. Each list
// therefore follows the order of its enum.
const std::vector<std::string> kAnchorNames = {"akLeft", "akTop", "akRight", "akBottom"};
const std::vector<std::string> kFontStyleNames = {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};
const std::vector<std::string> kAlignmentNames = {"taLeftJustify", "taRightJustify", "taCenter"};
const std::vector<std::string> kLayoutNames = {"tlTop", "tlCenter", "tlBottom"};
const std::vector<std::string> kScrollNames = {"ssNone", "ssHorizontal", "ssVertical", "ssBoth"};
const std::vector<std::string> kBevelNames = {"bvNone", "bvLowered", "bvRaised", "bvSpace"};
const std::vector<std::string> kBorderNames = {"bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin"};
const std::vector<std::string> kWindowStateNames = {"wsNormal", "wsMinimized", "wsMaximized"};
const std::vector<std::string> kFormStyleNames = {"fsNormal", "fsStayOnTop"};
const std::vector<std::string> kPositionNames = {"poDesigned", "poDefault", "poScreenCenter", "poMainFormCenter"};
const std::vector<std::string> kComboStyleNames = {"csDropDown", "csDropDownList"};
const std::vector<std::string> kShapeNames = {"stRectangle", "stRoundRect", "stEllipse"};
const std::vector<std::string> kPenStyleNames = {"psSolid", "psClear"};
const std::vector<std::string> kBrushStyleNames = {"bsSolid", "bsClear"};
const std::vector<std::string> kBiDiNames = {"bdLeftToRight", "bdRightToLeft", "bdRightToLeftNoAlign",
                                             "bdRightToLeftReadingOnly"};

// Font properties of a control, written only while the control does not take its
// parent's font.
std::vector<TPropInfo> FontProperties() {
  // The font is written only when the control does not take its parent's font. Having no default
  // (nullopt), each font property is otherwise always written.
  auto notParent = [](TComponent* c) { return !static_cast<TControl*>(c)->ParentFont(); };
  std::vector<TPropInfo> props = {
      StrProp<TControl>("Font.Name", [](TControl* c) { return c->Font()->Name(); },
                        [](TControl* c, const std::string& v) { c->Font()->SetName(v); }, std::nullopt),
      IntProp<TControl>("Font.Height", [](TControl* c) { return c->Font()->Height(); },
                        [](TControl* c, int v) { c->Font()->SetHeight(v); }, std::nullopt),
      ColorProp<TControl>("Font.Color", [](TControl* c) { return c->Font()->Color(); },
                          [](TControl* c, TColor v) { c->Font()->SetColor(v); }, std::nullopt),
      SetProp<TControl, TFontStyle>("Font.Style", kFontStyleNames, [](TControl* c) { return c->Font()->Style(); },
                                    [](TControl* c, TFontStyles v) { c->Font()->SetStyle(v); }, std::nullopt),
  };
  for (auto& p : props) p.Stored = notParent;
  return props;
}

// One getter and setter pair serves each constraint field through a pointer to member. The setter
// copies the whole struct, changes one field and passes the copy to SetConstraints. The default 0
// means an unlimited field is not written.
TPropInfo ConstraintProp(const char* Name, int TSizeConstraints::*Field) {
  return IntProp<TControl>(
      Name, [Field](TControl* c) { return c->Constraints().*Field; },
      [Field](TControl* c, int v) {
        TSizeConstraints k = c->Constraints();
        k.*Field = v;
        c->SetConstraints(k);
      },
      0);
}

// Color is written only while ParentColor is false. Its default differs by class: clWindow for
// controls, clBtnFace for forms, panels and status bars.
TPropInfo ColorPropOf(std::optional<TColor> Default) {
  TPropInfo p = ColorProp<TControl>("Color", &TControl::Color, &TControl::SetColor, Default);
  p.Stored = [](TComponent* c) { return !static_cast<TControl*>(c)->ParentColor(); };
  return p;
}

void RegisterLibraryClasses() {
  // add stores each entry directly in the map under its upper-cased name.
  auto add = [](TClassInfo info) { Classes()[UpperCase(info.Name)] = std::move(info); };

  add(ClassInfo<TComponent>("TComponent", "", {IntProp<TComponent>("Tag", &TComponent::Tag, &TComponent::SetTag, 0)}, false));

  // The position and size properties have no default, so they are always written.
  std::vector<TPropInfo> control = {
      IntProp<TControl>("Left", &TControl::Left, &TControl::SetLeft, std::nullopt),
      IntProp<TControl>("Top", &TControl::Top, &TControl::SetTop, std::nullopt),
      IntProp<TControl>("Width", &TControl::Width, &TControl::SetWidth, std::nullopt),
      IntProp<TControl>("Height", &TControl::Height, &TControl::SetHeight, std::nullopt),
      StrProp<TControl>("Caption", &TControl::Caption, &TControl::SetCaption, std::string()),
      BoolProp<TControl>("Visible", &TControl::Visible, &TControl::SetVisible, true),
      BoolProp<TControl>("Enabled", &TControl::Enabled, &TControl::SetEnabled, true),
      EnumProp<TControl, TAlign>("Align", kAlignNames, &TControl::Align, &TControl::SetAlign, alNone),
      SetProp<TControl, TAnchorKind>("Anchors", kAnchorNames, &TControl::Anchors, &TControl::SetAnchors,
                                     TAnchors{akLeft, akTop}),
      ColorPropOf(clWindow),
      BoolProp<TControl>("ParentColor", &TControl::ParentColor, &TControl::SetParentColor, false),
      BoolProp<TControl>("ParentFont", &TControl::ParentFont, &TControl::SetParentFont, true),
      ConstraintProp("Constraints.MinWidth", &TSizeConstraints::MinWidth),
      ConstraintProp("Constraints.MinHeight", &TSizeConstraints::MinHeight),
      ConstraintProp("Constraints.MaxWidth", &TSizeConstraints::MaxWidth),
      ConstraintProp("Constraints.MaxHeight", &TSizeConstraints::MaxHeight),
      EventProp<TControl>("OnClick", &TControl::OnClick, &TControl::SetOnClick),
      EventProp<TControl>("OnMouseEnter", &TControl::OnMouseEnter, &TControl::SetOnMouseEnter),
      EventProp<TControl>("OnMouseLeave", &TControl::OnMouseLeave, &TControl::SetOnMouseLeave),
      EventProp<TControl>("OnResize", &TControl::OnResize, &TControl::SetOnResize),
      EventProp<TControl>("OnDblClick", &TControl::OnDblClick, &TControl::SetOnDblClick),
      EventProp<TControl>("OnMouseDown", &TControl::OnMouseDown, &TControl::SetOnMouseDown),
      EventProp<TControl>("OnMouseMove", &TControl::OnMouseMove, &TControl::SetOnMouseMove),
      EventProp<TControl>("OnMouseUp", &TControl::OnMouseUp, &TControl::SetOnMouseUp),
      EventProp<TControl>("OnCanResize", &TControl::OnCanResize, &TControl::SetOnCanResize),
      EventProp<TControl>("OnConstrainedResize", &TControl::OnConstrainedResize, &TControl::SetOnConstrainedResize),
      BoolProp<TControl>("ShowHint", &TControl::ShowHint, &TControl::SetShowHint, false),
      BoolProp<TControl>("ParentShowHint", &TControl::ParentShowHint, &TControl::SetParentShowHint, true),
      EnumProp<TControl, TBiDiMode>("BiDiMode", kBiDiNames, &TControl::BiDiMode, &TControl::SetBiDiMode, bdLeftToRight),
      BoolProp<TControl>("ParentBiDiMode", &TControl::ParentBiDiMode, &TControl::SetParentBiDiMode, true),
  };
  // The font properties are appended after ParentFont, so they come after it in the written order.
  for (auto& p : FontProperties()) control.push_back(std::move(p));
  add(ClassInfo<TControl>("TControl", "TComponent", std::move(control), false));
  add(ClassInfo<TGraphicControl>("TGraphicControl", "TControl", {}, false));
  TPropInfo tabOrder = IntProp<TWinControl>("TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder, std::nullopt);
  // TabOrder is stored only when it is 0 or more. A control that is not a tab stop, or has no
  // parent, reports -1 and is not written.
  tabOrder.Stored = [](TComponent* c) { return static_cast<TWinControl*>(c)->TabOrder() >= 0; };
  add(ClassInfo<TWinControl>(
      "TWinControl", "TControl",
      {
          tabOrder,
          BoolProp<TWinControl>("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop, true),
          BoolProp<TWinControl>("Ctl3D", &TWinControl::Ctl3D, &TWinControl::SetCtl3D, true),
          BoolProp<TWinControl>("ParentCtl3D", &TWinControl::ParentCtl3D, &TWinControl::SetParentCtl3D, true),
          EventProp<TWinControl>("OnEnter", &TWinControl::OnEnter, &TWinControl::SetOnEnter),
          EventProp<TWinControl>("OnExit", &TWinControl::OnExit, &TWinControl::SetOnExit),
      },
      false));
  add(ClassInfo<TCustomControl>("TCustomControl", "TWinControl", {}, false));

  // Visible and Color redefine TControl's entries by name, giving forms different defaults in the
  // same list positions.
  add(ClassInfo<TForm>("TForm", "TWinControl",
                       {
                           BoolProp<TForm>("Visible", &TForm::Visible, &TForm::SetVisible, false),
                           ColorPropOf(clBtnFace),
                           IntProp<TForm>("ClientWidth", &TForm::ClientWidth, &TForm::SetClientWidth, std::nullopt),
                           IntProp<TForm>("ClientHeight", &TForm::ClientHeight, &TForm::SetClientHeight, std::nullopt),
                           RefProp<TForm, TMainMenu>("Menu", "TMainMenu", &TForm::Menu, &TForm::SetMenu),
                           EnumProp<TForm, TWindowState>("WindowState", kWindowStateNames, &TForm::WindowState,
                                                         &TForm::SetWindowState, wsNormal),
                           EnumProp<TForm, TFormStyle>("FormStyle", kFormStyleNames, &TForm::FormStyle,
                                                       &TForm::SetFormStyle, fsNormal),
                           EnumProp<TForm, TFormBorderStyle>("BorderStyle", kBorderNames, &TForm::BorderStyle,
                                                             &TForm::SetBorderStyle, bsSizeable),
                           EnumProp<TForm, TPosition>("Position", kPositionNames, &TForm::Position,
                                                      &TForm::SetPosition, poDesigned),
                           BoolProp<TForm>("AutoScroll", &TForm::AutoScroll, &TForm::SetAutoScroll, true),
                           EventProp<TForm>("OnCreate", &TForm::OnCreate, &TForm::SetOnCreate),
                           EventProp<TForm>("OnActivate", &TForm::OnActivate, &TForm::SetOnActivate),
                           EventProp<TForm>("OnDeactivate", &TForm::OnDeactivate, &TForm::SetOnDeactivate),
                       },
                       false));
  // Client size is derived from the outer size; it is read, never written.
  for (const char* n : {"ClientWidth", "ClientHeight"})
    for (auto& p : Classes()[UpperCase("TForm")].Properties)
      if (p.Name == n) p.Stored = [](TComponent*) { return false; };

  // Labels take their parent's colour by default, and TabStop is unpublished for them, so it is
  // neither written nor accepted.
  add(ClassInfo<TLabel>("TLabel", "TWinControl",
                        {
                            BoolProp<TLabel>("ParentColor", &TLabel::ParentColor, &TLabel::SetParentColor, true),
                            Unpublished("TabStop"),
                            EnumProp<TLabel, TAlignment>("Alignment", kAlignmentNames, &TLabel::Alignment,
                                                         &TLabel::SetAlignment, taLeftJustify),
                            EnumProp<TLabel, TTextLayout>("Layout", kLayoutNames, &TLabel::Layout, &TLabel::SetLayout, tlTop),
                            BoolProp<TLabel>("WordWrap", &TLabel::WordWrap, &TLabel::SetWordWrap, false),
                            BoolProp<TLabel>("AutoSize", &TLabel::AutoSize, &TLabel::SetAutoSize, true),
                        }));
  add(ClassInfo<TEdit>("TEdit", "TWinControl",
                       {
                           StrProp<TEdit>("Text", &TEdit::Text, &TEdit::SetText, std::string()),
                           BoolProp<TEdit>("ReadOnly", &TEdit::ReadOnly, &TEdit::SetReadOnly, false),
                           EventProp<TEdit>("OnChange", &TEdit::OnChange, &TEdit::SetOnChange),
                       }));
  add(ClassInfo<TButton>("TButton", "TWinControl",
                         {
                             BoolProp<TButton>("Default", &TButton::Default, &TButton::SetDefault, false),
                             BoolProp<TButton>("Cancel", &TButton::Cancel, &TButton::SetCancel, false),
                         }));
  add(ClassInfo<TComboBox>("TComboBox", "TWinControl",
                           {
                               EnumProp<TComboBox, TComboBoxStyle>("Style", kComboStyleNames, &TComboBox::Style,
                                                                   &TComboBox::SetStyle, csDropDown),
                               StringsProp<TComboBox>("Items", &TComboBox::Items),
                               IntProp<TComboBox>("ItemIndex", &TComboBox::ItemIndex, &TComboBox::SetItemIndex, -1),
                               StrProp<TComboBox>("Text", &TComboBox::Text, &TComboBox::SetText, std::string()),
                               EventProp<TComboBox>("OnChange", &TComboBox::OnChange, &TComboBox::SetOnChange),
                           }));
  add(ClassInfo<TCheckBox>("TCheckBox", "TWinControl",
                           {BoolProp<TCheckBox>("Checked", &TCheckBox::Checked, &TCheckBox::SetChecked, false)}));
  add(ClassInfo<TMemo>("TMemo", "TWinControl",
                       {
                           StringsProp<TMemo>("Lines", &TMemo::Lines),
                           BoolProp<TMemo>("ReadOnly", &TMemo::ReadOnly, &TMemo::SetReadOnly, false),
                           EnumProp<TMemo, TScrollStyle>("ScrollBars", kScrollNames, &TMemo::ScrollBars,
                                                         &TMemo::SetScrollBars, ssNone),
                           BoolProp<TMemo>("WordWrap", &TMemo::WordWrap, &TMemo::SetWordWrap, true),
                       }));
  // BorderStyle offers only bsNone and bsSingle, the two styles the panel draws.
  add(ClassInfo<TCustomPanel>("TCustomPanel", "TCustomControl",
                              {
                                  ColorPropOf(clBtnFace),
                                  EnumProp<TCustomPanel, TPanelBevel>("BevelInner", kBevelNames, &TCustomPanel::BevelInner,
                                                                      &TCustomPanel::SetBevelInner, bvNone),
                                  EnumProp<TCustomPanel, TPanelBevel>("BevelOuter", kBevelNames, &TCustomPanel::BevelOuter,
                                                                      &TCustomPanel::SetBevelOuter, bvRaised),
                                  IntProp<TCustomPanel>("BevelWidth", &TCustomPanel::BevelWidth,
                                                        &TCustomPanel::SetBevelWidth, 1),
                                  IntProp<TCustomPanel>("BorderWidth", &TCustomPanel::BorderWidth,
                                                        &TCustomPanel::SetBorderWidth, 0),
                                  EnumProp<TCustomPanel, TBorderStyle>("BorderStyle", {"bsNone", "bsSingle"},
                                                                       &TCustomPanel::BorderStyle,
                                                                       &TCustomPanel::SetBorderStyle, bsNone),
                                  BoolProp<TCustomPanel>("FullRepaint", &TCustomPanel::FullRepaint,
                                                         &TCustomPanel::SetFullRepaint, true),
                              },
                              false));
  add(ClassInfo<TPanel>("TPanel", "TCustomPanel", {}));
  add(ClassInfo<TImage>("TImage", "TGraphicControl",
                        {
                            PictureProp<TImage>("Picture", &TImage::Picture),
                            BoolProp<TImage>("Stretch", &TImage::Stretch, &TImage::SetStretch, false),
                            BoolProp<TImage>("Center", &TImage::Center, &TImage::SetCenter, false),
                        }));
  add(ClassInfo<TShape>(
      "TShape", "TGraphicControl",
      {
          EnumProp<TShape, TShapeType>("Shape", kShapeNames, &TShape::Shape, &TShape::SetShape, stRectangle),
          ColorProp<TShape>("Pen.Color", [](TShape* s) { return s->Pen().Color(); },
                            [](TShape* s, TColor v) { TPen p = s->Pen(); p.SetColor(v); s->SetPen(p); }, clBlack),
          IntProp<TShape>("Pen.Width", [](TShape* s) { return s->Pen().Width(); },
                          [](TShape* s, int v) { TPen p = s->Pen(); p.SetWidth(v); s->SetPen(p); }, 1),
          EnumProp<TShape, TPenStyle>("Pen.Style", kPenStyleNames, [](TShape* s) { return s->Pen().Style(); },
                                      [](TShape* s, TPenStyle v) { TPen p = s->Pen(); p.SetStyle(v); s->SetPen(p); }, psSolid),
          ColorProp<TShape>("Brush.Color", [](TShape* s) { return s->Brush().Color(); },
                            [](TShape* s, TColor v) { TBrush b = s->Brush(); b.SetColor(v); s->SetBrush(b); }, clWhite),
          EnumProp<TShape, TBrushStyle>("Brush.Style", kBrushStyleNames, [](TShape* s) { return s->Brush().Style(); },
                                        [](TShape* s, TBrushStyle v) { TBrush b = s->Brush(); b.SetStyle(v); s->SetBrush(b); }, bsSolid),
      }));
  add(ClassInfo<TRichEdit>("TRichEdit", "TWinControl",
                           {
                               BoolProp<TRichEdit>("ReadOnly", &TRichEdit::ReadOnly, &TRichEdit::SetReadOnly, false),
                               EnumProp<TRichEdit, TScrollStyle>("ScrollBars", kScrollNames, &TRichEdit::ScrollBars,
                                                                 &TRichEdit::SetScrollBars, ssNone),
                               BoolProp<TRichEdit>("WordWrap", &TRichEdit::WordWrap, &TRichEdit::SetWordWrap, true),
                           }));
  // A status bar's Align defaults to alBottom, so a bottom-aligned bar writes no Align line.
  add(ClassInfo<TStatusBar>("TStatusBar", "TCustomControl",
                            {
                                ColorPropOf(clBtnFace),
                                EnumProp<TControl, TAlign>("Align", kAlignNames, &TControl::Align, &TControl::SetAlign, alBottom),
                            }));
  add(ClassInfo<TMainMenu>("TMainMenu", "TComponent", {}));
  add(ClassInfo<TMenuItem>("TMenuItem", "TComponent",
                           {
                               StrProp<TMenuItem>("Caption", &TMenuItem::Caption, &TMenuItem::SetCaption, std::string()),
                               BoolProp<TMenuItem>("Checked", &TMenuItem::Checked, &TMenuItem::SetChecked, false),
                               BoolProp<TMenuItem>("Enabled", &TMenuItem::Enabled, &TMenuItem::SetEnabled, true),
                               BoolProp<TMenuItem>("Visible", &TMenuItem::Visible, &TMenuItem::SetVisible, true),
                               EventProp<TMenuItem>("OnClick", &TMenuItem::OnClick, &TMenuItem::SetOnClick),
                           }));
}

// ---- Parser -----------------------------------------------------------------------------

enum class TNumberText { Valid, NotANumber, TooLarge };

// A decimal integer or "$" and hexadecimal digits of at most 32 bits, with an optional
// minus sign in front; nothing else may follow.
TNumberText ParseInteger(const std::string& Text, std::int64_t& Value) {
  // Examples: "-$FF" is hexadecimal 255 and gives -255. "$" alone, or "-" alone, leaves no digits
  // and is NotANumber. "12ab" and "1e5" fail the digit check and are NotANumber.
  const bool negative = !Text.empty() && Text[0] == '-';
  const std::size_t start = negative ? 1 : 0;
  const bool hex = start < Text.size() && Text[start] == '$';
  const char* first = Text.data() + start + (hex ? 1 : 0);
  const char* last = Text.data() + Text.size();
  if (first == last) return TNumberText::NotANumber;
  for (const char* p = first; p != last; ++p)
    if (!(hex ? std::isxdigit(static_cast<unsigned char>(*p)) : std::isdigit(static_cast<unsigned char>(*p))))
      return TNumberText::NotANumber;
  std::uint64_t magnitude = 0;
  const auto [end, error] = std::from_chars(first, last, magnitude, hex ? 16 : 10);
  // A decimal too long for 64 bits, such as twenty 9s, makes from_chars report out of range, and
  // that is TooLarge.
  if (error != std::errc() || end != last) return TNumberText::TooLarge;
  // Hexadecimal is limited to 32 bits: "$1FFFFFFFF" is TooLarge. A decimal is limited to
  // INT64_MAX, so negating it cannot overflow, and -9223372036854775808 itself is TooLarge.
  const std::uint64_t limit = hex ? 0xFFFFFFFFull : static_cast<std::uint64_t>(INT64_MAX);
  if (magnitude > limit) return TNumberText::TooLarge;
  Value = negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
  return TNumberText::Valid;
}

// Kind decides which fields count: Number and Parsed for Int (with Text keeping the raw word),
// Text for Str, Ident and Asset, and Items for List. Line is kept for error messages.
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

class TParser {
 public:
  // The first token is read at once, so FTok always holds the next unconsumed token. FText is a
  // reference, so Text must outlive the parser.
  TParser(const std::string& Text, std::string Source) : FText(Text), FSource(std::move(Source)) { Next(); }

  TObjectNode ParseFile() {
    // The file holds exactly one top-level object; anything after its closing brace is an error.
    TObjectNode root = ParseObject();
    if (FTok != End) Fail("text after the end of the form");
    return root;
  }

  [[noreturn]] void Fail(const std::string& What, int Line = 0) const {
    // A Line of 0 means the line of the current token.
    throw EFormDataError(FSource + ":" + std::to_string(Line ? Line : FTokLine) + ": " + What);
  }

 private:
  enum Token { End, Ident, Number, String, Punct };

  void SkipBlanks() {
    for (;;) {
      while (FPos < FText.size() && std::isspace(static_cast<unsigned char>(FText[FPos]))) {
        if (FText[FPos] == '\n') ++FLine;
        ++FPos;
      }
      // A '#' comment runs to the end of the line, and its newline is left for the whitespace loop
      // to count. The loop repeats so blanks and comments may alternate.
      if (FPos < FText.size() && FText[FPos] == '#') {
        while (FPos < FText.size() && FText[FPos] != '\n') ++FPos;
        continue;
      }
      return;
    }
  }

  void Next() {
    SkipBlanks();
    // The line is taken after the blanks, so it is the line the token itself starts on.
    FTokLine = FLine;
    FValue.clear();
    if (FPos >= FText.size()) {
      FTok = End;
      return;
    }
    const char c = FText[FPos];
    // An identifier starts with a letter or underscore; after the first character, digits and dots
    // are allowed too. This makes "Font.Name" or "Constraints.MinWidth" a single identifier.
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

  // Every Punct token has exactly one character, and the check on FTok comes first, so FValue[0]
  // is only read when it exists.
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
    const int line = FTokLine;
    std::string name = ExpectIdent("a component name");
    return ParseObjectAfterName(std::move(name), line);
  }

  // Inside the braces, an identifier followed by ':' starts a child object and one followed by '='
  // starts a property. The two may interleave, but they are kept in separate lists, so every
  // property of an object is applied before any of its children.
  TObjectNode ParseObjectAfterName(std::string Name, int Line) {
    TObjectNode node;
    node.Line = Line;
    node.Name = std::move(Name);
    Expect(':', "':' after the component name");
    node.Class = ExpectIdent("a class name");
    Expect('{', "'{'");
    while (!IsPunct('}')) {
      // Reaching the end of the text inside an object reports the line where that object began.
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

  TValueNode ParseValue() {
    TValueNode v;
    v.Line = FTokLine;
    // The number's text and parse status are kept and judged later against the property's range.
    // So "Left = 12ab" parses here, and the reader reports it as not a number.
    if (FTok == Number) {
      // Checked against the property it is given to, which knows its range.
      v.Kind = TValueNode::Int;
      v.Text = FValue;
      v.Parsed = ParseInteger(FValue, v.Number);
      Next();
    } else if (FTok == String) {
      v.Kind = TValueNode::Str;
      // Adjacent strings are joined: "ab" "cd" reads as "abcd".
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
      // An empty list "[]" is accepted, and so is a trailing comma: "[a, ]" holds one item. Nested
      // lists parse, but no property accepts them as items.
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

  void Read(const TObjectNode& Node) {
    // The root's class must match the top-level object's class, ignoring case.
    if (!SameText(Node.Class, FRoot->ClassName()))
      Fail(Node.Line, "the form data describes a " + Node.Class + ", not a " + FRoot->ClassName());
    FRoot->SetLoading(true);
    FCreated.push_back(FRoot);
    try {
      if (FRoot->Name() != Node.Name) FRoot->SetName(Node.Name);
      Apply(FRoot, Node);
      // References are resolved only after the whole tree is built, so they may name components
      // that appear later in the file.
      ResolveFixups();
    } catch (...) {
      // On any failure the loading flag is cleared on every component made so far, and the error
      // is passed on. The components stay in existence, created with the root as owner.
      for (TComponent* c : FCreated) c->SetLoading(false);
      throw;
    }
    // Loaded runs only after every property and reference is set, in creation order: the root
    // first, then children depth-first in file order.
    for (TComponent* c : FCreated) c->Loaded();
  }

 private:
  struct Fixup {
    TComponent* Target;
    const TPropInfo* Prop;
    std::string Name;
    int Line;
  };

  [[noreturn]] void Fail(int Line, const std::string& What) const {
    throw EFormDataError(FSource + ":" + std::to_string(Line) + ": " + What);
  }

  void Apply(TComponent* C, const TObjectNode& Node) {
    for (const TPropNode& p : Node.Props) SetProperty(C, p);
    for (const TObjectNode& child : Node.Children) {
      const TClassInfo* info = FindClassInfo(child.Class);
      if (!info || !info->Create) Fail(child.Line, "unknown class '" + child.Class + "'");
      // Every child is created with the root as owner; SetParentComponent then attaches it to the
      // object that contains it in the file. Naming or parenting errors are reported at the
      // child's line.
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
    // The lookup uses the component's actual class, so properties of a subclass are accepted.
    const TPropInfo* info = FindProperty(C->ClassName(), P.Name);
    if (!info) Fail(P.Line, "unknown property '" + P.Name + "' of " + C->ClassName());
    const TValueNode& v = P.Value;
    auto expect = [&](bool Ok, const char* What) {
      if (!Ok) Fail(P.Line, "property '" + P.Name + "' expects " + What);
    };
    auto member = [&](const TValueNode& n) -> std::int64_t {
      expect(n.Kind == TValueNode::Ident, "one of its names");
      // Names match ignoring case and yield their index, for example "Align = alClient" gives 5.
      for (std::size_t i = 0; i < info->Names.size(); ++i)
        if (SameText(info->Names[i], n.Text)) return static_cast<std::int64_t>(i);
      Fail(P.Line, "'" + n.Text + "' is not a value of property '" + P.Name + "'");
    };
    // A number wholly of digits and within the property's range.
    auto number = [&](const TValueNode& n) {
      if (n.Parsed == TNumberText::NotANumber) Fail(P.Line, "property '" + P.Name + "': '" + n.Text + "' is not a number");
      // A number that did not fit in the parser is reported as out of range, just like one outside
      // the property's Min and Max.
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
        // Each name sets its bit: [akLeft, akRight] gives 1 | 4 = 5. A repeated name changes
        // nothing, and [] gives 0.
        for (const TValueNode& item : v.Items) value.Int |= std::int64_t{1} << member(item);
        break;
      case TPropKind::Color: {
        TColor c = 0;
        // A colour may be written as a number, such as a "$" hexadecimal value checked against the
        // property's range, or as a colour name that IdentToColor knows.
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
      case TPropKind::Reference:
        expect(v.Kind == TValueNode::Ident, "a component name");
        // References and event handlers are only recorded here; the return skips the immediate
        // Set.
        FFixups.push_back({C, info, v.Text, P.Line});
        return;
      case TPropKind::Event:
        expect(v.Kind == TValueNode::Ident, "a handler name");
        FFixups.push_back({C, info, v.Text, P.Line});
        return;
    }
    try {
      // Errors raised by the property's setter are reported with the property's name and line.
      info->Set(C, value);
    } catch (const Exception& e) {
      Fail(P.Line, "property '" + P.Name + "': " + e.Message());
    }
  }

  void ResolveFixups() {
    for (const Fixup& f : FFixups) {
      // A handler is looked up among the methods registered for the root's class and bound to the
      // root. SetEvent returns false when the method's parameters do not fit the event.
      if (f.Prop->Kind == TPropKind::Event) {
        const TMethodInfo* m = FindMethod(FRoot->ClassName(), f.Name);
        if (!m) Fail(f.Line, "unknown handler '" + f.Name + "' of " + FRoot->ClassName());
        if (!f.Prop->SetEvent(f.Target, m->Bind(FRoot)))
          Fail(f.Line, "handler '" + f.Name + "' does not have the parameters of event '" + f.Prop->Name + "'");
        continue;
      }
      // The root can be named by its own name; any other component is found through the root's
      // FindComponent. The class check applies only when the property's RefClass is registered
      // with an IsInstance test.
      TComponent* ref = SameText(f.Name, FRoot->Name()) ? FRoot : FRoot->FindComponent(f.Name);
      if (!ref) Fail(f.Line, "unknown component '" + f.Name + "' for property '" + f.Prop->Name + "'");
      const TClassInfo* want = FindClassInfo(f.Prop->RefClass);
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

// ---- Writer -----------------------------------------------------------------------------

std::string Quote(const std::string& S) {
  // Quote is the inverse of the string lexer: it escapes the same five characters and copies every
  // other byte unchanged.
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
    case TPropKind::Integer: return std::to_string(V.Int);
    case TPropKind::String: return Quote(V.Str);
    case TPropKind::Boolean: return V.Int ? "true" : "false";
    case TPropKind::Enum:
      // An enum value outside its names is written as a plain number.
      return V.Int >= 0 && V.Int < static_cast<std::int64_t>(P.Names.size()) ? P.Names[static_cast<std::size_t>(V.Int)]
                                                                              : std::to_string(V.Int);
    case TPropKind::Set: {
      std::string r = "[";
      for (std::size_t i = 0; i < P.Names.size(); ++i)
        if (V.Int & (std::int64_t{1} << i)) r += (r.size() > 1 ? ", " : "") + P.Names[i];
      return r + "]";
    }
    case TPropKind::Color: {
      std::string name = ColorToIdent(static_cast<TColor>(V.Int));
      // A colour without a name is written as "$" and eight hexadecimal digits, for example 255 as
      // $000000FF.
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
  // Each level of nesting indents by two spaces; properties sit two spaces deeper than their
  // object's header line.
  const std::string indent(static_cast<std::size_t>(Depth) * 2, ' ');
  Out += indent + C->Name() + " : " + C->ClassName() + " {\n";
  for (const TPropInfo* p : ClassProperties(C->ClassName())) {
    // Stored is checked before the value is read; for example, a control that takes its parent's
    // font writes no font properties.
    if (p->Stored && !p->Stored(C)) continue;
    const TPropValue v = p->Get(C);
    // A property with no default (nullopt) is always written when stored; otherwise a value equal
    // to the default is skipped.
    if (p->Default && v == *p->Default) continue;
    // References, pictures and events with nothing to name are left out.
    if ((p->Kind == TPropKind::Reference && !v.Ref) || (p->Kind == TPropKind::Picture && v.Str.empty()) ||
        (p->Kind == TPropKind::Event && v.Str.empty()))
      continue;
    Out += indent + "  " + p->Name + " = " + FormatValue(*p, v) + "\n";
  }
  // Children are written in the order ChildComponents gives for this root, each one level deeper.
  for (TComponent* child : C->ChildComponents(Root)) WriteObject(Out, Root, child, Depth + 1);
  Out += indent + "}\n";
}

}  // namespace

void ReadFormData(TComponent* Root, const std::string& Text, const std::string& SourceName) {
  // The whole text is parsed before any component is touched, so a syntax error throws with the
  // root left as it was. Errors read "SourceName:line: message".
  TParser parser(Text, SourceName);
  const TObjectNode node = parser.ParseFile();
  TReader(Root, SourceName).Read(node);
}

std::string WriteFormData(TComponent* Root) {
  std::string out;
  // The root is written at depth 0, and the output ends with its closing "}" and a newline.
  WriteObject(out, Root, Root, 0);
  return out;
}

}  // namespace vcl
