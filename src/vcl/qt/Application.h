// Private: Qt's application object, with the library's idle detection.
#pragma once

#include <QApplication>
#include <QTimer>

#include "vcl/Forms.h"
#include "vcl/qt/FrameExtents.h"
#include "vcl/qt/Guard.h"
#include "vcl/qt/Keys.h"

namespace vcl::qt {

// The application object of Qt, with the library's idle detection. Every event it delivers
// goes through Guard, so an exception that no inner Guard caught ends there too.
class Application : public QApplication {
 public:
  Application(int& Argc, char** Argv) : QApplication(Argc, Argv) {
    FIdleTimer.setSingleShot(true);
    FIdleTimer.setInterval(0);
    QObject::connect(&FIdleTimer, &QTimer::timeout, [] { Guard([] { vcl::Application->DoIdle(); }); });
  }
  // Frames of the usual kinds of window are asked for now, while the program builds its
  // windows, so that none of them waits for the window manager later.
  void AskForFramesAhead() { FFrames.AskAhead(); }
  // Every handled message re-arms the idle check; a zero timer fires once everything
  // pending has been handled, which is when the queue has become empty.
  void ArmIdle() {
    if (!FIdleTimer.isActive()) FIdleTimer.start();
  }
  bool notify(QObject* Receiver, QEvent* Event) override {
    if (Receiver != &FIdleTimer && FIdleWanted) ArmIdle();
    // No shortcut took this Alt key (a key press comes only then): refuse it, as a menu
    // without that access key would, instead of typing the letter.
    if (IsAltCommandIntoEditor(Receiver, Event)) {
      QApplication::beep();
      return true;
    }
    struct Depth {
      int& Count;
      explicit Depth(int& C) : Count(C) { ++Count; }
      ~Depth() { --Count; }
    } depth(FDispatching);
    bool handled = true;
    Guard([&] { handled = QApplication::notify(Receiver, Event); });
    return handled;
  }
  // True while an event is being handled (a paint, input, a timer, a queued call).
  bool Dispatching() const { return FDispatching > 0; }
  bool FIdleWanted = false;

 private:
  QTimer FIdleTimer;
  FrameExtents FFrames;
  int FDispatching = 0;
};

// The application object; null before TApplication::Initialize and after Shutdown.
Application* QtApplication();

}  // namespace vcl::qt
