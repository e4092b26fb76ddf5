/*
 * Standard controls wrap Qt widgets: until a control's widget exists, its state lives in fields;
 * CreateWidget makes the widget, and WidgetCreated copies the fields into it and connects its
 * signals inside Guard, with Bridge() as context. After that, setters write to the widget and most
 * getters read from it. User changes come back through the signals into handlers such as
 * TextChanged, UserPicked, UserEdited and CheckedChanged, which update the fields and fire
 * OnChange or Click. Widgets are filled with signals blocked or before connecting, so building one
 * fires no events.
 */
#include "vcl/StdCtrls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "vcl/FormData.h"
#include "vcl/qt/Bridge.h"
#include "vcl/qt/QtConvert.h"
#include "vcl/qt/TextBoxes.h"

namespace vcl {

namespace {

// Font face, size, style and colour of a control onto its widget.
void ApplyFont(QWidget* W, const TFont& Font, QPalette::ColorRole TextRole = QPalette::WindowText) {
  // Both TextRole and ButtonText get the font colour, so labels and check boxes (WindowText),
  // editors (Text) and buttons all show it.
  W->setFont(qt::ToQFont(Font));
  QPalette p = W->palette();
  p.setColor(TextRole, qt::ToQColor(Font.Color()));
  p.setColor(QPalette::ButtonText, qt::ToQColor(Font.Color()));
  W->setPalette(p);
}

void ApplyBaseColor(QWidget* W, TColor Color) {
  QPalette p = W->palette();
  p.setColor(QPalette::Base, qt::ToQColor(Color));
  W->setPalette(p);
}

// The control's native widget; null until it has been made.
template <class W>
W* As(QWidget* Widget) {
  // An unchecked cast: the widget must be the one this control made in CreateWidget; null stays
  // null.
  return static_cast<W*>(Widget);
}

}  // namespace

// ---- TLabel -----------------------------------------------------------------------------

TLabel::TLabel(TComponent* AOwner) : TWinControl(AOwner) {
  SetParentColor(true);
  UpdateBounds(0, 0, 65, 13);
}

QWidget* TLabel::CreateWidget() {
  auto* l = new QLabel();
  // Plain text shows a caption with markup exactly as typed; clicks pass through the label to
  // whatever lies beneath.
  l->setTextFormat(Qt::PlainText);
  l->setAttribute(Qt::WA_TransparentForMouseEvents);
  return l;
}

void TLabel::WidgetCreated() {
  // The font comes first, so the size UpdateText measures is that of the label's own font.
  ApplyFont(Widget(), *Font());
  UpdateText();
}

void TLabel::MeasureSize() { HandleNeeded(); }  // its text is set, and sized, as it is made

void TLabel::Loaded() {
  // AdjustSize does nothing while loading, so an auto-sized label is measured once, after all its
  // properties are read.
  TWinControl::Loaded();
  AdjustSize();
}

void TLabel::SetAlignment(TAlignment Value) { FAlignment = Value; UpdateText(); }
void TLabel::SetLayout(TTextLayout Value) { FLayout = Value; UpdateText(); }
void TLabel::SetWordWrap(bool Value) { FWordWrap = Value; UpdateText(); }
void TLabel::SetAutoSize(bool Value) { FAutoSize = Value; AdjustSize(); }

void TLabel::CaptionChanged() { UpdateText(); }

void TLabel::FontChanged() {
  TWinControl::FontChanged();
  if (Widget()) ApplyFont(Widget(), *Font());
  AdjustSize();
}

void TLabel::UpdateText() {
  auto* l = As<QLabel>(Widget());
  // Without a widget the settings wait in the fields, and AdjustSize only marks the size as
  // pending.
  if (!l) {
    AdjustSize();
    return;
  }
  // For example, taCenter with tlBottom gives AlignHCenter | AlignBottom.
  Qt::Alignment a = FAlignment == taCenter ? Qt::AlignHCenter
                    : FAlignment == taRightJustify ? Qt::AlignRight : Qt::AlignLeft;
  a |= FLayout == tlCenter ? Qt::AlignVCenter : FLayout == tlBottom ? Qt::AlignBottom : Qt::AlignTop;
  l->setAlignment(a);
  l->setWordWrap(FWordWrap);
  l->setText(qt::ToQ(Caption()));
  AdjustSize();
}

// The widget measures the text. Without one the measuring waits until the size is read or
// the label shows, so labels of hidden panels cost nothing at start-up.
void TLabel::AdjustSize() {
  if (!FAutoSize || ComponentState().Contains(csLoading)) return;
  auto* l = As<QLabel>(Widget());
  if (!l) {
    SetSizePending();
    return;
  }
  // A wrapped label keeps its width and takes the height its text needs at that width; otherwise
  // both come from the text's natural size.
  if (FWordWrap)
    SetBounds(Left(), Top(), Width(), l->heightForWidth(Width()));
  else {
    const QSize s = l->sizeHint();
    SetBounds(Left(), Top(), s.width(), s.height());
  }
}

// ---- TEdit ------------------------------------------------------------------------------

TEdit::TEdit(TComponent* AOwner) : TWinControl(AOwner) { UpdateBounds(0, 0, 121, 21); }

QWidget* TEdit::CreateWidget() { return new QLineEdit(); }

void TEdit::WidgetCreated() {
  auto* e = As<QLineEdit>(Widget());
  // The text is set before textChanged is connected, so this first setText fires no OnChange.
  e->setText(qt::ToQ(FText));
  e->setReadOnly(FReadOnly);
  // textChanged reports the program's changes as well as typing, so TextChanged and OnChange
  // follow both.
  QObject::connect(e, &QLineEdit::textChanged, Bridge(), [this] { qt::Guard([this] { TextChanged(); }); });
  ApplyFont(e, *Font(), QPalette::Text);
  if (Color() != clWindow) ApplyBaseColor(e, Color());  // the widget's own base is the window colour
}

std::string TEdit::Text() const {
  auto* e = As<QLineEdit>(Widget());
  return e ? qt::FromQ(e->text()) : FText;
}

// Without a widget the text changes as the widget's would: OnChange only for a new text.
void TEdit::SetText(const std::string& Value) {
  // The widget's textChanged signal carries the change to TextChanged, which updates FText and
  // fires OnChange.
  if (auto* e = As<QLineEdit>(Widget())) {
    e->setText(qt::ToQ(Value));
    return;
  }
  if (Value == FText) return;
  FText = Value;
  TextChanged();
}

void TEdit::SetReadOnly(bool Value) {
  FReadOnly = Value;
  if (auto* e = As<QLineEdit>(Widget())) e->setReadOnly(Value);
}

void TEdit::TextChanged() {
  if (auto* e = As<QLineEdit>(Widget())) FText = qt::FromQ(e->text());
  if (FOnChange) FOnChange(this);
}

void TEdit::ColorChanged() {
  TWinControl::ColorChanged();
  if (Widget()) ApplyBaseColor(Widget(), Color());
}

void TEdit::FontChanged() {
  TWinControl::FontChanged();
  if (Widget()) ApplyFont(Widget(), *Font(), QPalette::Text);
}

// ---- TButton ----------------------------------------------------------------------------

namespace {

// A push button that clicks on Enter as on Space while it has the focus; Qt's own reacts to
// Enter only as a dialog's default button.
class PushButton : public QPushButton {
 protected:
  void keyPressEvent(QKeyEvent* Event) override {
    // Return or keypad Enter, alone or with Shift, clicks; with Ctrl, Alt or Meta, and for every
    // other key, Qt's own handling applies.
    const bool enter = Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter;
    if (enter && !(Event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
      Event->accept();
      click();
      return;
    }
    QPushButton::keyPressEvent(Event);
  }
};

}  // namespace

TButton::TButton(TComponent* AOwner) : TWinControl(AOwner) { UpdateBounds(0, 0, 75, 25); }

QWidget* TButton::CreateWidget() { return new PushButton(); }

void TButton::WidgetCreated() {
  auto* b = As<QPushButton>(Widget());
  // Without autoDefault, a button does not become the default just by taking focus; only the
  // Default property makes one.
  b->setAutoDefault(false);
  b->setDefault(FDefault);
  b->setText(qt::ToQ(Caption()));
  QObject::connect(b, &QPushButton::clicked, Bridge(), [this] { qt::Guard([this] { Click(); }); });
  ApplyFont(b, *Font(), QPalette::WindowText);
}

void TButton::SetDefault(bool Value) {
  FDefault = Value;
  if (auto* b = As<QPushButton>(Widget())) b->setDefault(Value);
}

void TButton::CaptionChanged() {
  if (auto* b = As<QPushButton>(Widget())) b->setText(qt::ToQ(Caption()));
}

void TButton::FontChanged() {
  TWinControl::FontChanged();
  if (Widget()) ApplyFont(Widget(), *Font());
}

// ---- TComboBox --------------------------------------------------------------------------

TComboBox::TComboBox(TComponent* AOwner) : TWinControl(AOwner) {
  FItems.SetOnChange(TNotifyEvent([this](TObject*) { ItemsChanged(); }));
  UpdateBounds(0, 0, 145, 21);
}

// Clearing the callback keeps a change to FItems during destruction from calling ItemsChanged on
// this combo box.
TComboBox::~TComboBox() { FItems.SetOnChange({}); }

QWidget* TComboBox::CreateWidget() { return new QComboBox(); }

void TComboBox::WidgetCreated() {
  auto* c = As<QComboBox>(Widget());
  {
    // Signals stay blocked while the widget is filled; connections are made only after the block
    // ends.
    const QSignalBlocker block(c);
    c->setEditable(FStyle == csDropDown);
    // With NoInsert, pressing Enter in an editable box does not add the typed text as a new item.
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setCompleter(nullptr);  // typing shows what was typed, nothing completed
    for (const auto& s : FItems.ToVector()) c->addItem(qt::ToQ(s));
    c->setCurrentIndex(FItemIndex);
    if (c->isEditable()) c->setEditText(qt::ToQ(FText));
  }
  // Qt emits activated only when the user picks an item, so index changes made by the program
  // never reach UserPicked.
  QObject::connect(c, &QComboBox::activated, Bridge(),
                   [this](int i) { qt::Guard([this, i] { UserPicked(i); }); });
  ConnectEditor();
  ApplyFont(c, *Font(), QPalette::Text);
}

void TComboBox::ItemsChanged() {
  // An index past the new list is dropped: a list cut from 5 items to 2 turns index 3 into -1.
  if (FItemIndex >= FItems.Count()) FItemIndex = -1;
  auto* c = As<QComboBox>(Widget());
  if (!c) return;
  const QSignalBlocker block(c);
  // clear() empties an editable box's text, so the typed text is saved and put back when no item
  // is selected.
  const QString text = c->currentText();
  c->clear();
  for (const auto& s : FItems.ToVector()) c->addItem(qt::ToQ(s));
  c->setCurrentIndex(FItemIndex);
  if (FItemIndex < 0 && c->isEditable()) c->setEditText(text);
}

void TComboBox::SetItemIndex(int Value) {
  // Any index outside -1..Count-1 becomes -1 (e.g. 7 in a 3-item list); the text follows the
  // chosen item or is emptied.
  if (Value < -1 || Value >= FItems.Count()) Value = -1;
  FItemIndex = Value;
  FText = Value >= 0 ? FItems[Value] : std::string();
  auto* c = As<QComboBox>(Widget());
  if (!c) return;
  const QSignalBlocker block(c);
  c->setCurrentIndex(Value);
  if (Value < 0 && c->isEditable()) c->setEditText(QString());
}

// A drop-down list shows its current item; an editable box its edit text.
std::string TComboBox::Text() const {
  if (auto* c = As<QComboBox>(Widget())) return qt::FromQ(c->currentText());
  // Without a widget, a drop-down list's text is its selected item, or empty when none is
  // selected.
  if (FStyle == csDropDownList) return FItemIndex >= 0 ? FItems[FItemIndex] : std::string();
  return FText;
}

void TComboBox::SetText(const std::string& Value) {
  // The item found by IndexOf for the new text becomes current; the text is kept as given either
  // way.
  FItemIndex = FItems.IndexOf(Value);
  FText = Value;
  auto* c = As<QComboBox>(Widget());
  if (!c) return;
  const QSignalBlocker block(c);
  c->setCurrentIndex(FItemIndex);
  if (c->isEditable()) c->setEditText(qt::ToQ(Value));
}

void TComboBox::SetStyle(TComboBoxStyle Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  auto* c = As<QComboBox>(Widget());
  if (!c) return;
  // An editable box gets a new line edit each time it becomes editable.
  c->setEditable(Value == csDropDown);
  c->setCompleter(nullptr);
  ConnectEditor();
}

// Edits typed into the line edit (when there is one) reach UserEdited exactly once.
void TComboBox::ConnectEditor() {
  // A box that is not editable has no line edit, so nothing is connected.
  QLineEdit* editor = As<QComboBox>(Widget())->lineEdit();
  if (!editor) return;
  // Dropping the earlier connection first stops repeated calls from calling UserEdited twice per
  // edit; Qt emits textEdited only for typing, not for setEditText.
  QObject::disconnect(editor, &QLineEdit::textEdited, Bridge(), nullptr);
  QObject::connect(editor, &QLineEdit::textEdited, Bridge(), [this] { qt::Guard([this] { UserEdited(); }); });
}

void TComboBox::UserPicked(int Index) {
  // Text() reads the picked item's text back from the widget.
  FItemIndex = Index;
  FText = Text();
  if (FOnChange) FOnChange(this);
}

void TComboBox::UserEdited() {
  FText = Text();
  // Typing an item's exact text selects that item.
  FItemIndex = FItems.IndexOf(FText);
  if (FOnChange) FOnChange(this);
}

void TComboBox::FontChanged() {
  TWinControl::FontChanged();
  if (Widget()) ApplyFont(Widget(), *Font(), QPalette::Text);
}

// ---- TCheckBox --------------------------------------------------------------------------

TCheckBox::TCheckBox(TComponent* AOwner) : TWinControl(AOwner) { UpdateBounds(0, 0, 97, 17); }

QWidget* TCheckBox::CreateWidget() { return new QCheckBox(); }

void TCheckBox::WidgetCreated() {
  auto* b = As<QCheckBox>(Widget());
  // The state is set before toggled is connected, so the initial state fires no Click.
  b->setChecked(FChecked);
  b->setText(qt::ToQ(Caption()));
  QObject::connect(b, &QCheckBox::toggled, Bridge(),
                   [this](bool On) { qt::Guard([this, On] { CheckedChanged(On); }); });
  ApplyFont(b, *Font(), QPalette::WindowText);
}

void TCheckBox::SetChecked(bool Value) {
  // Qt emits toggled only for a real change, so setting the same value does nothing.
  if (auto* b = As<QCheckBox>(Widget())) {
    b->setChecked(Value);  // a change comes back through CheckedChanged
    return;
  }
  // Without a widget the same rule holds: only a change reaches CheckedChanged and Click.
  if (Value != FChecked) CheckedChanged(Value);
}

void TCheckBox::CheckedChanged(bool Value) {
  FChecked = Value;
  Click();
}

void TCheckBox::CaptionChanged() {
  if (auto* b = As<QCheckBox>(Widget())) b->setText(qt::ToQ(Caption()));
}

void TCheckBox::FontChanged() {
  TWinControl::FontChanged();
  if (Widget()) ApplyFont(Widget(), *Font());
}

// ---- TMemo ------------------------------------------------------------------------------

TMemo::TMemo(TComponent* AOwner) : TWinControl(AOwner) {
  FLines.SetOnChange(TNotifyEvent([this](TObject*) { LinesChanged(); }));
  UpdateBounds(0, 0, 185, 89);
}

TMemo::~TMemo() { FLines.SetOnChange({}); }

QWidget* TMemo::CreateWidget() { return new qt::WholeLinesTextEdit(); }

void TMemo::WidgetCreated() {
  auto* m = As<QPlainTextEdit>(Widget());
  m->setReadOnly(FReadOnly);
  // The setters run again now that the widget exists, so the stored scroll bars, wrapping and
  // lines reach it.
  SetScrollBars(FScrollBars);
  SetWordWrap(FWordWrap);
  LinesChanged();
  ApplyFont(m, *Font(), QPalette::Text);
  if (Color() != clWindow) ApplyBaseColor(m, Color());
}

void TMemo::LinesChanged() {
  auto* m = As<QPlainTextEdit>(Widget());
  if (!m) return;
  QStringList lines;
  for (const auto& s : FLines.ToVector()) lines << qt::ToQ(s);
  // The whole text is replaced by the lines joined with newlines, e.g. {"a", "b"} becomes "a\nb".
  m->setPlainText(lines.join('\n'));
}

std::string TMemo::Text() const { return FLines.Text(); }

void TMemo::SetReadOnly(bool Value) {
  FReadOnly = Value;
  if (auto* m = As<QPlainTextEdit>(Widget())) m->setReadOnly(Value);
}

void TMemo::SetScrollBars(TScrollStyle Value) {
  FScrollBars = Value;
  auto* m = As<QPlainTextEdit>(Widget());
  if (!m) return;
  // Each bar is either always shown or always hidden: ssBoth shows both, ssNone neither.
  const bool v = Value == ssVertical || Value == ssBoth, h = Value == ssHorizontal || Value == ssBoth;
  m->setVerticalScrollBarPolicy(v ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  m->setHorizontalScrollBarPolicy(h ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void TMemo::SetWordWrap(bool Value) {
  FWordWrap = Value;
  if (auto* m = As<QPlainTextEdit>(Widget()))
    m->setLineWrapMode(Value ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TMemo::ColorChanged() {
  TWinControl::ColorChanged();
  if (Widget()) ApplyBaseColor(Widget(), Color());
}

void TMemo::FontChanged() {
  TWinControl::FontChanged();
  if (Widget()) ApplyFont(Widget(), *Font(), QPalette::Text);
}

// ---- Published properties ---------------------------------------------------------------

VCL_REGISTER_CLASS(TLabel, TWinControl, {
    BoolProp<TLabel>("ParentColor", &TLabel::ParentColor, &TLabel::SetParentColor, true),
    Unpublished("TabStop"),
    EnumProp<TLabel, TAlignment>("Alignment", kAlignmentNames, &TLabel::Alignment,
                                 &TLabel::SetAlignment, taLeftJustify),
    EnumProp<TLabel, TTextLayout>("Layout", kTextLayoutNames, &TLabel::Layout, &TLabel::SetLayout,
                                  tlTop),
    BoolProp<TLabel>("WordWrap", &TLabel::WordWrap, &TLabel::SetWordWrap, false),
    BoolProp<TLabel>("AutoSize", &TLabel::AutoSize, &TLabel::SetAutoSize, true),
});

VCL_REGISTER_CLASS(TEdit, TWinControl, {
    StrProp<TEdit>("Text", &TEdit::Text, &TEdit::SetText, std::string()),
    BoolProp<TEdit>("ReadOnly", &TEdit::ReadOnly, &TEdit::SetReadOnly, false),
    EventProp<TEdit>("OnChange", &TEdit::OnChange, &TEdit::SetOnChange),
});

VCL_REGISTER_CLASS(TButton, TWinControl, {
    BoolProp<TButton>("Default", &TButton::Default, &TButton::SetDefault, false),
    BoolProp<TButton>("Cancel", &TButton::Cancel, &TButton::SetCancel, false),
});

// Items comes before ItemIndex and Text in this list; SetItemIndex turns an index beyond the
// current items into -1.
VCL_REGISTER_CLASS(TComboBox, TWinControl, {
    EnumProp<TComboBox, TComboBoxStyle>("Style", kComboBoxStyleNames, &TComboBox::Style,
                                        &TComboBox::SetStyle, csDropDown),
    StringsProp<TComboBox>("Items", &TComboBox::Items),
    IntProp<TComboBox>("ItemIndex", &TComboBox::ItemIndex, &TComboBox::SetItemIndex, -1),
    StrProp<TComboBox>("Text", &TComboBox::Text, &TComboBox::SetText, std::string()),
    EventProp<TComboBox>("OnChange", &TComboBox::OnChange, &TComboBox::SetOnChange),
});

VCL_REGISTER_CLASS(TCheckBox, TWinControl, {BoolProp<TCheckBox>("Checked", &TCheckBox::Checked, &TCheckBox::SetChecked, false)});

VCL_REGISTER_CLASS(TMemo, TWinControl, {
    StringsProp<TMemo>("Lines", &TMemo::Lines),
    BoolProp<TMemo>("ReadOnly", &TMemo::ReadOnly, &TMemo::SetReadOnly, false),
    EnumProp<TMemo, TScrollStyle>("ScrollBars", kScrollStyleNames, &TMemo::ScrollBars,
                                  &TMemo::SetScrollBars, ssNone),
    BoolProp<TMemo>("WordWrap", &TMemo::WordWrap, &TMemo::SetWordWrap, true),
});

}  // namespace vcl
