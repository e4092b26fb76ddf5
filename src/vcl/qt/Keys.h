// Private: key rules that hold for every window of the program, applied where Qt delivers
// a key press.
#pragma once

#include <QEvent>
#include <QObject>

namespace vcl::qt {

// A letter, digit or sign typed with Alt (without Ctrl) is a command, never text. Where no
// shortcut took it (a window without a menu bar, an access key nobody has), it must not
// reach a text editor as a character. True for such a key press on an editor.
bool IsAltCommandIntoEditor(QObject* Receiver, QEvent* Event);

}  // namespace vcl::qt
