// Standard controls on native widgets: label, one-line edit, push button, combo box,
// check box and memo. Each keeps its state itself until its widget is made (see TWinControl),
// then hands it over; from then on the widget holds what the user changes.
#pragma once

#include <string>

#include "vcl/Controls.h"

namespace vcl {

enum TAlignment { taLeftJustify, taRightJustify, taCenter };
inline constexpr TEnumName<TAlignment> kAlignmentNames[] = {
    {taLeftJustify, "taLeftJustify"}, {taRightJustify, "taRightJustify"}, {taCenter, "taCenter"}};
enum TTextLayout { tlTop, tlCenter, tlBottom };
inline constexpr TEnumName<TTextLayout> kTextLayoutNames[] = {
    {tlTop, "tlTop"}, {tlCenter, "tlCenter"}, {tlBottom, "tlBottom"}};
enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
inline constexpr TEnumName<TScrollStyle> kScrollStyleNames[] = {
    {ssNone, "ssNone"}, {ssHorizontal, "ssHorizontal"}, {ssVertical, "ssVertical"},
    {ssBoth, "ssBoth"}};
enum TComboBoxStyle { csDropDown, csDropDownList };
inline constexpr TEnumName<TComboBoxStyle> kComboBoxStyleNames[] = {
    {csDropDown, "csDropDown"}, {csDropDownList, "csDropDownList"}};

// Text on its parent's background. With AutoSize the control takes the size of its text
// (keeping its width when words wrap); a label without its widget yet measures the text when
// its size is first read.
class TLabel : public TWinControl {
  VCL_CLASS_NAME(TLabel)
 public:
  explicit TLabel(TComponent* AOwner);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  TTextLayout Layout() const { return FLayout; }
  void SetLayout(TTextLayout Value);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  void Loaded() override;
  bool TabStop() const override { return false; }

 protected:
  QWidget* CreateWidget() override;
  void WidgetCreated() override;
  void MeasureSize() override;
  void CaptionChanged() override;
  void FontChanged() override;

 private:
  void UpdateText();
  void AdjustSize();
  TAlignment FAlignment = taLeftJustify;
  TTextLayout FLayout = tlTop;
  bool FWordWrap = false;
  bool FAutoSize = true;
};

// One-line edit; OnChange fires on every change of the text, typed or set in code.
class TEdit : public TWinControl {
  VCL_CLASS_NAME(TEdit)
 public:
  explicit TEdit(TComponent* AOwner);
  std::string Text() const;
  void SetText(const std::string& Value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  TNotifyEvent OnChange() const { return FOnChange; }
  void SetOnChange(const TNotifyEvent& Value) { FOnChange = Value; }

 protected:
  QWidget* CreateWidget() override;
  void WidgetCreated() override;
  void ColorChanged() override;
  void FontChanged() override;

 private:
  void TextChanged();
  std::string FText;  // until the widget is made
  bool FReadOnly = false;
  TNotifyEvent FOnChange;
};

// Push button. Enter in its form clicks the Default button, Esc the Cancel button.
class TButton : public TWinControl {
  VCL_CLASS_NAME(TButton)
 public:
  explicit TButton(TComponent* AOwner);
  bool Default() const { return FDefault; }
  void SetDefault(bool Value);
  bool Cancel() const { return FCancel; }
  void SetCancel(bool Value) { FCancel = Value; }

 protected:
  QWidget* CreateWidget() override;
  void WidgetCreated() override;
  void CaptionChanged() override;
  void FontChanged() override;

 private:
  bool FDefault = false;
  bool FCancel = false;
};

// Editable drop-down list. OnChange fires when the user picks an item or edits the text,
// not when ItemIndex or Text is set from code. After an edit ItemIndex is the index of the
// item equal to the text, or -1.
class TComboBox : public TWinControl {
  VCL_CLASS_NAME(TComboBox)
 public:
  explicit TComboBox(TComponent* AOwner);
  ~TComboBox() override;
  TStrings* Items() { return &FItems; }
  void SetItems(const TStrings& Value) { FItems.Assign(Value); }
  int ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int Value);
  std::string Text() const;
  void SetText(const std::string& Value);
  TComboBoxStyle Style() const { return FStyle; }
  void SetStyle(TComboBoxStyle Value);
  TNotifyEvent OnChange() const { return FOnChange; }
  void SetOnChange(const TNotifyEvent& Value) { FOnChange = Value; }

 protected:
  QWidget* CreateWidget() override;
  void WidgetCreated() override;
  void FontChanged() override;

 private:
  void UserPicked(int Index);
  void UserEdited();
  void ItemsChanged();
  void ConnectEditor();
  TStringList FItems;
  int FItemIndex = -1;
  std::string FText;  // the edit text, until the widget is made
  TComboBoxStyle FStyle = csDropDown;
  TNotifyEvent FOnChange;
};

// Check box; OnClick fires whenever Checked changes, by the user or from code.
class TCheckBox : public TWinControl {
  VCL_CLASS_NAME(TCheckBox)
 public:
  explicit TCheckBox(TComponent* AOwner);
  bool Checked() const { return FChecked; }
  void SetChecked(bool Value);

 protected:
  QWidget* CreateWidget() override;
  void WidgetCreated() override;
  void CaptionChanged() override;
  void FontChanged() override;

 private:
  void CheckedChanged(bool Value);
  bool FChecked = false;
};

// Multi-line text with scroll bars and word wrap.
class TMemo : public TWinControl {
  VCL_CLASS_NAME(TMemo)
 public:
  explicit TMemo(TComponent* AOwner);
  ~TMemo() override;
  TStrings* Lines() { return &FLines; }
  void SetLines(const TStrings& Value) { FLines.Assign(Value); }
  std::string Text() const;
  void SetText(const std::string& Value) { FLines.SetText(Value); }
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle Value);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);

 protected:
  QWidget* CreateWidget() override;
  void WidgetCreated() override;
  void ColorChanged() override;
  void FontChanged() override;

 private:
  void LinesChanged();
  TStringList FLines;
  bool FReadOnly = false;
  TScrollStyle FScrollBars = ssNone;
  bool FWordWrap = true;
};

}  // namespace vcl
