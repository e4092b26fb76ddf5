#include "vcl/qt/TextBoxes.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QTextDocument>
#include <cmath>

namespace vcl::qt {

WholeLinesTextEdit::WholeLinesTextEdit() {
  // The rows left empty below the last line are the box's own colour, as the text's are.
  setBackgroundRole(QPalette::Base);
  setAutoFillBackground(true);
  FitWholeLines();
}

void WholeLinesTextEdit::resizeEvent(QResizeEvent* Event) {
  FitWholeLines();
  QPlainTextEdit::resizeEvent(Event);
}

void WholeLinesTextEdit::changeEvent(QEvent* Event) {
  QPlainTextEdit::changeEvent(Event);  // takes the new font into the document first
  if (Event->type() == QEvent::FontChange) FitWholeLines();
}

void WholeLinesTextEdit::FitWholeLines() {
  // Every line is as high as the font's line spacing (the text has one font), and the first
  // starts one document margin below the top of the viewport.
  const double line = QFontMetricsF(document()->defaultFont()).lineSpacing();
  const double room = contentsRect().height() - document()->documentMargin();
  if (line <= 0 || room <= line) {
    if (FCut != 0) setViewportMargins(0, 0, 0, 0);
    FCut = 0;
    return;
  }
  const int cut = static_cast<int>(room - std::ceil(std::floor(room / line) * line));
  if (cut == FCut) return;
  FCut = cut;
  setViewportMargins(0, 0, 0, cut);
}

}  // namespace vcl::qt
