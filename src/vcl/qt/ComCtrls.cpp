/*
 * Keeps a rich edit's document and settings in fields, and pushes them to its text widget whenever
 * one exists: each setter stores its value and applies it only if the widget is there, and
 * WidgetCreated replays them all. The widget's text is rebuilt from FDocument by ShowDocument,
 * while PlainText reads FDocument alone. The status bar paints its panels left to right itself.
 * Both classes publish properties with defaults that match their constructors.
 */
#include "vcl/ComCtrls.h"

#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include "vcl/Registration.h"
#include "vcl/qt/QtConvert.h"

namespace vcl {

// ---- TRichEdit --------------------------------------------------------------------------

TRichEdit::TRichEdit(TComponent* AOwner) : TWinControl(AOwner) { UpdateBounds(0, 0, 185, 89); }

QWidget* TRichEdit::CreateWidget() { return new QTextEdit(); }

// Replays every stored setting, so setters called before the widget existed still take effect;
// typed or pasted text stays plain.
void TRichEdit::WidgetCreated() {
  auto* e = static_cast<QTextEdit*>(Widget());
  e->setAcceptRichText(false);
  e->setReadOnly(FReadOnly);
  SetScrollBars(FScrollBars);
  SetWordWrap(FWordWrap);
  if (Color() != clWindow) ApplyColor();  // the widget's own base is the window colour
  ShowDocument();
}

void TRichEdit::LoadDocument(const TRichDocument& Document) {
  FDocument = Document;
  ShowDocument();
}

// Clears and rebuilds the widget's text from FDocument, or does nothing without a widget. Each
// paragraph after the first opens a new block, so N paragraphs give N blocks with no trailing
// empty one. Every run takes the document's font name, but its own size, weight and colour.
void TRichEdit::ShowDocument() {
  auto* e = static_cast<QTextEdit*>(Widget());
  if (!e) return;
  QTextDocument* doc = e->document();
  doc->clear();
  QTextCursor cursor(doc);
  QTextBlockFormat block;
  block.setAlignment(Qt::AlignLeft);
  bool first = true;
  for (const TRichParagraph& p : FDocument.Paragraphs) {
    if (!first) cursor.insertBlock(block);
    first = false;
    cursor.setBlockFormat(block);
    for (const TTextRun& r : p.Runs) {
      QTextCharFormat f;
      f.setFontFamilies({qt::ToQ(FDocument.FontName)});
      f.setFontPointSize(r.Size);
      f.setFontWeight(r.Bold ? QFont::Bold : QFont::Normal);
      f.setForeground(qt::ToQColor(r.Color));
      cursor.insertText(qt::ToQ(r.Text), f);
    }
  }
  e->moveCursor(QTextCursor::Start);  // the view opens at the top of the document
}

// Joins paragraphs with '\n': runs "ab" and "c", then "d", give "abc\nd"; no paragraphs give "".
std::string TRichEdit::PlainText() const {
  std::string text;
  for (std::size_t i = 0; i < FDocument.Paragraphs.size(); ++i) {
    if (i > 0) text += '\n';
    for (const TTextRun& r : FDocument.Paragraphs[i].Runs) text += r.Text;
  }
  return text;
}

void TRichEdit::SetReadOnly(bool Value) {
  FReadOnly = Value;
  if (auto* e = static_cast<QTextEdit*>(Widget())) e->setReadOnly(Value);
}

void TRichEdit::SetScrollBars(TScrollStyle Value) {
  FScrollBars = Value;
  auto* e = static_cast<QTextEdit*>(Widget());
  if (!e) return;
  // ssBoth turns both bars on, ssNone both off; a bar is always on or always off, never shown only
  // when needed.
  const bool v = Value == ssVertical || Value == ssBoth, h = Value == ssHorizontal || Value == ssBoth;
  e->setVerticalScrollBarPolicy(v ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  e->setHorizontalScrollBarPolicy(h ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void TRichEdit::SetWordWrap(bool Value) {
  FWordWrap = Value;
  if (auto* e = static_cast<QTextEdit*>(Widget()))
    e->setLineWrapMode(Value ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
}

void TRichEdit::ColorChanged() {
  TWinControl::ColorChanged();
  ApplyColor();
}

// Only the Base role, the text background, takes Color.
void TRichEdit::ApplyColor() {
  QWidget* e = Widget();
  if (!e) return;
  QPalette p = e->palette();
  p.setColor(QPalette::Base, qt::ToQColor(Color()));
  e->setPalette(p);
}

// ---- TStatusBar -------------------------------------------------------------------------

TStatusBar::TStatusBar(TComponent* AOwner) : TCustomControl(AOwner) {
  SetColor(clBtnFace);
  UpdateBounds(0, 0, 185, 19);
  SetAlign(alBottom);
}

void TStatusBar::SetPanels(const std::vector<TStatusPanel>& Value) {
  FPanels = Value;
  Invalidate();
}

// Each panel spans its Width except the last, which runs to the bar's right edge. For example,
// widths 100, 50 and 80 in a 300-wide bar cover 0–100, 100–150 and 150–300.
void TStatusBar::Paint() {
  TCanvas& c = *Canvas();
  c.Brush()->SetColor(Color());
  c.FillRect(ClientRect());
  c.Font()->Assign(*Font());
  int x = 0;
  for (std::size_t i = 0; i < FPanels.size(); ++i) {
    const TStatusPanel& p = FPanels[i];
    const int right = i + 1 == FPanels.size() ? Width() : x + p.Width;
    if (p.Bevel) {
      c.Brush()->SetColor(clBtnShadow);
      c.FillRect({x, 1, right - 2, 2});
    }
    // A clear brush draws the text without filling behind it; solid is restored for the next
    // panel's bevel fill.
    c.Brush()->SetStyle(bsClear);
    // Centred vertically, e.g. height 19 and text height 13 puts the text at y=3.
    c.TextOut(x + 2, (Height() - c.TextHeight(p.Text)) / 2, p.Text);
    c.Brush()->SetStyle(bsSolid);
    x = right;
  }
}

// ---- Published properties ---------------------------------------------------------------

VCL_REGISTER_CLASS(TRichEdit, TWinControl, {
    BoolProp<TRichEdit>("ReadOnly", &TRichEdit::ReadOnly, &TRichEdit::SetReadOnly, false),
    EnumProp<TRichEdit, TScrollStyle>("ScrollBars", kScrollStyleNames, &TRichEdit::ScrollBars,
                                      &TRichEdit::SetScrollBars, ssNone),
    BoolProp<TRichEdit>("WordWrap", &TRichEdit::WordWrap, &TRichEdit::SetWordWrap, true),
});

// The defaults here match what the constructor sets: clBtnFace and alBottom.
VCL_REGISTER_CLASS(TStatusBar, TCustomControl, {
    ControlColorProperty(clBtnFace),
    EnumProp<TControl, TAlign>("Align", kAlignNames, &TControl::Align, &TControl::SetAlign, alBottom),
});

}  // namespace vcl
