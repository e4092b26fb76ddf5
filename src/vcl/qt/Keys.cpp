#include "vcl/qt/Keys.h"

#include <QAbstractSpinBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace vcl::qt {

bool IsAltCommandIntoEditor(QObject* Receiver, QEvent* Event) {
  if (Event->type() != QEvent::KeyPress) return false;
  const auto* key = static_cast<QKeyEvent*>(Event);
  const Qt::KeyboardModifiers mods = key->modifiers();
  // AltGr, which types the third letter of a key on many layouts, never arrives as Alt
  // alone; Ctrl+Alt is left to whatever binds it.
  if (!(mods & Qt::AltModifier) || (mods & (Qt::ControlModifier | Qt::MetaModifier))) return false;
  const QString text = key->text();
  if (text.isEmpty() || !text.at(0).isPrint()) return false;
  return qobject_cast<QLineEdit*>(Receiver) || qobject_cast<QTextEdit*>(Receiver) ||
         qobject_cast<QPlainTextEdit*>(Receiver) || qobject_cast<QAbstractSpinBox*>(Receiver);
}

}  // namespace vcl::qt
