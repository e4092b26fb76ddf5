// The file-name prompt, shown by Qt unless a responder answers it.
#include <QFileDialog>

#include "vcl/Forms.h"
#include "vcl/qt/QtConvert.h"

namespace vcl {

std::optional<std::string> TApplication::PromptForSaveFileName(const std::string& Caption, const std::string& FileName,
                                                               const std::string& Filter) {
  const TModalScope open(*this);  // as for a message box: no idle event beneath the prompt
  if (FFileNameResponder) return FFileNameResponder(TFileNameCall{Caption, FileName, Filter});
  // Qt's own dialog: the same on every desktop, and the program asks about replacing itself.
  const QString chosen = QFileDialog::getSaveFileName(nullptr, qt::ToQ(Caption), qt::ToQ(FileName), qt::ToQ(Filter),
                                                      nullptr,
                                                      QFileDialog::DontConfirmOverwrite | QFileDialog::DontUseNativeDialog);
  if (chosen.isEmpty()) return std::nullopt;
  return chosen.toStdString();
}

}  // namespace vcl
