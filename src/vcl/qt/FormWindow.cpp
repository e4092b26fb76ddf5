// A form's window: its frame, placement, menu bar, title, window flags, showing and hiding,
// activation.
#include <QApplication>
#include <algorithm>

#include "vcl/Menus.h"
#include "vcl/qt/FormFrame.h"
#include "vcl/qt/QtConvert.h"

namespace vcl {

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

TPoint TForm::FrameExtra() const {
  const QMargins m = FFrame->Margins();
  return {m.left() + m.right(), m.top() + m.bottom() + FFrame->MenuHeight()};
}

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

void TForm::BringToFront() {
  FFrame->raise();
  FFrame->activateWindow();
}

// A hidden window is never the active one, whatever the window system last said.
bool TForm::Active() const { return FFrame->isVisible() && FFrame->isActiveWindow(); }

void TForm::Minimize() { FFrame->showMinimized(); }

void TForm::Release() {
  const TRef<TForm> form = this;
  QMetaObject::invokeMethod(qApp, [form] { delete form.Get(); }, Qt::QueuedConnection);
}

}  // namespace vcl
