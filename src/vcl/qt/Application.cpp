// TApplication on Qt: the toolkit's start and end, the message loop, idle time and the
// default error report.
#include "vcl/qt/Application.h"

#include <malloc.h>

#include <algorithm>
#include <cstdlib>

#include "vcl/qt/QtConvert.h"

namespace vcl {

namespace {

int gArgc = 1;
char gArgv0[] = "Settings";
char* gArgv[] = {gArgv0, nullptr};
qt::Application* gQtApp = nullptr;

}  // namespace

// Never destroyed by the C++ runtime: Qt's own globals are gone by then. The program ends
// with Application->Shutdown(), which frees the forms and the toolkit in the right order.
TScreen* Screen = new TScreen;
TApplication* Application = new TApplication;

qt::Application* qt::QtApplication() { return gQtApp; }

TApplication::TApplication() : TComponent(nullptr) {}

TApplication::~TApplication() { Shutdown(); }

void TApplication::Shutdown() {
  DeliverErrorReports();
  DestroyComponents();
  FMainForm = nullptr;
  SetExceptionHandler({});
  delete gQtApp;
  gQtApp = nullptr;
}

void TApplication::Initialize() {
  if (gQtApp) return;
  // Window surfaces are megabytes and come and go (a window's is freed once it is on
  // screen): a fixed threshold keeps them in their own mappings, which go back to the
  // system when freed, instead of letting glibc raise the threshold and keep them on the heap.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
  gQtApp = new qt::Application(gArgc, gArgv);
  QApplication::setQuitOnLastWindowClosed(false);
  qt::InstallFontSubstitutes();
  gQtApp->AskForFramesAhead();
  SetScreenPixelsPerInch(Screen->PixelsPerInch());
  SetExceptionHandler([this](const std::exception& E) { HandleException(E); });
  gQtApp->FIdleWanted = static_cast<bool>(FOnIdle);
}

void TApplication::InitializeWithoutDisplay() {
  if (!gQtApp) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The toolkit's notes about the desktop session (no runtime directory, ...) mean
    // nothing to a program without windows; rules a user sets still win.
    setenv("QT_LOGGING_RULES", "default.warning=false", 0);
  }
  Initialize();
}

void TApplication::Run() {
  if (!gQtApp) Initialize();
  FTerminated = false;
  if (!FMainForm) {  // nothing could end a loop without a window
    DeliverErrorReports();
    return;
  }
  FMainForm->Show();
  if (FTerminated) return;
  FLoopRunning = true;
  QApplication::exec();
  FLoopRunning = false;
}

void TApplication::Terminate() {
  FTerminated = true;
  // Ends the loop at once. (QApplication::quit asks every window to close first, and a form
  // that only hides when closed would refuse, leaving the program running without a window.)
  // Outside the loop there is nothing to end, and Qt would keep the request for the next
  // loop it enters, such as a message box's.
  if (FLoopRunning) QCoreApplication::exit(0);
}

void TApplication::ProcessMessages() { QApplication::processEvents(QEventLoop::AllEvents); }

void TApplication::SetOnIdle(const TIdleEvent& Value) {
  FOnIdle = Value;
  if (gQtApp) {
    gQtApp->FIdleWanted = static_cast<bool>(Value);
    if (Value) gQtApp->ArmIdle();
  }
}

TApplication::TModalScope::TModalScope(TApplication& App) : FApp(App) { ++FApp.FModalPrompts; }

TApplication::TModalScope::~TModalScope() {
  if (--FApp.FModalPrompts == 0 && FApp.FOnIdle && gQtApp) gQtApp->ArmIdle();
}

void TApplication::DoIdle() {
  // A message box's or a prompt's own loop is no idle time of the program: start-up work that
  // waits for the first idle must not run beneath a box shown before the main window.
  if (!FOnIdle || FModalPrompts > 0) return;
  bool done = true;
  FOnIdle(this, done);
  if (!done && gQtApp) gQtApp->ArmIdle();
}

// Inside an event (a paint, mouse input, a timer) the report waits until that event has
// returned: a modal box must not run its loop beneath a paint or between a press and its
// release. A failure repeated before its report is shown, or while it is on screen, makes
// no further box.
void TApplication::HandleException(const std::exception& E) {
  const std::string text = E.what();
  if (!gQtApp || !gQtApp->Dispatching()) {
    MessageBox(text, FTitle, {mbOK, miError});
    return;
  }
  const bool showing = FDeliveringReports && text == FReportShowing;
  if (showing || std::find(FPendingReports.begin(), FPendingReports.end(), text) != FPendingReports.end()) return;
  FPendingReports.push_back(text);
  if (FReportsScheduled) return;
  FReportsScheduled = true;
  QMetaObject::invokeMethod(gQtApp, [] { Application->DeliverErrorReports(); }, Qt::QueuedConnection);
}

void TApplication::DeliverErrorReports() {
  if (FDeliveringReports) return;  // the loop below is running further up the stack
  FDeliveringReports = true;
  struct Done {
    TApplication& App;
    ~Done() {
      App.FReportShowing.clear();
      App.FDeliveringReports = false;
      App.FReportsScheduled = false;
    }
  } done{*this};
  while (!FPendingReports.empty()) {
    FReportShowing = FPendingReports.front();
    FPendingReports.erase(FPendingReports.begin());
    MessageBox(FReportShowing, FTitle, {mbOK, miError});
  }
}

}  // namespace vcl
