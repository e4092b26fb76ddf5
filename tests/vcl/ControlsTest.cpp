/*
 * Tests how controls paint, take mouse input, resize, align, anchor, inherit colour and font, die
 * and report errors. Most tests use FormFixture, which builds a form holding a borderless green
 * panel and deletes the form afterwards. Painting checks read the panel's surface through
 * PaintedSurface and compare pixels. Input tests show the form, drive the mouse through the
 * testkit helpers and record handler calls in a shared log through TProbe. Parameterised suites
 * run one test body over a table of rows.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "PixelCheck.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"
#include "vcl/SysUtils.h"
#include "vcl/Testing.h"

using namespace vcl;
using namespace vcl::testkit;

namespace {

// A graphic control that paints one colour and keeps a copy of what lay beneath it.
class TProbe : public TGraphicControl {
 public:
  TProbe(TComponent* Owner, TColor Color) : TGraphicControl(Owner), FColor(Color) {}
  TBitmap Beneath;
  std::vector<std::string>* Log = nullptr;

 protected:
  // The snapshot is taken before the fill, so Beneath holds what the parent and earlier siblings
  // drew under the probe. Swapping the two steps would capture the probe's own colour.
  void Paint() override {
    Beneath.SetSize(Width(), Height());
    Beneath.Canvas()->CopyRect({0, 0, Width(), Height()}, *Canvas(), {0, 0, Width(), Height()});
    Canvas()->Brush()->SetColor(FColor);
    Canvas()->FillRect({0, 0, Width(), Height()});
  }
  // Each input override logs and then calls the base, so the On* handlers still fire.
  void Click() override {
    if (Log) Log->push_back(Name() + ".Click");
    TGraphicControl::Click();
  }
  void MouseDown(TMouseButton B, TShiftState S, int X, int Y) override {
    if (Log) Log->push_back(Name() + ".Down " + std::to_string(X) + "," + std::to_string(Y));
    TGraphicControl::MouseDown(B, S, X, Y);
  }
  void MouseUp(TMouseButton B, TShiftState S, int X, int Y) override {
    if (Log) Log->push_back(Name() + ".Up");
    TGraphicControl::MouseUp(B, S, X, Y);
  }
  void DblClick() override {
    if (Log) Log->push_back(Name() + ".DblClick");
    TGraphicControl::DblClick();
  }
  // Enter and Leave only log; the base is not called.
  void CMMouseEnter() override {
    if (Log) Log->push_back(Name() + ".Enter");
  }
  void CMMouseLeave() override {
    if (Log) Log->push_back(Name() + ".Leave");
  }

 private:
  TColor FColor;
};

// A form at the screen's top left with a plain panel filling part of it.
struct FormFixture : ::testing::Test {
  // Members are initialised before the constructor body, so Form exists when the panel is created
  // with it as owner.
  TForm* Form = new TForm(Application);
  TPanel* Panel = new TPanel(Form);
  FormFixture() {
    Form->SetBounds(0, 0, 400, 300);
    Panel->SetParent(Form);
    Panel->SetBounds(10, 10, 200, 100);
    Panel->SetBevelOuter(bvNone);
    Panel->SetColor(clGreen);
  }
  // Deleting the form frees the panel and every probe, all owned by it, before ParkMouse runs.
  ~FormFixture() override {
    delete Form;
    ParkMouse();
  }
  // A probe is owned by the form but parented on the panel, so its bounds are panel coordinates.
  // Bounds is Left, Top, Right, Bottom: {10, 10, 50, 40} becomes a 40 x 30 control at (10, 10).
  TProbe* Probe(const std::string& Name, TRect Bounds, TColor Color) {
    auto* p = new TProbe(Form, Color);
    p->SetName(Name);
    p->SetParent(Panel);
    p->SetBounds(Bounds.Left, Bounds.Top, Bounds.Width(), Bounds.Height());
    return p;
  }
};

// B is created later, so it paints over A where they overlap.
TEST_F(FormFixture, GraphicChildrenPaintInChildOrderOverTheParentAndSeeWhatLiesBeneath) {
  TProbe* a = Probe("A", {10, 10, 50, 40}, clRed);
  TProbe* b = Probe("B", {30, 20, 70, 60}, clBlue);
  const TBitmap surface = PaintedSurface(Panel);
  EXPECT_TRUE(pixelcheck::Matches(
      surface,
      [](int x, int y) {
        if (x >= 30 && x < 70 && y >= 20 && y < 60) return clBlue;
        if (x >= 10 && x < 50 && y >= 10 && y < 40) return clRed;
        return clGreen;
      },
      "ChildOrder"));
  // A saw only the panel; B saw the panel and the part of A it covers.
  EXPECT_EQ(a->Beneath.Canvas()->Pixel(0, 0), clGreen);
  // B's (0,0) is panel (30,20), inside A's area (10..50, 10..40), so it is red. B's (39,39) is
  // panel (69,59), outside A, so it is green.
  EXPECT_EQ(b->Beneath.Canvas()->Pixel(0, 0), clRed);
  EXPECT_EQ(b->Beneath.Canvas()->Pixel(39, 39), clGreen);

  a->BringToFront();
  const TBitmap after = PaintedSurface(Panel);
  // Bits is row-major, index y * Width + x. Panel (35,25) lies in both probes, and after
  // BringToFront A paints last, so the pixel is red.
  EXPECT_EQ(PixelToColor(after.Bits()[25 * after.Width() + 35]), clRed);
}

// Enter fires once on entry. Moving from A straight onto B gives A.Leave and then B.Enter, and
// moving onto bare panel gives B.Leave.
TEST_F(FormFixture, MouseEnterAndLeaveReachGraphicControlsFromRealMouseMoves) {
  std::vector<std::string> log;
  TProbe* a = Probe("A", {10, 10, 50, 40}, clRed);
  TProbe* b = Probe("B", {100, 10, 140, 40}, clBlue);
  a->Log = b->Log = &log;
  ShowAndWait(Form);
  MoveMouse(Panel, 5, 5);
  MoveMouse(a, 3, 3);
  MoveMouse(a, 6, 6);  // moving inside does not enter again
  MoveMouse(b, 3, 3);
  MoveMouse(Panel, 80, 80);
  EXPECT_EQ(log, (std::vector<std::string>{"A.Enter", "A.Leave", "B.Enter", "B.Leave"}));
}

// The coordinates given to ClickMouse arrive unchanged in MouseDown, so they are the probe's own.
// The click is raised before MouseUp runs. Only the last three entries are checked, since hover
// entries may come first.
TEST_F(FormFixture, ClickGoesToTheGraphicControlUnderTheMouseWithItsOwnCoordinates) {
  std::vector<std::string> log;
  TProbe* a = Probe("A", {10, 10, 50, 40}, clRed);
  a->Log = &log;
  int clicks = 0;
  // Adds 1 only when the sender is the probe.
  a->SetOnClick(TNotifyEvent([&](TObject* Sender) { clicks += Sender == a; }));
  ShowAndWait(Form);
  ClickMouse(a, 4, 7);
  EXPECT_EQ(clicks, 1);
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log[log.size() - 3], "A.Down 4,7");
  EXPECT_EQ(log[log.size() - 2], "A.Click");
  EXPECT_EQ(log[log.size() - 1], "A.Up");
}

// A double click is one click and one double click, on a graphic child, on a windowed
// control's own surface and on a native control (whose presses each click, as a push
// button's do).
struct DoubleClickCase {
  // Target picks the kind of control; Clicks is how many clicks the double click must raise.
  const char* Target;
  int Clicks;
};

void PrintTo(const DoubleClickCase& C, std::ostream* Os) { *Os << C.Target; }

class DoubleClick : public FormFixture, public ::testing::WithParamInterface<DoubleClickCase> {};

// A native button clicks on each press, giving 2. The graphic child and the panel surface click
// only for the first press.
TEST_P(DoubleClick, RaisesOnDblClickOnceAndClicksOnlyForTheFirstPress) {
  TControl* target = nullptr;
  const std::string which = GetParam().Target;
  if (which == "graphic") {
    target = Probe("A", {10, 10, 50, 40}, clRed);
  } else if (which == "surface") {
    target = Panel;
  } else {
    auto* button = new TButton(Form);
    button->SetParent(Panel);
    button->SetBounds(60, 10, 75, 25);
    target = button;
  }
  int clicks = 0, doubles = 0;
  target->SetOnClick(TNotifyEvent([&](TObject*) { ++clicks; }));
  target->SetOnDblClick(TNotifyEvent([&](TObject*) { ++doubles; }));
  ShowAndWait(Form);
  DoubleClickMouse(target, 5, 5);
  EXPECT_EQ(doubles, 1);
  EXPECT_EQ(clicks, GetParam().Clicks);
  // The next single click clicks again.
  ClickMouse(target, 5, 5);
  EXPECT_EQ(clicks, GetParam().Clicks + 1);
  EXPECT_EQ(doubles, 1);
}

INSTANTIATE_TEST_SUITE_P(Controls, DoubleClick,
                         ::testing::Values(DoubleClickCase{"graphic", 1}, DoubleClickCase{"surface", 1},
                                           DoubleClickCase{"native", 2}),
                         [](const auto& Info) { return std::string(Info.param.Target); });

// The second press carries ssDouble and its release raises no click, so the sequence is down,
// click, up, double click, down, up. Hover entries are removed before the comparison.
TEST_F(FormFixture, TheSecondPressOfADoubleClickIsMarkedAndItsReleaseDoesNotClick) {
  std::vector<std::string> log;
  TProbe* a = Probe("A", {10, 10, 50, 40}, clRed);
  a->Log = &log;
  std::vector<bool> doublePresses;
  a->SetOnMouseDown(TMouseEvent([&](TObject*, TMouseButton, TShiftState Shift, int, int) {
    doublePresses.push_back(Shift.Contains(ssDouble));
  }));
  ShowAndWait(Form);
  DoubleClickMouse(a, 4, 7);
  std::erase_if(log, [](const std::string& L) { return L == "A.Enter" || L == "A.Leave"; });
  EXPECT_EQ(log, (std::vector<std::string>{"A.Down 4,7", "A.Click", "A.Up", "A.DblClick", "A.Down 4,7", "A.Up"}));
  EXPECT_EQ(doublePresses, (std::vector<bool>{false, true}));
}

// OnCanResize sees every new size first and may change or refuse it; OnConstrainedResize
// then adjusts the limits the size obeys.
struct ResizeCase {
  // Setup installs handlers before the resize to 300 x 200 at (10, 20). Expected is Left, Top,
  // Right, Bottom.
  const char* Name;
  std::function<void(TControl*)> Setup;
  TRect Expected;
};

void PrintTo(const ResizeCase& C, std::ostream* Os) { *Os << C.Name; }

class Resizing : public ::testing::TestWithParam<ResizeCase> {};

TEST_P(Resizing, HandlersDecideTheNewSize) {
  TGraphicControl control(nullptr);
  control.SetBounds(0, 0, 100, 50);
  GetParam().Setup(&control);
  control.SetBounds(10, 20, 300, 200);
  EXPECT_EQ(control.BoundsRect(), GetParam().Expected);
}

// Refusing keeps 100 x 50 at the new place. The changed size is 150 x (200 / 2). A maximum width
// of 250 is lowered to 200 and a maximum height of 120 is set, giving 200 x 120. The width of 5
// asked for by CanResize is raised to the minimum of 40, so limits apply after OnCanResize
// answers.
INSTANTIATE_TEST_SUITE_P(
    Controls, Resizing,
    ::testing::Values(
        ResizeCase{"NoHandlers", [](TControl*) {}, {10, 20, 310, 220}},
        ResizeCase{"CanResizeRefusesAndTheControlOnlyMoves",
                   [](TControl* C) {
                     C->SetOnCanResize(TCanResizeEvent([](TObject*, int&, int&, bool& Resize) { Resize = false; }));
                   },
                   {10, 20, 110, 70}},
        ResizeCase{"CanResizeChangesTheSize",
                   [](TControl* C) {
                     C->SetOnCanResize(TCanResizeEvent([](TObject*, int& W, int& H, bool&) { W = 150, H = H / 2; }));
                   },
                   {10, 20, 160, 120}},
        ResizeCase{"ConstrainedResizeLowersTheMaximum",
                   [](TControl* C) {
                     C->SetConstraints({0, 0, 250, 0});
                     C->SetOnConstrainedResize(TConstrainedResizeEvent(
                         [](TObject*, int&, int&, int& MaxW, int& MaxH) { MaxW -= 50, MaxH = 120; }));
                   },
                   {10, 20, 210, 140}},
        ResizeCase{"ConstrainedResizeLimitsWhatCanResizeAsks",
                   [](TControl* C) {
                     C->SetOnCanResize(TCanResizeEvent([](TObject*, int& W, int&, bool&) { W = 5; }));
                     C->SetOnConstrainedResize(
                         TConstrainedResizeEvent([](TObject*, int& MinW, int&, int&, int&) { MinW = 40; }));
                   },
                   {10, 20, 50, 220}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// alClient offers the panel's 200 x 100 client area, and the handler caps the width at 120.
TEST_F(FormFixture, AligningAChildAsksItsOnCanResize) {
  auto* child = new TPanel(Form);
  child->SetParent(Panel);
  child->SetBounds(0, 0, 30, 30);
  child->SetOnCanResize(TCanResizeEvent([](TObject*, int& W, int&, bool&) { W = std::min(W, 120); }));
  child->SetAlign(alClient);
  EXPECT_EQ(child->BoundsRect(), (TRect{0, 0, 120, 100}));
}

// A graphic control whose paint runs a given action first.
class TPaintAction : public TGraphicControl {
 public:
  using TGraphicControl::TGraphicControl;
  // When set, OnPaint replaces all drawing; when empty, nothing is drawn.
  std::function<void()> OnPaint;

 protected:
  void Paint() override {
    if (OnPaint) OnPaint();
  }
};

// Handlers may free other children while the parent walks its children: the walk goes on
// with the children that are left and never touches a freed one.
TEST_F(FormFixture, APaintThatFreesALaterSiblingOrItselfEndsTheWalkSafely) {
  auto* a = new TPaintAction(Form);
  a->SetParent(Panel);
  a->SetBounds(0, 0, 10, 10);
  TProbe* b = Probe("B", {20, 0, 40, 20}, clRed);
  TProbe* c = Probe("C", {50, 0, 70, 20}, clBlue);
  // On the first walk, A frees B. C must still paint and the panel must keep two children. The
  // handler is replaced before the next paint, so the dangling b is never touched again.
  a->OnPaint = [&] { delete b; };
  const TBitmap surface = PaintedSurface(Panel);
  EXPECT_EQ(Panel->ControlCount(), 2);
  EXPECT_EQ(PixelToColor(surface.Bits()[5 * surface.Width() + 25]), clGreen);  // B is gone
  EXPECT_EQ(PixelToColor(surface.Bits()[5 * surface.Width() + 55]), clBlue);   // C painted
  // This time A frees itself mid-walk, leaving only C.
  a->OnPaint = [&] { delete a; };
  PaintedSurface(Panel);
  EXPECT_EQ(Panel->ControlCount(), 1);
  EXPECT_EQ(Panel->Controls(0), c);
}

// Moving from A onto B fires A's OnMouseLeave, which frees B. The same move must not then deliver
// anything to B; rb confirms it was freed.
TEST_F(FormFixture, ALeaveHandlerThatFreesTheControlTheMouseMovesOntoIsSafe) {
  auto shape = [&](int Left) {
    auto* s = new TShape(Form);
    s->SetParent(Panel);
    s->SetBounds(Left, 0, 20, 20);
    return s;
  };
  TShape* a = shape(0);
  TShape* b = shape(20);
  TRef<TShape> rb = b;
  a->SetOnMouseLeave(TNotifyEvent([&](TObject*) { delete b; }));
  ShowAndWait(Form);
  MoveMouse(a, 5, 5);
  MoveMouse(b, 5, 5);
  EXPECT_EQ(rb.Get(), nullptr);
  EXPECT_EQ(Panel->ControlCount(), 1);
}

// A failing paint is reported in a real message box after the paint has returned, and
// the failures of one burst make one box.
TEST_F(FormFixture, AnErrorInAPaintIsReportedOnceAfterThePaint) {
  TMessageBoxCloser closer;
  auto* bad = new TPaintAction(Form);
  bad->SetParent(Panel);
  bad->SetBounds(0, 0, 10, 10);
  bool failing = false;
  int failures = 0;
  // Painting succeeds until failing is set, so the form shows without error.
  bad->OnPaint = [&] {
    if (!failing) return;
    ++failures;
    throw EInvalidOperation("the paint failed");
  };
  ShowAndWait(Form);
  failing = true;
  // Each repaint throws, yet no box may appear while a paint is running.
  for (int i = 0; i < 3; ++i) {
    Panel->Repaint();
    EXPECT_TRUE(closer.Texts().empty()) << "a box ran inside paint " << i;
  }
  failing = false;
  EXPECT_EQ(failures, 3);
  // The test waits for a box, then runs several more event rounds so that any extra box would show
  // up. All three failures must make a single box.
  ASSERT_TRUE(WaitFor([&] { return !closer.Texts().empty(); }));
  for (int i = 0; i < 5; ++i) ProcessEvents();
  EXPECT_EQ(closer.Texts(), std::vector<std::string>{"the paint failed"});
}

// The EConvertError thrown in OnClick is shown in a box captioned with the application title and
// an error icon. The program keeps running, so the second click raises a second box.
TEST_F(FormFixture, AnExceptionInAHandlerIsReportedAndTheProgramGoesOn) {
  TMessageBoxRecorder boxes;
  auto* button = new TButton(Form);
  button->SetParent(Form);
  button->SetBounds(250, 10, 75, 25);
  int clicks = 0;
  button->SetOnClick(TNotifyEvent([&](TObject*) {
    ++clicks;
    StrToInt("$xyz");
  }));
  ShowAndWait(Form);
  ClickMouse(button, 5, 5);
  ClickMouse(button, 5, 5);
  EXPECT_EQ(clicks, 2);
  ASSERT_EQ(boxes.Calls().size(), 2u);
  EXPECT_EQ(boxes.Calls()[0].Text, "'$xyz' is not a valid integer value");
  EXPECT_EQ(boxes.Calls()[0].Caption, Application->Title());
  EXPECT_EQ(boxes.Calls()[0].Flags.Icon, miError);
}

struct AnchorCase {
  const char* Name;
  TAnchors Anchors;
  TRect Expected;  // as Left, Top, Right, Bottom after the parent grows to 300 x 150
};

void PrintTo(const AnchorCase& C, std::ostream* Os) { *Os << C.Name; }

class Anchoring : public FormFixture, public ::testing::WithParamInterface<AnchorCase> {};

// The child starts at (10,10), 50 x 20, inside the 200 x 100 panel, which then grows by 100 x 50.
TEST_P(Anchoring, ChildFollowsTheEdgesItIsAnchoredTo) {
  auto* child = new TPanel(Form);
  child->SetParent(Panel);
  child->SetBounds(10, 10, 50, 20);
  child->SetAnchors(GetParam().Anchors);
  Panel->SetBounds(10, 10, 300, 150);
  EXPECT_EQ(child->BoundsRect(), GetParam().Expected);
  // Shrinking back must restore the exact first place, with no drift from rounding.
  Panel->SetBounds(10, 10, 200, 100);  // back to the first size: back to the first place
  EXPECT_EQ(child->BoundsRect(), (TRect{10, 10, 60, 30}));
}

// A right anchor keeps the 140-pixel right margin, so the right edge becomes 160. A bottom anchor
// keeps the 70-pixel bottom margin, so the bottom becomes 80. With no anchors, the vertical centre
// scales too: 20 * 150 / 100 = 30, so the top is 20.
INSTANTIATE_TEST_SUITE_P(
    Controls, Anchoring,
    ::testing::Values(AnchorCase{"LeftTop", {akLeft, akTop}, {10, 10, 60, 30}},
                      AnchorCase{"LeftRightStretches", {akLeft, akTop, akRight}, {10, 10, 160, 30}},
                      AnchorCase{"AllFourStretch", {akLeft, akTop, akRight, akBottom}, {10, 10, 160, 80}},
                      AnchorCase{"RightBottomMoves", {akRight, akBottom}, {110, 60, 160, 80}},
                      // Bottom only: the centre keeps its fraction of the width, (35 * 300 / 200) = 52.5 -> 53.
                      AnchorCase{"BottomOnlyKeepsCentreFraction", {akBottom}, {28, 60, 78, 80}},
                      AnchorCase{"NoneScalesBothCentres", {}, {28, 20, 78, 40}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// The top panel takes 30 rows at the full panel width, and the client panel takes the remaining
// 70. Widening the parent re-aligns both.
TEST_F(FormFixture, AlignTopAndClientShareTheClientArea) {
  auto* top = new TPanel(Form);
  top->SetParent(Panel);
  top->SetHeight(30);
  top->SetAlign(alTop);
  auto* rest = new TPanel(Form);
  rest->SetParent(Panel);
  rest->SetAlign(alClient);
  EXPECT_EQ(top->BoundsRect(), (TRect{0, 0, 200, 30}));
  EXPECT_EQ(rest->BoundsRect(), (TRect{0, 30, 200, 100}));
  Panel->SetWidth(250);
  EXPECT_EQ(top->Width(), 250);
  EXPECT_EQ(rest->BoundsRect(), (TRect{0, 30, 250, 100}));
}

// ParentColor tracks the parent until SetColor clears it. SetParentColor(true) adopts the parent's
// current colour. Changing any font property, here the style, clears ParentFont and keeps the
// height already taken (-16).
TEST_F(FormFixture, ParentColorAndFontFollowTheParentUntilSetOwnValues) {
  auto* label = new TLabel(Form);
  label->SetParent(Panel);
  EXPECT_TRUE(label->ParentColor());
  EXPECT_EQ(label->Color(), clGreen);
  Panel->SetColor(clYellow);
  EXPECT_EQ(label->Color(), clYellow);
  label->SetColor(clRed);
  EXPECT_FALSE(label->ParentColor());
  Panel->SetColor(clBlue);
  EXPECT_EQ(label->Color(), clRed);
  label->SetParentColor(true);
  EXPECT_EQ(label->Color(), clBlue);

  Panel->Font()->SetHeight(-16);
  EXPECT_EQ(label->Font()->Height(), -16);
  label->Font()->SetStyle({fsBold});
  EXPECT_FALSE(label->ParentFont());
  Panel->Font()->SetHeight(-20);
  EXPECT_EQ(label->Font()->Height(), -16);
}

TEST_F(FormFixture, DestroyingAParentDestroysItsChildrenAndTheyLeaveTheirOwner) {
  Probe("A", {0, 0, 5, 5}, clRed);
  const int before = Form->ComponentCount();
  // The probe is parented on the panel, so it dies with it. Both leave the form's component list,
  // so the count drops by 2 and "A" is no longer found. Panel is cleared to drop the dangling
  // pointer.
  delete Panel;
  Panel = nullptr;
  EXPECT_EQ(Form->ComponentCount(), before - 2);
  EXPECT_EQ(Form->FindComponent("A"), nullptr);
}

// A panel whose destructor resizes its first child, so that the child's handler runs while
// the panel is being destroyed.
class TShrinkingPanel : public TPanel {
 public:
  using TPanel::TPanel;
  // Resizes the first child while the panel is being destroyed, so the child's OnResize runs
  // inside this destructor.
  ~TShrinkingPanel() override {
    if (ControlCount() > 0) Controls(0)->SetWidth(1);
  }
};

struct DestroyCase {
  const char* Name;
  std::function<void(FormFixture&, TPanel* Box)> Destroy;
};

void PrintTo(const DestroyCase& C, std::ostream* Os) { *Os << C.Name; }

class Destroying : public FormFixture, public ::testing::WithParamInterface<DestroyCase> {};

// For each way the box can die, the child's OnResize must run during the box's destructor. It must
// already see csDestroying on the box and a null ref. The child is created first, so the owner
// frees the box while the child is still alive.
TEST_P(Destroying, AComponentIsMarkedBeforeItsDestructorsRunItsChildrensHandlers) {
  auto* child = new TPanel(Form);  // created first: the owner frees the box before it
  auto* box = new TShrinkingPanel(Form);
  box->SetParent(Panel);
  child->SetParent(box);
  child->SetBounds(0, 0, 20, 20);
  const TComponent* raw = box;
  const TRef<TPanel> ref = box;
  bool ran = false, marked = false, cleared = false;
  child->SetOnResize(TNotifyEvent([&](TObject*) {
    ran = true;
    marked = raw->ComponentState().Contains(csDestroying);
    cleared = ref.Get() == nullptr;
  }));
  GetParam().Destroy(*this, box);
  EXPECT_TRUE(ran);
  EXPECT_TRUE(marked);
  EXPECT_TRUE(cleared);
}

INSTANTIATE_TEST_SUITE_P(
    Controls, Destroying,
    ::testing::Values(DestroyCase{"ByItsOwner",
                                  [](FormFixture& F, TPanel*) {
                                    F.Form->DestroyComponents();
                                    F.Panel = nullptr;
                                  }},
                      DestroyCase{"WithItsParent",
                                  [](FormFixture& F, TPanel*) {
                                    delete F.Panel;
                                    F.Panel = nullptr;
                                  }},
                      DestroyCase{"Directly", [](FormFixture&, TPanel* Box) { delete Box; }}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// Perform calls WndProc at once and returns M.Result. A message the receiver ignores leaves Result
// at 0.
TEST(Messages, PerformDeliversSynchronouslyToWndProc) {
  struct TReceiver : TGraphicControl {
    using TGraphicControl::TGraphicControl;
    void WndProc(TMessage& M) override {
      if (M.Msg == WM_USER + 162) M.Result = M.WParam + 1;
    }
  } receiver(nullptr);
  EXPECT_EQ(receiver.Perform(WM_USER + 162, 41, 0), 42);
  EXPECT_EQ(receiver.Perform(WM_USER, 41, 0), 0);
}

}  // namespace
