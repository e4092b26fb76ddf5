// The operating-system services that Qt provides: the cursor position and the timers of
// hidden message windows.
#include <QCursor>
#include <QObject>
#include <QTimerEvent>
#include <map>

#include "vcl/Platform.h"
#include "vcl/qt/Guard.h"

namespace vcl {

namespace {
// One flag for the whole process, set by SetRefuseTimers; while it is true SetTimer starts nothing
// and returns false.
bool& RefuseTimers() {
  static bool refuse = false;
  return refuse;
}
}  // namespace

TPoint GetCursorPos() {
  const QPoint p = QCursor::pos();
  return {p.x(), p.y()};
}

namespace qt {

class MessageWindowObject : public QObject {
 public:
  explicit MessageWindowObject(TMessageWindow* Owner) : FOwner(Owner) {}
  std::map<unsigned, int> Timers;  // library timer id -> Qt timer id

 protected:
  // Finds the library id whose Qt id fired and sends WM_TIMER with that id as WParam to the
  // owner's method, inside Guard.
  void timerEvent(QTimerEvent* Event) override {
    for (const auto& [id, qtId] : Timers)
      if (qtId == Event->timerId()) {
        TMessage m{WM_TIMER, static_cast<std::intptr_t>(id), 0, 0};
        Guard([&] { FOwner->FMethod(m); });
        return;
      }
  }

 private:
  TMessageWindow* FOwner;
};

}  // namespace qt

TMessageWindow::TMessageWindow(TWndMethod Method)
    : FMethod(std::move(Method)), FObject(std::make_unique<qt::MessageWindowObject>(this)) {}

TMessageWindow::~TMessageWindow() {
  // Stops every Qt timer still running, so none fires for an owner that is gone.
  for (const auto& [id, qtId] : FObject->Timers) FObject->killTimer(qtId);
}

bool TMessageWindow::SetTimer(unsigned Id, unsigned IntervalMs) {
  // Stopping first means setting an Id again restarts its interval, and a refused or failed start
  // leaves none running; Qt returns 0 on failure.
  KillTimer(Id);
  if (RefuseTimers()) return false;
  const int qtId = FObject->startTimer(static_cast<int>(IntervalMs), Qt::PreciseTimer);
  if (qtId == 0) return false;
  FObject->Timers[Id] = qtId;
  return true;
}

void TMessageWindow::KillTimer(unsigned Id) {
  auto it = FObject->Timers.find(Id);
  if (it == FObject->Timers.end()) return;
  FObject->killTimer(it->second);
  FObject->Timers.erase(it);
}

bool TMessageWindow::TimerActive(unsigned Id) const { return FObject->Timers.count(Id) != 0; }

std::intptr_t TMessageWindow::Perform(unsigned Msg, std::intptr_t WParam, std::intptr_t LParam) {
  TMessage m{Msg, WParam, LParam, 0};
  // The window method runs at once, outside Guard, and its Result is returned.
  FMethod(m);
  return m.Result;
}

void TMessageWindow::SetRefuseTimers(bool Value) { RefuseTimers() = Value; }

}  // namespace vcl
