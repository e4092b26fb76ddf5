// The class registry: classes by name with their published properties and handlers, and
// the class library's own classes.
#include "vcl/FormData.h"

#include <algorithm>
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
  static std::map<std::string, TClassInfo> classes;
  return classes;
}

void RegisterLibraryClasses();

std::map<std::string, TClassInfo>& Registry() {
  static bool registered = false;
  if (!registered) {
    registered = true;
    RegisterLibraryClasses();
  }
  return Classes();
}

}  // namespace

void RegisterClass(TClassInfo Info) {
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
  std::vector<const TClassInfo*> chain;
  for (const TClassInfo* c = FindClassInfo(ClassName); c; c = c->Parent.empty() ? nullptr : FindClassInfo(c->Parent))
    chain.insert(chain.begin(), c);
  std::vector<const TPropInfo*> props;
  for (const TClassInfo* c : chain)
    for (const TPropInfo& p : c->Properties) {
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
  for (const TPropInfo* p : ClassProperties(ClassName))
    if (SameText(p->Name, Property)) return p;
  return nullptr;
}

const TMethodInfo* FindMethod(const std::string& ClassName, const std::string& Name) {
  for (const TClassInfo* c = FindClassInfo(ClassName); c; c = c->Parent.empty() ? nullptr : FindClassInfo(c->Parent))
    for (const TMethodInfo& m : c->Methods)
      if (SameText(m.Name, Name)) return &m;
  return nullptr;
}

namespace {

// ---- Library classes --------------------------------------------------------------------

// Font properties of a control, written only while the control does not take its
// parent's font.
std::vector<TPropInfo> FontProperties() {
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

TPropInfo ColorPropOf(std::optional<TColor> Default) {
  TPropInfo p = ColorProp<TControl>("Color", &TControl::Color, &TControl::SetColor, Default);
  p.Stored = [](TComponent* c) { return !static_cast<TControl*>(c)->ParentColor(); };
  return p;
}

void RegisterLibraryClasses() {
  auto add = [](TClassInfo info) { Classes()[UpperCase(info.Name)] = std::move(info); };

  add(ClassInfo<TComponent>("TComponent", "", {IntProp<TComponent>("Tag", &TComponent::Tag, &TComponent::SetTag, 0)}, false));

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
      EnumProp<TControl, TBiDiMode>("BiDiMode", kBiDiModeNames, &TControl::BiDiMode, &TControl::SetBiDiMode, bdLeftToRight),
      BoolProp<TControl>("ParentBiDiMode", &TControl::ParentBiDiMode, &TControl::SetParentBiDiMode, true),
  };
  for (auto& p : FontProperties()) control.push_back(std::move(p));
  add(ClassInfo<TControl>("TControl", "TComponent", std::move(control), false));
  add(ClassInfo<TGraphicControl>("TGraphicControl", "TControl", {}, false));
  TPropInfo tabOrder = IntProp<TWinControl>("TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder, std::nullopt);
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
                           EnumProp<TForm, TFormBorderStyle>("BorderStyle", kBorderStyleNames, &TForm::BorderStyle,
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

  add(ClassInfo<TLabel>("TLabel", "TWinControl",
                        {
                            BoolProp<TLabel>("ParentColor", &TLabel::ParentColor, &TLabel::SetParentColor, true),
                            Unpublished("TabStop"),
                            EnumProp<TLabel, TAlignment>("Alignment", kAlignmentNames, &TLabel::Alignment,
                                                         &TLabel::SetAlignment, taLeftJustify),
                            EnumProp<TLabel, TTextLayout>("Layout", kTextLayoutNames, &TLabel::Layout, &TLabel::SetLayout, tlTop),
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
                               EnumProp<TComboBox, TComboBoxStyle>("Style", kComboBoxStyleNames, &TComboBox::Style,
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
                           EnumProp<TMemo, TScrollStyle>("ScrollBars", kScrollStyleNames, &TMemo::ScrollBars,
                                                         &TMemo::SetScrollBars, ssNone),
                           BoolProp<TMemo>("WordWrap", &TMemo::WordWrap, &TMemo::SetWordWrap, true),
                       }));
  add(ClassInfo<TCustomPanel>("TCustomPanel", "TCustomControl",
                              {
                                  ColorPropOf(clBtnFace),
                                  EnumProp<TCustomPanel, TPanelBevel>("BevelInner", kPanelBevelNames, &TCustomPanel::BevelInner,
                                                                      &TCustomPanel::SetBevelInner, bvNone),
                                  EnumProp<TCustomPanel, TPanelBevel>("BevelOuter", kPanelBevelNames, &TCustomPanel::BevelOuter,
                                                                      &TCustomPanel::SetBevelOuter, bvRaised),
                                  IntProp<TCustomPanel>("BevelWidth", &TCustomPanel::BevelWidth,
                                                        &TCustomPanel::SetBevelWidth, 1),
                                  IntProp<TCustomPanel>("BorderWidth", &TCustomPanel::BorderWidth,
                                                        &TCustomPanel::SetBorderWidth, 0),
                                  EnumProp<TCustomPanel, TBorderStyle>("BorderStyle", std::span(kBorderStyleNames).first(2),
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
          EnumProp<TShape, TShapeType>("Shape", kShapeTypeNames, &TShape::Shape, &TShape::SetShape, stRectangle),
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
                               EnumProp<TRichEdit, TScrollStyle>("ScrollBars", kScrollStyleNames, &TRichEdit::ScrollBars,
                                                                 &TRichEdit::SetScrollBars, ssNone),
                               BoolProp<TRichEdit>("WordWrap", &TRichEdit::WordWrap, &TRichEdit::SetWordWrap, true),
                           }));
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

}  // namespace

}  // namespace vcl
