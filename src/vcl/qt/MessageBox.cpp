// Message boxes, shown by Qt unless a responder answers them.
#include <QClipboard>
#include <QGuiApplication>
#include <QMessageBox>
#include <QShortcut>
#include <algorithm>
#include <utility>
#include <vector>

#include "vcl/qt/Application.h"
#include "vcl/qt/QtConvert.h"

namespace vcl {

int TApplication::MessageBox(const std::string& Text, const std::string& Caption,
                             TMessageBoxFlags Flags) {
  // Every way through here is a message box, an installed responder included.
  const TModalScope open(*this);
  if (FResponder) return FResponder(TMessageBoxCall{Text, Caption, Flags});
  QMessageBox box;
  box.setWindowTitle(qt::ToQ(Caption));
  box.setText(qt::ToQ(Text));
  switch (Flags.Icon) {
    case miNone: box.setIcon(QMessageBox::NoIcon); break;
    case miError: box.setIcon(QMessageBox::Critical); break;
    case miWarning: box.setIcon(QMessageBox::Warning); break;
    case miInformation: box.setIcon(QMessageBox::Information); break;
    case miQuestion: box.setIcon(QMessageBox::Question); break;
  }
  std::vector<std::pair<QMessageBox::StandardButton, int>> buttons;
  switch (Flags.Buttons) {
    case mbOK: buttons = {{QMessageBox::Ok, mrOk}}; break;
    case mbOKCancel: buttons = {{QMessageBox::Ok, mrOk}, {QMessageBox::Cancel, mrCancel}}; break;
    case mbRetryCancel: buttons = {{QMessageBox::Retry, mrRetry}, {QMessageBox::Cancel, mrCancel}}; break;
    case mbYesNo: buttons = {{QMessageBox::Yes, mrYes}, {QMessageBox::No, mrNo}}; break;
    case mbYesNoCancel:
      buttons = {{QMessageBox::Yes, mrYes}, {QMessageBox::No, mrNo}, {QMessageBox::Cancel, mrCancel}};
      break;
  }
  QMessageBox::StandardButtons set;
  for (auto& b : buttons) set |= b.first;
  box.setStandardButtons(set);
  const std::size_t def = static_cast<std::size_t>(std::clamp(Flags.DefaultButton, 1, static_cast<int>(buttons.size())));
  box.setDefaultButton(buttons[def - 1].first);
  if (Flags.TopMost) box.setWindowFlag(Qt::WindowStaysOnTopHint);
  // The words of a box can be taken along (into a mail to technical support, say): they can
  // be selected, and Ctrl+C copies the caption and the whole text.
  box.setTextInteractionFlags(Qt::TextSelectableByMouse);
  const QShortcut copy(QKeySequence::Copy, &box, [&box] {
    QGuiApplication::clipboard()->setText(box.windowTitle() + "\n\n" + box.text() + "\n");
  });
  const int answer = box.exec();
  for (auto& b : buttons)
    if (b.first == answer) return b.second;
  // Closed through the window system: the cancel answer where there is one.
  return Flags.Buttons == mbOK ? mrOk : (Flags.Buttons == mbYesNo ? mrNo : mrCancel);
}

}  // namespace vcl
