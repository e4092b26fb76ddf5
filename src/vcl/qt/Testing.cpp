#include "vcl/Testing.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace vcl::testkit {

// The Qt side of controls and menu items, which only the class library and its test
// helpers reach.
struct TAccess {
  // Input goes to the widget, which a control makes when first needed.
  static QWidget* Widget(TWinControl* Control) {
    Control->HandleNeeded();
    return Control->Widget();
  }
  static QAction* Action(TMenuItem* Item) { return Item->Action(); }
};

namespace {

// The widget that receives input at the control's client point, and that point in the
// widget's coordinates.
QWidget* InputWidget(TControl* Control, int X, int Y, QPoint& Out) {
  if (auto* w = dynamic_cast<TWinControl*>(Control)) {
    Out = QPoint(X, Y);
    return TAccess::Widget(w);
  }
  TWinControl* parent = Control->Parent();
  if (!parent) throw EInvalidOperation("The control has no parent window to receive input");
  Out = QPoint(X + Control->Left(), Y + Control->Top());
  return TAccess::Widget(parent);
}

QWindow* WindowOf(QWidget* W, QPoint& Pos) {
  QWidget* top = W->window();
  Pos = W->mapTo(top, Pos);
  if (!top->windowHandle()) throw EInvalidOperation("The control's window is not on the screen");
  return top->windowHandle();
}

Qt::MouseButton ToQt(TMouseButton B) {
  return B == mbRight ? Qt::RightButton : B == mbMiddle ? Qt::MiddleButton : Qt::LeftButton;
}

// Moves the simulated mouse to X, Y of Control: the window that takes the input and the
// point in it. The cursor position that controls ask for follows the simulated mouse.
QWindow* MouseTo(TControl* Control, int X, int Y, QPoint& Point) {
  QWidget* w = InputWidget(Control, X, Y, Point);
  QWindow* window = WindowOf(w, Point);
  QCursor::setPos(window->mapToGlobal(Point));
  QTest::mouseMove(window, Point);
  return window;
}

}  // namespace

void MoveMouse(TControl* Control, int X, int Y) {
  QPoint p;
  MouseTo(Control, X, Y, p);
  ProcessEvents();
}

void ParkMouse() {
  QCursor::setPos(-10000, -10000);
  for (QWindow* w : QGuiApplication::topLevelWindows())
    if (w->isVisible()) QTest::mouseMove(w, QPoint(-5000, -5000));
  ProcessEvents();
}

void ClickMouse(TControl* Control, int X, int Y, TMouseButton Button) {
  QPoint p;
  QTest::mouseClick(MouseTo(Control, X, Y, p), ToQt(Button), Qt::NoModifier, p);
  ProcessEvents();
}

void DoubleClickMouse(TControl* Control, int X, int Y) {
  QPoint p;
  QTest::mouseDClick(MouseTo(Control, X, Y, p), Qt::LeftButton, Qt::NoModifier, p);
  ProcessEvents();
}

void TypeText(TWinControl* Control, const std::string& Text) {
  QTest::keyClicks(TAccess::Widget(Control), QString::fromStdString(Text));
  ProcessEvents();
}

void PressKey(TWinControl* Control, TKey Key) {
  const Qt::Key k = Key == TKey::Escape   ? Qt::Key_Escape
                    : Key == TKey::Return ? Qt::Key_Return
                    : Key == TKey::Tab    ? Qt::Key_Tab
                                          : Qt::Key_Backspace;
  QTest::keyClick(TAccess::Widget(Control), k);
  ProcessEvents();
}

void PressWithAlt(TWinControl* Control, char Key) {
  QTest::keyClick(TAccess::Widget(Control), Key, Qt::AltModifier);
  ProcessEvents();
}

void PickItem(TComboBox* Box, int Index) {
  auto* combo = static_cast<QComboBox*>(TAccess::Widget(Box));
  combo->setCurrentIndex(Index);
  emit combo->activated(Index);  // what a pick in the drop-down list delivers
  ProcessEvents();
}

void ChooseMenuItem(TMenuItem* Item) {
  TAccess::Action(Item)->trigger();
  ProcessEvents();
}

bool MenuItemShowsCheck(TMenuItem* Item) { return TAccess::Action(Item)->isChecked(); }

void ProcessEvents() { QApplication::processEvents(QEventLoop::AllEvents); }

bool WaitFor(const std::function<bool()>& Condition, int TimeoutMs) {
  return QTest::qWaitFor([&] { return Condition(); }, TimeoutMs);
}

void ShowAndWait(TForm* Form) {
  Form->Show();
  QWidget* top = TAccess::Widget(Form)->window();
  if (!QTest::qWaitForWindowExposed(top, 2000)) ADD_FAILURE() << "window was not exposed";
  ProcessEvents();
}

TBitmap PaintedSurface(TWinControl* Control) {
  Control->PaintSurface();
  return *Control->Surface();
}

void ActivateFromWindowSystem(TForm* Form) {
  // Deprecated since Qt 6.5, and still the only public call that hands the activation to a
  // hidden window: asking the window itself (activateWindow) is ignored while it is hidden,
  // so the late activation this stands for could not be made at all.
  QT_WARNING_PUSH
  QT_WARNING_DISABLE_DEPRECATED
  QApplication::setActiveWindow(TAccess::Widget(Form)->window());
  QT_WARNING_POP
  ProcessEvents();
}

void AnswerMessageBoxWhenShown() {
  auto* poll = new QTimer(qApp);
  QObject::connect(poll, &QTimer::timeout, poll, [poll] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      box->reject();
      poll->deleteLater();
    }
  });
  poll->start(10);
}

TMessageBoxRecorder::TMessageBoxRecorder(int Answer) : FAnswer(Answer) {
  Application->SetMessageBoxResponder([this](const TMessageBoxCall& Call) {
    FCalls.push_back(Call);
    return FAnswer;
  });
}

TMessageBoxRecorder::~TMessageBoxRecorder() {
  // Reports of this test's failures are answered here, not by a real box later.
  Application->DeliverErrorReports();
  Application->SetMessageBoxResponder({});
}

struct TMessageBoxCloser::TPoll {
  QTimer Timer;
};

TMessageBoxCloser::TMessageBoxCloser() : FPoll(std::make_unique<TPoll>()) {
  QObject::connect(&FPoll->Timer, &QTimer::timeout, [this] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      FTexts.push_back(box->text().toStdString());
      box->reject();
    }
  });
  FPoll->Timer.start(10);
}

TMessageBoxCloser::~TMessageBoxCloser() = default;

}  // namespace vcl::testkit
