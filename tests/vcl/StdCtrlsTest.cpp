#include <gtest/gtest.h>

#include "PixelCheck.h"
#include "vcl/ComCtrls.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"
#include "vcl/Testing.h"

using namespace vcl;
using namespace vcl::testkit;

namespace {

struct ControlsOnAForm : ::testing::Test {
  TForm* Form = new TForm(Application);
  ControlsOnAForm() { Form->SetBounds(0, 0, 400, 300); }
  ~ControlsOnAForm() override { delete Form; }
  template <class T>
  T* Add(TRect R) {
    auto* c = new T(Form);
    c->SetParent(Form);
    c->SetBounds(R.Left, R.Top, R.Width(), R.Height());
    return c;
  }
};

TEST_F(ControlsOnAForm, ComboBoxChangesOnUserPicksAndEditsButNotOnItemIndexFromCode) {
  auto* box = Add<TComboBox>({84, 29, 153, 50});
  box->Items()->SetStrings({"None", "IRQ2", "IRQ3", "IRQ4"});
  std::vector<int> seen;
  box->SetOnChange(TNotifyEvent([&](TObject*) { seen.push_back(box->ItemIndex()); }));
  EXPECT_EQ(box->ItemIndex(), -1);

  box->SetItemIndex(2);
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(box->Text(), "IRQ3");

  ShowAndWait(Form);
  PickItem(box, 3);
  box->SetText("");
  TypeText(box, "IRQ2");
  TypeText(box, "x");
  EXPECT_EQ(seen, (std::vector<int>{3, -1, -1, -1, 1, -1}));
}

// A box made a plain list and editable again reports typing once per change, as before.
TEST_F(ControlsOnAForm, ComboBoxKeepsItsChangeEventAcrossStyleChanges) {
  auto* box = Add<TComboBox>({84, 29, 153, 50});
  int changes = 0;
  box->SetOnChange(TNotifyEvent([&](TObject*) { ++changes; }));
  ShowAndWait(Form);
  box->SetStyle(csDropDownList);
  box->SetStyle(csDropDown);
  box->SetStyle(csDropDown);
  TypeText(box, "ab");
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(box->Text(), "ab");
}

TEST_F(ControlsOnAForm, ALetterWithAltIsACommandAndNeverTypedIntoAnEdit) {
  // This form has no menu bar, so no access key takes the letters: they must not become text.
  auto* edit = Add<TEdit>(Bounds(8, 8, 120, 21));
  edit->SetText("200");
  ShowAndWait(Form);
  edit->SetFocus();
  for (char k : {'h', 'f', 'H', '2', '+'}) PressWithAlt(edit, k);
  TypeText(edit, "8");  // plain keys still type
  EXPECT_EQ(edit->Text(), "2008");
}

TEST_F(ControlsOnAForm, CheckBoxClicksWheneverCheckedChanges) {
  auto* box = Add<TCheckBox>({8, 32, 105, 49});
  box->SetCaption("S/E CH0");
  std::vector<bool> seen;
  box->SetOnClick(TNotifyEvent([&](TObject*) { seen.push_back(box->Checked()); }));
  box->SetChecked(true);
  box->SetChecked(true);  // no change, no click
  ShowAndWait(Form);
  ClickMouse(box, 5, 8);
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

TEST_F(ControlsOnAForm, LabelSizesItselfToItsTextUnlessAutoSizeIsOff) {
  auto* label = Add<TLabel>({8, 8, 20, 13});
  label->SetCaption("IRQ Channel");
  const int oneLine = label->Width();
  EXPECT_GT(oneLine, 20);
  label->SetCaption("IRQ Channel IRQ Channel");
  EXPECT_GT(label->Width(), oneLine);

  auto* fixed = Add<TLabel>({96, 8, 153, 29});
  fixed->SetAutoSize(false);
  fixed->SetCaption("a rather long caption that does not fit");
  EXPECT_EQ(fixed->BoundsRect(), (TRect{96, 8, 153, 29}));
}

// Until a control is shown it has no widget and keeps its state itself; what it kept is what
// the widget starts from, and events fire as they would with the widget.
TEST_F(ControlsOnAForm, ControlsOfAHiddenPanelKeepTheirStateUntilShown) {
  auto* panel = Add<TPanel>({0, 0, 300, 200});
  panel->SetVisible(false);
  auto add = [&](auto* c, TRect R) {
    c->SetParent(panel);
    c->SetBounds(R.Left, R.Top, R.Width(), R.Height());
    return c;
  };
  auto* edit = add(new TEdit(Form), {8, 8, 129, 29});
  auto* box = add(new TCheckBox(Form), {8, 40, 105, 57});
  auto* combo = add(new TComboBox(Form), {8, 64, 153, 85});
  auto* memo = add(new TMemo(Form), {8, 96, 193, 185});
  int editChanges = 0, boxClicks = 0;
  edit->SetOnChange(TNotifyEvent([&](TObject*) { ++editChanges; }));
  box->SetOnClick(TNotifyEvent([&](TObject*) { ++boxClicks; }));

  edit->SetText("2A0");
  edit->SetText("2A0");  // the same text: no change
  box->SetChecked(true);
  combo->Items()->SetStrings({"None", "IRQ2", "IRQ3"});
  combo->SetItemIndex(2);
  memo->Lines()->SetStrings({"Select all the Channels you wish to be Single Ended."});
  ShowAndWait(Form);
  for (TWinControl* c : std::initializer_list<TWinControl*>{panel, edit, box, combo, memo})
    EXPECT_FALSE(c->HandleAllocated()) << c->ClassName() << " of a hidden panel";
  EXPECT_EQ(editChanges, 1);
  EXPECT_EQ(boxClicks, 1);
  EXPECT_EQ(edit->Text(), "2A0");
  EXPECT_EQ(combo->Text(), "IRQ3");

  panel->SetVisible(true);
  for (TWinControl* c : std::initializer_list<TWinControl*>{panel, edit, box, combo, memo})
    EXPECT_TRUE(c->HandleAllocated()) << c->ClassName() << " once shown";
  TypeText(edit, "1");  // typed at the end of the text the widget started from
  EXPECT_EQ(edit->Text(), "2A01");
  EXPECT_EQ(editChanges, 2);
  ClickMouse(box, 5, 8);  // the widget starts checked: a click unchecks it
  EXPECT_FALSE(box->Checked());
  EXPECT_EQ(boxClicks, 2);
  EXPECT_EQ(combo->Text(), "IRQ3");
  EXPECT_EQ(combo->ItemIndex(), 2);
  EXPECT_EQ(memo->Lines()->Count(), 1);
}

// An auto-sized label of a hidden panel measures its text when its size is read, to the same
// size it takes when it shows.
TEST_F(ControlsOnAForm, HiddenLabelMeasuresItsTextWhenItsSizeIsRead) {
  auto* panel = Add<TPanel>({0, 0, 300, 100});
  panel->SetVisible(false);
  auto* label = new TLabel(Form);
  label->SetParent(panel);
  label->SetBounds(8, 8, 20, 13);
  label->SetCaption("IRQ Channel");
  const TRect read = label->BoundsRect();
  EXPECT_GT(read.Width(), 20);
  EXPECT_EQ(read.Left, 8);
  ShowAndWait(Form);
  panel->SetVisible(true);
  EXPECT_EQ(label->BoundsRect(), read);
}

// Widgets made at different times still take the focus in child-list order: a panel shown
// later holds its place between the edits around it.
TEST_F(ControlsOnAForm, TabFollowsTheChildListWhateverOrderWidgetsWereMadeIn) {
  auto* first = Add<TEdit>({8, 8, 129, 29});
  auto* panel = Add<TPanel>({8, 40, 300, 100});
  panel->SetVisible(false);
  auto* inner = new TEdit(Form);
  inner->SetParent(panel);
  inner->SetBounds(8, 8, 121, 21);
  auto* last = Add<TEdit>({8, 110, 129, 131});
  ShowAndWait(Form);
  panel->SetVisible(true);
  first->SetFocus();
  ASSERT_TRUE(WaitFor([&] { return first->Focused(); }));
  PressKey(first, TKey::Tab);
  EXPECT_TRUE(WaitFor([&] { return inner->Focused(); }));
  PressKey(inner, TKey::Tab);
  EXPECT_TRUE(WaitFor([&] { return last->Focused(); }));
}

// A window whose paint is only its colour is filled on the screen directly; where a graphic
// child lies, the child is drawn on that colour as always.
TEST_F(ControlsOnAForm, PlainWindowShowsItsColourAndItsGraphicChildren) {
  Form->SetColor(clLime);
  ShowAndWait(Form);
  const TBitmap plain = Form->Snapshot();
  EXPECT_TRUE(pixelcheck::Matches(plain, [](int, int) { return clLime; }, "PlainWindow"));

  auto* shape = Add<TShape>({10, 10, 30, 20});
  TBrush fill;
  fill.SetColor(clRed);
  shape->SetBrush(fill);
  TPen edge;
  edge.SetColor(clRed);
  shape->SetPen(edge);
  const TBitmap drawn = Form->Snapshot();
  EXPECT_TRUE(pixelcheck::Matches(
      drawn, [](int x, int y) { return x >= 10 && x < 30 && y >= 10 && y < 20 ? clRed : clLime; },
      "PlainWindowWithShape"));
}

TEST_F(ControlsOnAForm, MemoShowsItsLinesAndRichEditHoldsItsRuns) {
  auto* memo = Add<TMemo>({6, 122, 251, 180});
  memo->Lines()->SetStrings({"Set the IRQ channel jumpers.", ""});
  EXPECT_EQ(memo->Text(), "Set the IRQ channel jumpers.\r\n\r\n");

  auto* rich = Add<TRichEdit>({0, 24, 305, 97});
  TRichDocument doc{"Verdana",
                    {{{{"KELTO RT16-4K", clBlack, 16, true}}},
                     {{{"Yellow circles", RGB(255, 255, 64), 12, true}, {" provide information.", clBlack, 12, false}}}}};
  rich->LoadDocument(doc);
  EXPECT_EQ(rich->PlainText(), "KELTO RT16-4K\nYellow circles provide information.");
  EXPECT_EQ(rich->Document().Paragraphs.size(), 2u);
}

TEST_F(ControlsOnAForm, ImageDrawsItsPictureUnscaledFromTheTopLeft) {
  auto* panel = Add<TPanel>({0, 0, 100, 60});
  panel->SetBevelOuter(bvNone);
  panel->SetColor(clWhite);
  auto* image = new TImage(Form);
  image->SetParent(panel);
  image->SetBounds(10, 5, 30, 30);
  auto picture = std::make_unique<TBitmap>(20, 10);
  picture->Canvas()->Brush()->SetColor(clRed);
  picture->Canvas()->FillRect({0, 0, 20, 10});
  image->Picture()->SetGraphic(std::move(picture));
  EXPECT_TRUE(pixelcheck::Matches(
      PaintedSurface(panel), [](int x, int y) { return x >= 10 && x < 30 && y >= 5 && y < 15 ? clRed : clWhite; },
      "ImageUnscaled"));
}

TEST_F(ControlsOnAForm, ShapeEllipseKeepsItsWidePenInsideAndLeavesTheInsideClear) {
  auto* panel = Add<TPanel>({0, 0, 100, 80});
  panel->SetBevelOuter(bvNone);
  panel->SetColor(clWhite);
  auto* shape = new TShape(Form);
  shape->SetParent(panel);
  shape->SetBounds(10, 5, 25, 57);
  shape->SetShape(stEllipse);
  TPen pen;
  pen.SetColor(clRed);
  pen.SetWidth(3);
  shape->SetPen(pen);
  TBrush brush;
  brush.SetStyle(bsClear);
  shape->SetBrush(brush);
  const TBitmap s = PaintedSurface(panel);
  auto at = [&](int x, int y) { return PixelToColor(s.Bits()[y * s.Width() + x]); };
  EXPECT_EQ(at(10, 33), clRed);   // left edge, middle row
  EXPECT_EQ(at(12, 33), clRed);   // three pixels wide
  EXPECT_EQ(at(13, 33), clWhite);
  EXPECT_EQ(at(22, 33), clWhite); // inside stays clear
  EXPECT_EQ(at(9, 33), clWhite);  // nothing outside the control
  EXPECT_EQ(at(10, 5), clWhite);  // the corner is outside the ellipse
}

}  // namespace
