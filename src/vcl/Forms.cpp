#include "vcl/Forms.h"

#include <malloc.h>

#include <QApplication>
#include <QCloseEvent>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "vcl/Assets.h"
#include "vcl/FormData.h"
#include "vcl/Menus.h"
#include "vcl/Registration.h"
#include "vcl/StdCtrls.h"
#include "vcl/qt/Bridge.h"
#include "vcl/qt/FrameExtents.h"
#include "vcl/qt/Keys.h"
#include "vcl/qt/QtConvert.h"

namespace vcl {

namespace qt {

// The top-level window of a form: the menu bar above the client area. Closing through the
// window system is handed to the form, which decides whether to hide.
class FormFrame : public QWidget {
 public:
  FormFrame(TForm* Form, QWidget* Client) : FForm(Form), FClient(Client) {
    Client->setParent(this);
    Client->show();
  }
  void Detach() { FForm = nullptr; }
  // The menu bar, made when a menu is first attached (most windows never have one).
  QMenuBar* MenuBar() {
    if (!FMenuBar) {
      FMenuBar = new QMenuBar(this);
      FMenuBar->setNativeMenuBar(false);
      FMenuBar->hide();
    }
    return FMenuBar;
  }
  void HideMenuBar() {
    if (FMenuBar) FMenuBar->hide();
  }
  // The frame the window system draws around the window (title bar and borders) that the
  // form's outer bounds count: as the window manager announces it for this kind of window
  // before the window is shown, and as Qt reports it once the window has been framed.
  QMargins Margins() {
    const int kind = Kind();
    if (kind != FMarginsKind) {
      FMargins = ExpectedMargins();
      FMarginsKind = kind;
    }
    return FMargins;
  }
  // Takes the frame Qt reports when its geometry of the window includes the real frame; false
  // between showing a framed window and the window manager framing it, when only the form's
  // own bounds are right. (The announced frame may be an estimate a few pixels off.)
  bool Settle() {
    const QMargins actual = ActualMargins();
    const bool whole = isMaximized() || isFullScreen();
    if (actual.isNull() && !whole && !ExpectedMargins().isNull()) return false;
    FMargins = actual;
    FMarginsKind = Kind();
    if (!actual.isNull() && !whole)  // for the next window of this kind
      if (FrameExtents* frames = FrameExtents::Instance()) frames->Remember(FMarginsKind, actual);
    return true;
  }
  int MenuHeight() const {
    return FMenuBar && FMenuBar->isVisibleTo(this) ? FMenuBar->sizeHint().height() : 0;
  }
  // Shows the window in the form's state, and from then on keeps it off the screen whenever
  // the form has hidden it.
  void ShowAs(TWindowState State) {
    switch (State) {
      case wsMaximized: showMaximized(); break;
      case wsMinimized: showMinimized(); break;
      case wsNormal: showNormal(); break;
    }
    if (!FWatchingWindow && windowHandle()) {
      windowHandle()->installEventFilter(this);
      FWatchingWindow = true;
    }
  }
  // A window that the window system exposes while hidden was mapped by the window manager
  // after the program withdrew it: without this it would stay as an empty frame.
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() == QEvent::Expose && Watched == windowHandle() && !isVisible() &&
        windowHandle()->isExposed())
      WithdrawWindow(this);
    return QWidget::eventFilter(Watched, Event);
  }
  // Places menu bar and client area for the current size.
  void Arrange(int ClientW, int ClientH) {
    const int m = MenuHeight();
    if (m > 0) FMenuBar->setGeometry(0, 0, std::max(ClientW, 0), m);
    FClient->setGeometry(0, m, std::max(ClientW, 0), std::max(ClientH, 0));
  }

 protected:
  void changeEvent(QEvent* Event) override {
    if (FForm && Event->type() == QEvent::ActivationChange) {
      // The window system's activation can arrive after the window has hidden again.
      Guard([&] { FForm->FrameActivationChanged(FForm->Active()); });
    }
    QWidget::changeEvent(Event);
  }
  void resizeEvent(QResizeEvent*) override {
    if (FForm) Guard([&] { FForm->FrameGeometryChanged(); });
  }
  void enterEvent(QEnterEvent*) override {
    if (FForm) Guard([&] { FForm->CMMouseEnter(); });
  }
  void leaveEvent(QEvent*) override {
    if (FForm) Guard([&] { FForm->CMMouseLeave(); });
  }
  void moveEvent(QMoveEvent*) override {
    if (FForm) Guard([&] { FForm->FrameGeometryChanged(); });
  }
  void closeEvent(QCloseEvent* Event) override {
    Event->ignore();
    if (FForm) Guard([&] { FForm->FrameCloseRequested(); });
  }
  void keyPressEvent(QKeyEvent* Event) override {
    const int k = Event->key();
    bool handled = false;
    if (FForm && (k == Qt::Key_Escape || k == Qt::Key_Return || k == Qt::Key_Enter))
      Guard([&] { handled = FForm->FrameKey(k == Qt::Key_Escape); });
    if (!handled) QWidget::keyPressEvent(Event);
  }

 private:
  QMargins ActualMargins() const {
    const QRect outer = frameGeometry(), inner = geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
  }
  int Kind() const { return FrameExtents::KindOf(this); }
  QMargins ExpectedMargins() {
    FrameExtents* frames = FrameExtents::Instance();
    return frames ? frames->Expected(this) : QMargins();
  }

  TForm* FForm;
  QWidget* FClient;
  QMenuBar* FMenuBar = nullptr;
  QMargins FMargins;
  int FMarginsKind = -1;  // the kind of window FMargins belongs to; -1 before the first use
  bool FWatchingWindow = false;
};

// The application object of Qt, with the library's idle detection and the last catch
// point of the message loop.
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
    try {
      return QApplication::notify(Receiver, Event);
    } catch (const std::exception& e) {
      vcl::HandleException(e);
    } catch (...) {
      vcl::HandleException(Exception("Unknown error"));
    }
    return true;
  }
  // True while an event is being handled (a paint, input, a timer, a queued call).
  bool Dispatching() const { return FDispatching > 0; }
  bool FIdleWanted = false;

 private:
  QTimer FIdleTimer;
  FrameExtents FFrames;
  int FDispatching = 0;
};

}  // namespace qt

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

// ---- TForm ------------------------------------------------------------------------------

TForm::TForm(TComponent* AOwner) : TWinControl(AOwner) {
  SetColor(clBtnFace);
  HandleNeeded();  // the client area, which the frame holds from the start
  FFrame = new qt::FormFrame(this, Widget());
  FFrame->hide();
  // A form is its own top-level window: hidden until shown.
  TControl::SetVisible(false);
  UpdateBounds(0, 0, 320, 240);
  Screen->AddForm(this);
}

TForm::~TForm() {
  SetDestroying();  // a form not on the heap: Notification below must find it going
  Screen->RemoveForm(this);
  if (Application->MainForm() == this) Application->SetMainForm(nullptr);
  // A menu that outlives the form keeps nothing of its menu bar.
  if (FMenu) {
    FMenu->AttachToMenuBar(nullptr);
    FMenu->RemoveFreeNotification(this);
    FMenu = nullptr;
  }
  // Components first (menus, popups, windows this form owns), then the children.
  DestroyComponents();
  DestroyChildren();
  FFrame->Detach();
  // Take the client widget out of the frame first: the base class deletes it.
  SetWidgetParent(nullptr);
  delete FFrame;
  FFrame = nullptr;
}

void TForm::LoadFromFormData(const std::string& AssetName) {
  ReadFormData(this, AssetText(AssetName), AssetName);
  for (const auto& [name, bind] : FPublishedFields)
    if (!bind(FindComponent(name)))
      throw EFormDataError(AssetName + ": the form data has no component " + name + " of the expected class");
  FormDataRead();
  if (FOnCreate) FOnCreate(this);
}

TPoint TForm::FrameExtra() const {
  const QMargins m = FFrame->Margins();
  return {m.left() + m.right(), m.top() + m.bottom() + FFrame->MenuHeight()};
}

int TForm::ClientWidth() const { return std::max(Width() - FrameExtra().X, 0); }
int TForm::ClientHeight() const { return std::max(Height() - FrameExtra().Y, 0); }

void TForm::SetClientWidth(int Value) { SetBounds(Left(), Top(), Value + FrameExtra().X, Height()); }
void TForm::SetClientHeight(int Value) { SetBounds(Left(), Top(), Width(), Value + FrameExtra().Y); }

void TForm::UpdateWidgetGeometry() {
  if (!FFrame || FApplyingGeometry) return;
  FApplyingGeometry = true;
  const QMargins m = FFrame->Margins();
  // Qt places a top-level window by its frame's corner and sizes it without the frame.
  FFrame->move(Left(), Top());
  FFrame->resize(std::max(Width() - m.left() - m.right(), 1), std::max(Height() - m.top() - m.bottom(), 1));
  FFrame->Arrange(ClientWidth(), ClientHeight());
  FApplyingGeometry = false;
}

void TForm::FrameGeometryChanged() {
  // Until the window manager has framed the window, Qt's geometry leaves the frame out and
  // our own bounds are the right ones.
  if (FApplyingGeometry || !FFrame->Settle()) return;
  const QRect outer = FFrame->frameGeometry();
  FApplyingGeometry = true;
  // The window as framed is the truth. Size limits are outer sizes counted with the announced
  // frame; a smaller real frame (metacity gives tool windows a title bar 2 pixels lower than
  // it announces) must not stretch the bounds past the window, or the client area would be
  // laid out taller than it is.
  UpdateBounds(outer.x(), outer.y(), outer.width(), outer.height(), false);
  FFrame->Arrange(ClientWidth(), ClientHeight());
  FApplyingGeometry = false;
  AlignControls();
}

void TForm::SetConstraints(const TSizeConstraints& Value) {
  TWinControl::SetConstraints(Value);
  const QMargins m = FFrame->Margins();
  const int decoW = m.left() + m.right(), decoH = m.top() + m.bottom();
  FFrame->setMinimumSize(std::max(Value.MinWidth - decoW, 0), std::max(Value.MinHeight - decoH, 0));
  FFrame->setMaximumSize(Value.MaxWidth > 0 ? Value.MaxWidth - decoW : QWIDGETSIZE_MAX,
                         Value.MaxHeight > 0 ? Value.MaxHeight - decoH : QWIDGETSIZE_MAX);
}

void TForm::SetMenu(TMainMenu* Value) {
  if (Value == FMenu) return;
  if (FMenu) {
    FMenu->AttachToMenuBar(nullptr);
    FMenu->RemoveFreeNotification(this);
  }
  FMenu = Value;
  if (FMenu) {
    FMenu->AttachToMenuBar(FFrame->MenuBar());
    FMenu->FreeNotification(this);
  }
  if (FMenu)
    FFrame->MenuBar()->show();
  else
    FFrame->HideMenuBar();
  // The menu bar takes its height from the client area; the outer size stays.
  FFrame->Arrange(ClientWidth(), ClientHeight());
  AlignControls();
}

// The menu is going away (its own class already gone): the form forgets it and shows no
// menu bar from now on; the items take their entries off the bar as they go.
void TForm::Notification(TComponent* AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  if (Operation != opRemove || AComponent != FMenu) return;
  FMenu = nullptr;
  FFrame->HideMenuBar();
  FFrame->Arrange(ClientWidth(), ClientHeight());
  if (!ComponentState().Contains(csDestroying)) AlignControls();
}

void TForm::SetWindowState(TWindowState Value) {
  FWindowState = Value;
  if (Visible()) FFrame->ShowAs(Value);
}

void TForm::SetFormStyle(TFormStyle Value) {
  FFormStyle = Value;
  ApplyWindowFlags();
}

void TForm::SetBorderStyle(TFormBorderStyle Value) {
  FBorderStyle = Value;
  ApplyWindowFlags();
}

void TForm::ApplyWindowFlags() {
  Qt::WindowFlags flags = Qt::Window;
  if (FBorderStyle == bsToolWindow || FBorderStyle == bsSizeToolWin) flags = Qt::Tool;
  if (FBorderStyle == bsNone) flags |= Qt::FramelessWindowHint;
  if (FFormStyle == fsStayOnTop) flags |= Qt::WindowStaysOnTopHint;
  const bool visible = FFrame->isVisible();
  FFrame->setWindowFlags(flags);
  if (visible) FFrame->show();
}

void TForm::CaptionChanged() { FFrame->setWindowTitle(qt::ToQ(Caption())); }

void TForm::PlaceOnFirstShow() {
  if (FShownOnce) return;
  FShownOnce = true;
  auto centreOn = [this](int X, int Y, int W, int H) {
    SetBounds(X + (W - Width()) / 2, Y + (H - Height()) / 2, Width(), Height());
  };
  TForm* main = Application->MainForm();
  if (FPosition == poMainFormCenter && main && main != this)
    centreOn(main->Left(), main->Top(), main->Width(), main->Height());
  else if (FPosition == poScreenCenter || (FPosition == poMainFormCenter && (!main || main == this))) {
    const TRect area = Screen->WorkAreaRect();
    centreOn(area.Left, area.Top, area.Width(), area.Height());
  }
  if (FPosition != poDefault) UpdateWidgetGeometry();
}

void TForm::VisibleChanged() {
  if (!FFrame) return;
  if (Visible()) {
    PlaceOnFirstShow();
    UpdateWidgetGeometry();
    CreateWidgets();  // the controls shown with the window get their widgets now
    KeepAboveTheMainWindowOnly();
    FFrame->ShowAs(FWindowState);
  } else {
    FFrame->hide();
    // Not every window system reports the deactivation of a window that hides.
    FrameActivationChanged(false);
  }
}

void TForm::KeepAboveTheMainWindowOnly() {
  // A tool window without a window to belong to is made transient for the whole program by
  // the toolkit, and window managers then keep it above every window of the program: a
  // window the user opens later could never come in front of it. It belongs to the main
  // window instead, and stays above that one only.
  TForm* main = Application->MainForm();
  if (!(FFrame->windowFlags() & Qt::Tool) || !main || main == this || !main->FFrame->windowHandle()) return;
  FFrame->winId();  // the native window, so that it is told before it is shown
  if (QWindow* own = FFrame->windowHandle(); own && own->transientParent() != main->FFrame->windowHandle())
    own->setTransientParent(main->FFrame->windowHandle());
}

void TForm::Show() {
  SetVisible(true);
  BringToFront();
}

void TForm::BringToFront() {
  FFrame->raise();
  FFrame->activateWindow();
}

// A hidden window is never the active one, whatever the window system last said.
bool TForm::Active() const { return FFrame->isVisible() && FFrame->isActiveWindow(); }

void TForm::SetActiveControl(TWinControl* Control) {
  if (Control) Control->SetFocus();
}

void TForm::Close() {
  const bool isMain = Application->MainForm() == this;
  TCloseAction action = isMain ? caFree : caHide;
  DoClose(action);
  switch (action) {
    case caNone: break;
    case caHide: Hide(); break;
    case caMinimize: FFrame->showMinimized(); break;
    case caFree:
      // The main window ends the program and is freed with it; another window is freed
      // once the event that closed it has returned.
      Hide();
      if (isMain)
        Application->Terminate();
      else
        Release();
      break;
  }
}

void TForm::AddPublishedField(std::string Name, std::function<bool(TComponent*)> Bind) {
  FPublishedFields.emplace_back(std::move(Name), std::move(Bind));
}

void TForm::Release() {
  const TRef<TForm> form = this;
  QMetaObject::invokeMethod(qApp, [form] { delete form.Get(); }, Qt::QueuedConnection);
}

void TForm::DoClose(TCloseAction& Action) {
  if (FOnClose) FOnClose(this, Action);
}

void TForm::FrameCloseRequested() { Close(); }

void TForm::FrameActivationChanged(bool IsActive) {
  if (IsActive == FActiveReported) return;
  FActiveReported = IsActive;
  ActivationChanged(IsActive);
  if (IsActive && FOnActivate) FOnActivate(this);
  if (!IsActive && FOnDeactivate) FOnDeactivate(this);
}

bool TForm::FrameKey(bool Escape) {
  // Search this form's controls for a visible, enabled default or cancel button.
  std::function<TButton*(TWinControl*)> find = [&](TWinControl* W) -> TButton* {
    for (int i = 0; i < W->ControlCount(); ++i) {
      TControl* c = W->Controls(i);
      if (!c->Visible() || !c->Enabled()) continue;
      if (auto* b = dynamic_cast<TButton*>(c); b && (Escape ? b->Cancel() : b->Default())) return b;
      if (auto* w = dynamic_cast<TWinControl*>(c))
        if (TButton* b = find(w)) return b;
    }
    return nullptr;
  };
  if (TButton* b = find(this)) {
    b->Click();
    return true;
  }
  return false;
}

void TForm::FitClientToControls() {
  TRect box;
  bool any = false;
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (!c->Visible()) continue;
    const TRect r = c->BoundsRect();
    box = any ? TRect{std::min(box.Left, r.Left), std::min(box.Top, r.Top),
                      std::max(box.Right, r.Right), std::max(box.Bottom, r.Bottom)}
              : r;
    any = true;
  }
  if (!any) return;
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (c->Visible()) c->SetBounds(c->Left() - box.Left, c->Top() - box.Top, c->Width(), c->Height());
  }
  const TPoint extra = FrameExtra();
  SetBounds(Left(), Top(), box.Width() + extra.X, box.Height() + extra.Y);
  for (int i = 0; i < ControlCount(); ++i) Controls(i)->UpdateAnchorRules();
}

std::vector<TComponent*> TForm::ChildComponents(const TComponent* Root) const {
  std::vector<TComponent*> r;
  if (Root == this)
    for (int i = 0; i < ComponentCount(); ++i) {
      TComponent* c = Components(i);
      if (!dynamic_cast<TControl*>(c) && !c->HasParentComponent()) r.push_back(c);
    }
  for (TComponent* c : TWinControl::ChildComponents(Root)) r.push_back(c);
  return r;
}

// ---- TApplication -----------------------------------------------------------------------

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

void TApplication::DoIdle() {
  // A message box's own loop is no idle time of the program: start-up work that waits for
  // the first idle must not run beneath a box shown before the main window.
  if (!FOnIdle || FMessageBoxes > 0) return;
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

int TApplication::MessageBox(const std::string& Text, const std::string& Caption,
                             TMessageBoxFlags Flags) {
  // Every way through here is a message box, an installed responder included: while one is
  // open no idle is raised (a count that survives an exception), and idle is armed again
  // when it closes.
  struct Counted {
    TApplication& App;
    explicit Counted(TApplication& A) : App(A) { ++App.FMessageBoxes; }
    ~Counted() {
      if (--App.FMessageBoxes == 0 && App.FOnIdle && gQtApp) gQtApp->ArmIdle();
    }
  } open(*this);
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
  const int answer = box.exec();
  for (auto& b : buttons)
    if (b.first == answer) return b.second;
  // Closed through the window system: the cancel answer where there is one.
  return Flags.Buttons == mbOK ? mrOk : (Flags.Buttons == mbYesNo ? mrNo : mrCancel);
}

bool DisplayAvailable(std::string& Why) {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (platform && *platform && std::string(platform).rfind("xcb", 0) != 0 &&
      std::string(platform).rfind("wayland", 0) != 0)
    return true;
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if ((display && *display) || (wayland && *wayland)) return true;
  Why = "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
  return false;
}

std::string PreferX11OnWayland() {
  auto set = [](const char* Name) {
    const char* v = std::getenv(Name);
    return v && *v;
  };
  if (set("QT_QPA_PLATFORM") || !set("WAYLAND_DISPLAY")) return {};
  if (set("DISPLAY")) {
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    return "on this Wayland session the windows go through X11 (Xwayland), so that popups can stand "
           "beside their circles: Wayland lets no program place its own windows";
  }
  return "Wayland without X11: the desktop, not the program, places the popups, so they may not stand "
         "beside their circles";
}

// ---- TScreen ----------------------------------------------------------------------------

int TScreen::Width() const {
  QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->geometry().width() : 0;
}

int TScreen::Height() const {
  QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->geometry().height() : 0;
}

TRect TScreen::WorkAreaRect() const {
  QScreen* s = QGuiApplication::primaryScreen();
  if (!s) return {};
  const QRect a = s->availableGeometry();
  return {a.left(), a.top(), a.left() + a.width(), a.top() + a.height()};
}

int TScreen::PixelsPerInch() const {
  QScreen* s = QGuiApplication::primaryScreen();
  return s ? static_cast<int>(std::lround(s->logicalDotsPerInch())) : 96;
}

TForm* TScreen::ActiveForm() const {
  for (TForm* f : FForms)
    if (f->Active()) return f;
  return nullptr;
}

void TScreen::RemoveForm(TForm* Form) {
  FForms.erase(std::remove(FForms.begin(), FForms.end(), Form), FForms.end());
}

// ---- Published properties ---------------------------------------------------------------

void RegisterFormClasses() {
  AddLibraryClass(ClassInfo<TForm>(
      "TForm", "TWinControl",
      {
          BoolProp<TForm>("Visible", &TForm::Visible, &TForm::SetVisible, false),
          ControlColorProperty(clBtnFace),
          // Derived from the outer size: read, never written.
          NotStored(IntProp<TForm>("ClientWidth", &TForm::ClientWidth, &TForm::SetClientWidth, std::nullopt)),
          NotStored(
              IntProp<TForm>("ClientHeight", &TForm::ClientHeight, &TForm::SetClientHeight, std::nullopt)),
          RefProp<TForm, TMainMenu>("Menu", "TMainMenu", &TForm::Menu, &TForm::SetMenu),
          EnumProp<TForm, TWindowState>("WindowState", kWindowStateNames, &TForm::WindowState,
                                        &TForm::SetWindowState, wsNormal),
          EnumProp<TForm, TFormStyle>("FormStyle", kFormStyleNames, &TForm::FormStyle, &TForm::SetFormStyle,
                                      fsNormal),
          EnumProp<TForm, TFormBorderStyle>("BorderStyle", kBorderStyleNames, &TForm::BorderStyle,
                                            &TForm::SetBorderStyle, bsSizeable),
          EnumProp<TForm, TPosition>("Position", kPositionNames, &TForm::Position, &TForm::SetPosition,
                                     poDesigned),
          BoolProp<TForm>("AutoScroll", &TForm::AutoScroll, &TForm::SetAutoScroll, true),
          EventProp<TForm>("OnCreate", &TForm::OnCreate, &TForm::SetOnCreate),
          EventProp<TForm>("OnActivate", &TForm::OnActivate, &TForm::SetOnActivate),
          EventProp<TForm>("OnDeactivate", &TForm::OnDeactivate, &TForm::SetOnDeactivate),
      },
      false));
}

}  // namespace vcl
