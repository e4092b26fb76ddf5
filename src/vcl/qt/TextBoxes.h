// Private: the Qt text boxes behind the library's memo.
#pragma once

#include <QPlainTextEdit>

namespace vcl::qt {

// A plain text box that shows only whole lines: the rows below the last line that fits
// stay empty instead of showing the top half of the next one. It scrolls by whole lines,
// so this holds at every scroll position.
class WholeLinesTextEdit : public QPlainTextEdit {
 public:
  WholeLinesTextEdit();

 protected:
  void resizeEvent(QResizeEvent* Event) override;
  void changeEvent(QEvent* Event) override;

 private:
  void FitWholeLines();
  int FCut = -1;  // the rows left empty at the bottom; -1 before the first fit
};

}  // namespace vcl::qt
