// Private: the top-level window that holds a form's client area and menu bar.
#pragma once

#include <QCloseEvent>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QWidget>
#include <QWindow>
#include <algorithm>

#include "vcl/Forms.h"
#include "vcl/qt/FrameExtents.h"
#include "vcl/qt/Guard.h"

namespace vcl::qt {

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
    // One printable character without Ctrl or Alt (those are commands and shortcuts).
    const QString text = Event->text();
    if (FForm && !handled && text.size() == 1 && text.at(0).unicode() > ' ' && text.at(0).unicode() < 0x7F &&
        !(Event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
      Guard([&] { handled = FForm->FrameCharacter(static_cast<char>(text.at(0).unicode())); });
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

}  // namespace vcl::qt
