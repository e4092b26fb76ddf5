/*
 * Standard controls built on Qt widgets. Each constructor makes its widget, gives it a starting
 * size through UpdateBounds, puts the font on its palette, and connects the widget's signals
 * through Bridge() inside qt::Guard, so a handler's exception stops there. Setters write to the
 * widget, and the TWinControl hooks (caption, font, colour) push new values onto it. TComboBox and
 * TMemo copy their TStringList into the widget whenever the list's OnChange fires, and drop that
 * handler in their destructors. RegisterStdCtrlsClasses publishes each control's properties, with
 * the same defaults the constructors leave.
 */
#include "vcl/StdCtrls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "vcl/Registration.h"
#include "vcl/qt/Bridge.h"
#include "vcl/qt/QtConvert.h"

namespace vcl {

namespace {

// Font face, size, style and colour of a control onto its widget.
void ApplyFont(QWidget* W, const TFont& Font, QPalette::ColorRole TextRole = QPalette::WindowText) {
  // The font goes on the widget, and its colour goes into the palette role that kind of widget
  // draws text with.
  W->setFont(qt::ToQFont(Font));
  QPalette p = W->palette();
  p.setColor(TextRole, qt::ToQColor(Font.Color()));
  // ButtonText is set whatever TextRole is, so push buttons and check boxes follow the font colour
  // too.
  p.setColor(QPalette::ButtonText, qt::ToQColor(Font.Color()));
  W->setPalette(p);
}

void ApplyBaseColor(QWidget* W, TColor Color) {
  QPalette p = W->palette();
  // Base is the role edit-like widgets fill their text area with, so this is where TEdit's and
  // TMemo's Color shows.
  p.setColor(QPalette::Base, qt::ToQColor(Color));
  W->setPalette(p);
}

template <class W>
W* As(QWidget* Widget) {
  // An unchecked cast. Each caller passes only the widget its own constructor made, so TLabel's
  // widget is always a QLabel.
  return static_cast<W*>(Widget);
}

}  // namespace

// ---- TLabel -----------------------------------------------------------------------------

TLabel::TLabel(TComponent* AOwner) : TWinControl(AOwner, new QLabel()) {
  auto* l = As<QLabel>(Widget());
  // Plain text, so a caption that looks like markup is shown as typed.
  l->setTextFormat(Qt::PlainText);
  // Mouse input goes through the label to whatever lies beneath it.
  l->setAttribute(Qt::WA_TransparentForMouseEvents);
  // Set here to match the published default of true.
  SetParentColor(true);
  UpdateBounds(0, 0, 65, 13);
  ApplyFont(Widget(), *Font());
  UpdateText();
}

void TLabel::Loaded() {
  TWinControl::Loaded();
  // AdjustSize did nothing while csLoading was set, so the label measures itself once here, after
  // all its properties have been read.
  AdjustSize();
}

void TLabel::SetAlignment(TAlignment Value) { FAlignment = Value; UpdateText(); }
void TLabel::SetLayout(TTextLayout Value) { FLayout = Value; UpdateText(); }
void TLabel::SetWordWrap(bool Value) { FWordWrap = Value; UpdateText(); }
void TLabel::SetAutoSize(bool Value) { FAutoSize = Value; AdjustSize(); }

void TLabel::CaptionChanged() { UpdateText(); }

void TLabel::FontChanged() {
  TWinControl::FontChanged();
  ApplyFont(Widget(), *Font());
  AdjustSize();
}

void TLabel::UpdateText() {
  auto* l = As<QLabel>(Widget());
  // For example, taRightJustify with tlBottom gives AlignRight | AlignBottom.
  Qt::Alignment a = FAlignment == taCenter ? Qt::AlignHCenter
                    : FAlignment == taRightJustify ? Qt::AlignRight : Qt::AlignLeft;
  a |= FLayout == tlCenter ? Qt::AlignVCenter : FLayout == tlBottom ? Qt::AlignBottom : Qt::AlignTop;
  l->setAlignment(a);
  l->setWordWrap(FWordWrap);
  l->setText(qt::ToQ(Caption()));
  // Any change to the text, alignment or wrap can change the size the text needs.
  AdjustSize();
}

void TLabel::AdjustSize() {
  // Skipping during loading avoids one resize for each property read from form data.
  if (!FAutoSize || ComponentState().Contains(csLoading)) return;
  auto* l = As<QLabel>(Widget());
  // A wrapping label keeps its width and takes the height its text needs at that width.
  if (FWordWrap)
    SetBounds(Left(), Top(), Width(), l->heightForWidth(Width()));
  else {
    const QSize s = l->sizeHint();
    SetBounds(Left(), Top(), s.width(), s.height());
  }
}

// ---- TEdit ------------------------------------------------------------------------------

TEdit::TEdit(TComponent* AOwner) : TWinControl(AOwner, new QLineEdit()) {
  // textChanged fires for setText as well as for typing, so OnChange sees changes made in code
  // too.
  QObject::connect(As<QLineEdit>(Widget()), &QLineEdit::textChanged, Bridge(),
                   [this] { qt::Guard([this] { TextChanged(); }); });
  UpdateBounds(0, 0, 121, 21);
  ApplyFont(Widget(), *Font(), QPalette::Text);
}

std::string TEdit::Text() const { return qt::FromQ(As<QLineEdit>(Widget())->text()); }
void TEdit::SetText(const std::string& Value) { As<QLineEdit>(Widget())->setText(qt::ToQ(Value)); }
bool TEdit::ReadOnly() const { return As<QLineEdit>(Widget())->isReadOnly(); }
void TEdit::SetReadOnly(bool Value) { As<QLineEdit>(Widget())->setReadOnly(Value); }

void TEdit::TextChanged() {
  if (FOnChange) FOnChange(this);
}

void TEdit::ColorChanged() {
  TWinControl::ColorChanged();
  ApplyBaseColor(Widget(), Color());
}

void TEdit::FontChanged() {
  TWinControl::FontChanged();
  ApplyFont(Widget(), *Font(), QPalette::Text);
}

// ---- TButton ----------------------------------------------------------------------------

namespace {

// A push button that clicks on Enter as on Space while it has the focus; Qt's own reacts to
// Enter only as a dialog's default button.
class PushButton : public QPushButton {
 protected:
  void keyPressEvent(QKeyEvent* Event) override {
    // Key_Return is the main keyboard's key and Key_Enter the keypad's.
    const bool enter = Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter;
    // With Ctrl, Alt or Meta held, Enter falls through to QPushButton, so those combinations stay
    // free for shortcuts.
    if (enter && !(Event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
      Event->accept();
      click();
      return;
    }
    QPushButton::keyPressEvent(Event);
  }
};

}  // namespace

TButton::TButton(TComponent* AOwner) : TWinControl(AOwner, new PushButton()) {
  auto* b = As<QPushButton>(Widget());
  // Without this, Qt would make a focused button the dialog's default. Only SetDefault decides
  // that here.
  b->setAutoDefault(false);
  QObject::connect(b, &QPushButton::clicked, Bridge(), [this] { qt::Guard([this] { Click(); }); });
  UpdateBounds(0, 0, 75, 25);
  ApplyFont(Widget(), *Font(), QPalette::WindowText);
}

void TButton::SetDefault(bool Value) {
  FDefault = Value;
  As<QPushButton>(Widget())->setDefault(Value);
}

void TButton::CaptionChanged() { As<QPushButton>(Widget())->setText(qt::ToQ(Caption())); }

void TButton::FontChanged() {
  TWinControl::FontChanged();
  ApplyFont(Widget(), *Font());
}

// ---- TComboBox --------------------------------------------------------------------------

TComboBox::TComboBox(TComponent* AOwner) : TWinControl(AOwner, new QComboBox()) {
  auto* c = As<QComboBox>(Widget());
  c->setEditable(true);
  // NoInsert keeps Enter from adding the typed text to the list. Items change only through FItems.
  c->setInsertPolicy(QComboBox::NoInsert);
  c->setCompleter(nullptr);  // typing shows what was typed, nothing completed
  // Starts with no selection, matching FItemIndex = -1.
  c->setCurrentIndex(-1);
  QObject::connect(c, &QComboBox::activated, Bridge(),
                   [this](int i) { qt::Guard([this, i] { UserPicked(i); }); });
  ConnectEditor();
  FItems.SetOnChange(TNotifyEvent([this](TObject*) { ItemsChanged(); }));
  UpdateBounds(0, 0, 145, 21);
  ApplyFont(Widget(), *Font(), QPalette::Text);
}

// The handler captures this, so it is cleared before the members and the base go, and a later
// change can't reach ItemsChanged.
TComboBox::~TComboBox() { FItems.SetOnChange({}); }

void TComboBox::ItemsChanged() {
  auto* c = As<QComboBox>(Widget());
  // The blocker keeps clear and addItem from emitting signals while the list is rebuilt.
  const QSignalBlocker block(c);
  // clear() also wipes the edit text, so it is saved here and put back below when nothing is
  // selected.
  const QString text = c->currentText();
  c->clear();
  for (const auto& s : FItems.ToVector()) c->addItem(qt::ToQ(s));
  // For example, if ItemIndex was 3 and the list shrank to 2 items, the index becomes -1 and the
  // typed text returns.
  if (FItemIndex >= FItems.Count()) FItemIndex = -1;
  c->setCurrentIndex(FItemIndex);
  if (FItemIndex < 0 && c->isEditable()) c->setEditText(text);
}

void TComboBox::SetItemIndex(int Value) {
  // Out-of-range values become -1. For example, 5 with three items gives -1, and so does -2.
  if (Value < -1 || Value >= FItems.Count()) Value = -1;
  FItemIndex = Value;
  auto* c = As<QComboBox>(Widget());
  const QSignalBlocker block(c);
  c->setCurrentIndex(Value);
  // With no selection the edit text is emptied too, so Text then reads "".
  if (Value < 0 && c->isEditable()) c->setEditText(QString());
}

std::string TComboBox::Text() const { return qt::FromQ(As<QComboBox>(Widget())->currentText()); }

void TComboBox::SetText(const std::string& Value) {
  auto* c = As<QComboBox>(Widget());
  const QSignalBlocker block(c);
  FItemIndex = FItems.IndexOf(Value);
  c->setCurrentIndex(FItemIndex);
  // The text is shown even when it matches no item; ItemIndex is then -1.
  if (c->isEditable()) c->setEditText(qt::ToQ(Value));
}

void TComboBox::SetStyle(TComboBoxStyle Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  auto* c = As<QComboBox>(Widget());
  // An editable box gets a new line edit each time it becomes editable.
  c->setEditable(Value == csDropDown);
  // A newly made line edit brings Qt's default completer back, so it is removed again.
  c->setCompleter(nullptr);
  ConnectEditor();
}

// Edits typed into the line edit (when there is one) reach UserEdited exactly once.
void TComboBox::ConnectEditor() {
  QLineEdit* editor = As<QComboBox>(Widget())->lineEdit();
  if (!editor) return;
  // Disconnecting first keeps repeated calls with the same editor from connecting it twice.
  QObject::disconnect(editor, &QLineEdit::textEdited, Bridge(), nullptr);
  QObject::connect(editor, &QLineEdit::textEdited, Bridge(), [this] { qt::Guard([this] { UserEdited(); }); });
}

void TComboBox::UserPicked(int Index) {
  FItemIndex = Index;
  if (FOnChange) FOnChange(this);
}

void TComboBox::UserEdited() {
  // Text() reads the widget, so the index follows whatever the user has typed so far.
  FItemIndex = FItems.IndexOf(Text());
  if (FOnChange) FOnChange(this);
}

void TComboBox::FontChanged() {
  TWinControl::FontChanged();
  ApplyFont(Widget(), *Font(), QPalette::Text);
}

// ---- TCheckBox --------------------------------------------------------------------------

TCheckBox::TCheckBox(TComponent* AOwner) : TWinControl(AOwner, new QCheckBox()) {
  // toggled fires for setChecked as well, so Click runs on changes made in code too.
  QObject::connect(As<QCheckBox>(Widget()), &QCheckBox::toggled, Bridge(),
                   [this] { qt::Guard([this] { Click(); }); });
  UpdateBounds(0, 0, 97, 17);
  ApplyFont(Widget(), *Font(), QPalette::WindowText);
}

bool TCheckBox::Checked() const { return As<QCheckBox>(Widget())->isChecked(); }
void TCheckBox::SetChecked(bool Value) { As<QCheckBox>(Widget())->setChecked(Value); }
void TCheckBox::CaptionChanged() { As<QCheckBox>(Widget())->setText(qt::ToQ(Caption())); }

void TCheckBox::FontChanged() {
  TWinControl::FontChanged();
  ApplyFont(Widget(), *Font());
}

// ---- TMemo ------------------------------------------------------------------------------

TMemo::TMemo(TComponent* AOwner) : TWinControl(AOwner, new QPlainTextEdit()) {
  // The handler is connected first, so later changes to Lines reach the widget.
  FLines.SetOnChange(TNotifyEvent([this](TObject*) { LinesChanged(); }));
  // The field defaults are not applied to the widget on their own, so they are set through the
  // setters here.
  SetScrollBars(ssNone);
  SetWordWrap(true);
  UpdateBounds(0, 0, 185, 89);
  ApplyFont(Widget(), *Font(), QPalette::Text);
}

TMemo::~TMemo() { FLines.SetOnChange({}); }

void TMemo::LinesChanged() {
  QStringList lines;
  for (const auto& s : FLines.ToVector()) lines << qt::ToQ(s);
  // Every change rebuilds the whole text. For example, lines "a" and "b" become "a\nb".
  As<QPlainTextEdit>(Widget())->setPlainText(lines.join('\n'));
}

std::string TMemo::Text() const { return FLines.Text(); }
bool TMemo::ReadOnly() const { return As<QPlainTextEdit>(Widget())->isReadOnly(); }
void TMemo::SetReadOnly(bool Value) { As<QPlainTextEdit>(Widget())->setReadOnly(Value); }

void TMemo::SetScrollBars(TScrollStyle Value) {
  FScrollBars = Value;
  auto* m = As<QPlainTextEdit>(Widget());
  // ssBoth turns both bars on and ssNone both off. The bars are either always shown or never
  // shown.
  const bool v = Value == ssVertical || Value == ssBoth, h = Value == ssHorizontal || Value == ssBoth;
  m->setVerticalScrollBarPolicy(v ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  m->setHorizontalScrollBarPolicy(h ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void TMemo::SetWordWrap(bool Value) {
  FWordWrap = Value;
  // WidgetWidth wraps lines at the widget's right edge.
  As<QPlainTextEdit>(Widget())->setLineWrapMode(Value ? QPlainTextEdit::WidgetWidth
                                                      : QPlainTextEdit::NoWrap);
}

void TMemo::ColorChanged() {
  TWinControl::ColorChanged();
  ApplyBaseColor(Widget(), Color());
}

void TMemo::FontChanged() {
  TWinControl::FontChanged();
  ApplyFont(Widget(), *Font(), QPalette::Text);
}

// ---- Published properties ---------------------------------------------------------------

void RegisterStdCtrlsClasses() {
  // Each property's last argument is its default, and each equals the value the constructor or
  // field initialiser leaves. Unpublished("TabStop") hides the inherited property, because a label
  // never takes focus.
  AddLibraryClass(ClassInfo<TLabel>(
      "TLabel", "TWinControl",
      {
          BoolProp<TLabel>("ParentColor", &TLabel::ParentColor, &TLabel::SetParentColor, true),
          Unpublished("TabStop"),
          EnumProp<TLabel, TAlignment>("Alignment", kAlignmentNames, &TLabel::Alignment,
                                       &TLabel::SetAlignment, taLeftJustify),
          EnumProp<TLabel, TTextLayout>("Layout", kTextLayoutNames, &TLabel::Layout, &TLabel::SetLayout,
                                        tlTop),
          BoolProp<TLabel>("WordWrap", &TLabel::WordWrap, &TLabel::SetWordWrap, false),
          BoolProp<TLabel>("AutoSize", &TLabel::AutoSize, &TLabel::SetAutoSize, true),
      }));
  AddLibraryClass(
      ClassInfo<TEdit>("TEdit", "TWinControl",
                       {
                           StrProp<TEdit>("Text", &TEdit::Text, &TEdit::SetText, std::string()),
                           BoolProp<TEdit>("ReadOnly", &TEdit::ReadOnly, &TEdit::SetReadOnly, false),
                           EventProp<TEdit>("OnChange", &TEdit::OnChange, &TEdit::SetOnChange),
                       }));
  AddLibraryClass(
      ClassInfo<TButton>("TButton", "TWinControl",
                         {
                             BoolProp<TButton>("Default", &TButton::Default, &TButton::SetDefault, false),
                             BoolProp<TButton>("Cancel", &TButton::Cancel, &TButton::SetCancel, false),
                         }));
  // SetItemIndex checks the index against the items present at that moment, so an ItemIndex
  // applied before Items would become -1.
  AddLibraryClass(ClassInfo<TComboBox>(
      "TComboBox", "TWinControl",
      {
          EnumProp<TComboBox, TComboBoxStyle>("Style", kComboBoxStyleNames, &TComboBox::Style,
                                              &TComboBox::SetStyle, csDropDown),
          StringsProp<TComboBox>("Items", &TComboBox::Items),
          IntProp<TComboBox>("ItemIndex", &TComboBox::ItemIndex, &TComboBox::SetItemIndex, -1),
          StrProp<TComboBox>("Text", &TComboBox::Text, &TComboBox::SetText, std::string()),
          EventProp<TComboBox>("OnChange", &TComboBox::OnChange, &TComboBox::SetOnChange),
      }));
  AddLibraryClass(ClassInfo<TCheckBox>(
      "TCheckBox", "TWinControl",
      {BoolProp<TCheckBox>("Checked", &TCheckBox::Checked, &TCheckBox::SetChecked, false)}));
  // WordWrap defaults to true here, matching the field and the constructor's SetWordWrap(true).
  AddLibraryClass(
      ClassInfo<TMemo>("TMemo", "TWinControl",
                       {
                           StringsProp<TMemo>("Lines", &TMemo::Lines),
                           BoolProp<TMemo>("ReadOnly", &TMemo::ReadOnly, &TMemo::SetReadOnly, false),
                           EnumProp<TMemo, TScrollStyle>("ScrollBars", kScrollStyleNames, &TMemo::ScrollBars,
                                                         &TMemo::SetScrollBars, ssNone),
                           BoolProp<TMemo>("WordWrap", &TMemo::WordWrap, &TMemo::SetWordWrap, true),
                       }));
}

}  // namespace vcl
