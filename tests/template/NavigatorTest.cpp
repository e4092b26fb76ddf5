// The board navigator in the real main window: hovering, pinning and closing popups, their
// geometry, the guided tour and the highlight menus, driven by real mouse events.
#include "SetupCtrls/BoardHighlight.h"
#include "SetupCtrls/PopupForm.h"
#include "WizardFixture.h"

using namespace vcl;
using namespace vcl::testkit;
using namespace setupctrls;

namespace {

// Shows the real main window and waits until its menu has four top-level entries, which happens
// once the highlights have painted and added Settings and Calibration.
struct NavigatorFixture : WizardFixture {
  NavigatorFixture() {
    // The mouse is parked before the window is shown.
    ParkMouse();
    ShowAndWait(Form);
    WaitFor([&] { return Form->MainMenu1->Items()->Count() == 4; });
  }
  // Popups are separate screen forms, so any left visible are hidden; otherwise they would outlive
  // the test's window.
  ~NavigatorFixture() override {
    for (int i = 0; i < Screen->FormCount(); ++i)
      if (dynamic_cast<TPopupForm*>(Screen->Forms(i))) Screen->Forms(i)->Hide();
  }
  TBoardHighlight* H(const std::string& Name) { return FindComponentAs<TBoardHighlight>(Form, Name); }
  TMenuItem* Item(const std::string& Name) { return FindComponentAs<TMenuItem>(Form, Name); }
  // Moves to the circle's centre; `BaseHighlight` at 67 by 33 is hovered at (33, 16).
  void Hover(TBoardHighlight* H) { MoveMouse(H, H->Width() / 2, H->Height() / 2); }
  // From the design table, the lowest circle bottom is `BaseHighlight` at 207 + 33 = 240, so y =
  // 290 lies on the photograph below every circle and inside its 313 height.
  void OffTheCircles() { MoveMouse(Form->BoardImage1, 100, 290); }
  // Collects every screen form that is a `TPopupForm`; the tests use the count to show that popups
  // are reused, not rebuilt.
  std::vector<TPopupForm*> Popups() {
    std::vector<TPopupForm*> r;
    for (int i = 0; i < Screen->FormCount(); ++i)
      if (auto* p = dynamic_cast<TPopupForm*>(Screen->Forms(i))) r.push_back(p);
    return r;
  }
  TControl* In(TPopupForm* P, const std::string& Name) { return FindComponentAs<TControl>(P, Name); }
};

TEST_F(NavigatorFixture, TheHighlightsAddTheirMenusAtTheirFirstPaint) {
  TMenuItem* root = Form->MainMenu1->Items();
  std::vector<std::string> entries;
  for (int i = 0; i < root->Count(); ++i) entries.push_back(root->Items(i)->Caption());
  // The two new entries go between File and Help.
  EXPECT_EQ(entries, (std::vector<std::string>{"&File", "&Settings", "&Calibration", "&Help"}));
  const std::pair<const char*, const char*> names[] = {{"Settings1", "&Settings"}, {"BaseAddress1", "&Base Address"},
                                                       {"IRQ1", "&IRQ"}, {"SEorDiff1", "&S/E or Diff"},
                                                       {"Calibration1", "&Calibration"}, {"Calibration2", "&Calibration"}};
  for (auto [name, caption] : names) {
    ASSERT_NE(Item(name), nullptr) << name;
    EXPECT_EQ(Item(name)->Caption(), caption);
  }
  // `IRQ1` is the second entry under Settings, after Base Address.
  EXPECT_EQ(Item("Settings1")->IndexOf(Item("IRQ1")), 1);
  // The four calibration circles produce a single entry under Calibration.
  EXPECT_EQ(Item("Calibration1")->Count(), 1);
}

TEST_F(NavigatorFixture, HoveringOpensThePopupWithItsPanelAndLeavingToThePhotographClosesIt) {
  TBoardHighlight* base = H("BaseHighlight");
  Hover(base);
  ASSERT_NE(base->Popup(), nullptr);
  TPopupForm* popup = base->Popup();
  EXPECT_TRUE(popup->Visible());
  EXPECT_EQ(popup->Caption(), "Base Address");
  EXPECT_EQ(popup->Tag(), htSettings);
  // Opening the popup reparents the design panel into it and makes the panel visible.
  EXPECT_EQ(Form->BasePanel->Parent(), popup);
  EXPECT_TRUE(Form->BasePanel->Visible());
  EXPECT_TRUE(base->Lit());
  // The popup's status memo receives the panel's help lines.
  EXPECT_EQ(FindComponentAs<TMemo>(popup, "StatusMemo")->Lines()->ToVector(), Form->BasePanel->Lines()->ToVector());
  // Activation arrives through window events, so the check waits for it rather than reading it at
  // once.
  EXPECT_TRUE(WaitFor([&] { return base->PopupActive(); }));  // the popup became the active window
  OffTheCircles();
  EXPECT_FALSE(popup->Visible());
  EXPECT_FALSE(base->Lit());
  EXPECT_FALSE(base->PopupActive());
  EXPECT_FALSE(Item("BaseAddress1")->Checked());
  EXPECT_EQ(Form->BasePanel->Parent(), popup);  // the panel stays in its popup for good
  Hover(base);
  EXPECT_EQ(base->Popup(), popup);  // shown again, not built again
  EXPECT_TRUE(popup->Visible());
}

// Hovering any one of the four calibration circles lights all four, and they share one popup.
TEST_F(NavigatorFixture, TheFourCalibrationCirclesLightTogetherAndShareOnePopup) {
  const char* members[] = {"CalibHighlight1", "BoardHighlight1", "BoardHighlight2", "BoardHighlight3"};
  Hover(H("BoardHighlight2"));
  for (const char* m : members) EXPECT_TRUE(H(m)->Lit()) << m;
  ASSERT_EQ(Popups().size(), 1u);
  TPopupForm* popup = Popups()[0];
  EXPECT_EQ(popup->Caption(), "Calibration");
  OffTheCircles();
  for (const char* m : members) EXPECT_FALSE(H(m)->Lit()) << m;
  Hover(H("BoardHighlight3"));
  // Hovering a different member afterwards shows the existing popup again instead of building a
  // second one.
  EXPECT_EQ(Popups().size(), 1u);
  EXPECT_TRUE(popup->Visible());
}

TEST_F(NavigatorFixture, AClickPinsThePopupAndChecksTheMenuItem) {
  TBoardHighlight* irq = H("IRQSHighlight");
  // After two clicks at the same point, moving off the circles leaves the popup open, pinned and
  // with its menu item checked.
  ClickMouse(irq, 10, 10);
  ClickMouse(irq, 10, 10);
  OffTheCircles();
  ASSERT_NE(irq->Popup(), nullptr);
  EXPECT_TRUE(irq->Popup()->Visible());
  EXPECT_TRUE(irq->Pinned());
  EXPECT_TRUE(Item("IRQ1")->Checked());
  // Choosing the checked item closes the popup and clears the mark.
  Item("IRQ1")->Click();
  EXPECT_FALSE(irq->Popup()->Visible());
  EXPECT_FALSE(Item("IRQ1")->Checked());
  EXPECT_FALSE(irq->Lit());
}

// Entering the popup pins it and sets `CloseOnLeave`; leaving the popup for the photograph then
// closes it and clears the flag.
TEST_F(NavigatorFixture, LeavingTheCircleIntoThePopupKeepsItUntilTheMouseLeavesThePopup) {
  TBoardHighlight* base = H("BaseHighlight");
  Hover(base);
  TPopupForm* popup = base->Popup();
  ASSERT_NE(popup, nullptr);
  // A point 20 in from the left and 30 above the popup's client bottom, so the pointer is inside
  // the popup.
  MoveMouse(popup, 20, popup->ClientHeight() - 30);
  EXPECT_TRUE(popup->Visible());
  EXPECT_TRUE(base->Pinned());
  EXPECT_TRUE(popup->CloseOnLeave());
  EXPECT_TRUE(Item("BaseAddress1")->Checked());
  OffTheCircles();
  EXPECT_FALSE(popup->Visible());
  EXPECT_FALSE(popup->CloseOnLeave());
}

TEST_F(NavigatorFixture, TheIrqPopupIsLaidOutFromItsPanelAndMemoHeight) {
  Item("IRQ1")->Click();
  TPopupForm* p = H("IRQSHighlight")->Popup();
  ASSERT_NE(p, nullptr);
  // Worked layout: the width is the panel's 257. The memo runs 122 to 180, the buttons 186 to 211,
  // and the status bar 211 + 19 = 230.
  EXPECT_EQ(p->ClientWidth(), 257);
  EXPECT_EQ(p->ClientHeight(), 230);
  EXPECT_EQ(In(p, "StatusMemo")->BoundsRect(), Bounds(6, 122, 245, 58));
  EXPECT_EQ(In(p, "PreviousButton")->BoundsRect(), Bounds(6, 186, 58, 25));
  EXPECT_EQ(In(p, "NextButton")->BoundsRect(), Bounds(99, 186, 58, 25));
  EXPECT_EQ(In(p, "DoneButton")->BoundsRect(), Bounds(193, 186, 58, 25));
  EXPECT_EQ(In(p, "PopupStatus")->BoundsRect(), Bounds(0, 211, 257, 19));
  EXPECT_EQ(p->PopupStatus, In(p, "PopupStatus"));
  EXPECT_EQ(Form->IRQPanel->BoundsRect(), Bounds(0, 0, 257, 121));

  // Larger: the memo stretches, Next stays centred, Done at the right, status at the bottom.
  p->SetBounds(p->Left(), p->Top(), 357, 330);
  // At 357 by 330 the memo gains the extra 100 in each direction (345 by 158). Next moves by half
  // of the extra width, 99 to 149, Done by all of it, 193 to 293, and the status bar sits at 330 -
  // 19 = 311.
  EXPECT_EQ(In(p, "StatusMemo")->BoundsRect(), Bounds(6, 122, 345, 158));
  EXPECT_EQ(In(p, "PreviousButton")->Left(), 6);
  EXPECT_EQ(In(p, "NextButton")->Left(), 149);
  EXPECT_EQ(In(p, "DoneButton")->Left(), 293);
  EXPECT_EQ(In(p, "PopupStatus")->BoundsRect(), Bounds(0, 311, 357, 19));
  // Never smaller than at first.
  p->SetBounds(p->Left(), p->Top(), 100, 100);
  // Smaller bounds are clamped back to the first size, 257 by 230.
  EXPECT_EQ(p->Width(), 257);
  EXPECT_EQ(p->Height(), 230);
}

TEST_F(NavigatorFixture, TheBasePopupIsWidenedToItsMinimumAndKeptOnTheScreen) {
  Item("BaseAddress1")->Click();
  TPopupForm* p = H("BaseHighlight")->Popup();
  ASSERT_NE(p, nullptr);
  // The popup is 194 wide although the panel stays 161, so the popup's minimum width wins.
  EXPECT_EQ(p->ClientWidth(), 194);
  EXPECT_EQ(p->ClientHeight(), 222);
  EXPECT_EQ(Form->BasePanel->Width(), 161);
  // Done keeps 64 from the right edge: 194 - 64 = 130.
  EXPECT_EQ(In(p, "DoneButton")->Left(), 194 - 64);
  // Designed at (446, 440) with the image moved from (126, 98) to its centred place; the
  // bottom would pass the screen's edge, so it is raised to end there.
  EXPECT_EQ(p->Left(), Form->BoardImage1->Left() + 446 - 126);
  EXPECT_EQ(p->Top(), Screen->Height() - p->Height());
}

TEST_F(NavigatorFixture, AHighlightWithoutPanelOpensAPlainPopupBelowTheImage) {
  // A circle created at run time with no panel; `Repaint` gives it the first paint that adds its
  // menu entry.
  auto* bare = new TBoardHighlight(Form);
  bare->SetParent(Form->BoardImage1);
  bare->SetBounds(10, 100, 30, 30);
  bare->SetTitle("&Plain");
  Form->BoardImage1->Repaint();
  Hover(bare);
  TPopupForm* p = bare->Popup();
  ASSERT_NE(p, nullptr);
  // Without a panel the popup takes a fixed 194 by 141 and sits 38 below the image, flush with its
  // left edge.
  EXPECT_EQ(p->Width(), 194);
  EXPECT_EQ(p->Height(), 141);
  EXPECT_EQ(p->Left(), Form->BoardImage1->Left());
  EXPECT_EQ(p->Top(), Form->BoardImage1->Top() + Form->BoardImage1->Height() + 38);
  // The memo is empty because there is no panel text to copy, and Done takes the focus.
  EXPECT_TRUE(FindComponentAs<TMemo>(p, "StatusMemo")->Lines()->Count() == 0);
  EXPECT_TRUE(FindComponentAs<TButton>(p, "DoneButton")->Focused());
}

TEST_F(NavigatorFixture, EscClosesAPinnedPopupAsDoneDoesFromItsEditOrItsButtons) {
  Item("BaseAddress1")->Click();
  TPopupForm* base = H("BaseHighlight")->Popup();
  ASSERT_TRUE(base->Visible());
  // Escape from the panel's edit closes the pinned popup without changing the typed address.
  PressKey(Form->BaseEdit, TKey::Escape);
  EXPECT_FALSE(base->Visible());
  EXPECT_EQ(Form->BaseEdit->Text(), "200");  // the address is left as it was

  Item("BaseAddress1")->Click();
  ASSERT_TRUE(base->Visible());
  // Escape on Next closes the popup instead of moving the tour on, so the IRQ popup must not be
  // shown.
  PressKey(FindComponentAs<TButton>(base, "NextButton"), TKey::Escape);  // not the focused button's click
  EXPECT_FALSE(base->Visible());
  EXPECT_FALSE(H("IRQSHighlight")->Popup() && H("IRQSHighlight")->Popup()->Visible());
}

TEST_F(NavigatorFixture, NextAndPreviousTourOneKindAndWrapAround) {
  Item("BaseAddress1")->Click();
  auto press = [&](const char* Highlight, const char* Button) {
    FindComponentAs<TButton>(H(Highlight)->Popup(), Button)->Click();
  };
  // Next hides the current popup, then opens and pins the next one of the same kind and checks its
  // menu item.
  press("BaseHighlight", "NextButton");
  EXPECT_FALSE(H("BaseHighlight")->Popup()->Visible());
  ASSERT_NE(H("IRQSHighlight")->Popup(), nullptr);
  EXPECT_TRUE(H("IRQSHighlight")->Popup()->Visible());
  EXPECT_TRUE(H("IRQSHighlight")->Pinned());
  EXPECT_TRUE(Item("IRQ1")->Checked());
  press("IRQSHighlight", "NextButton");
  press("SeDiffHighlight", "NextButton");  // wraps to the first
  EXPECT_TRUE(H("BaseHighlight")->Popup()->Visible());
  press("BaseHighlight", "PreviousButton");  // wraps to the last
  EXPECT_TRUE(H("SeDiffHighlight")->Popup()->Visible());
  EXPECT_FALSE(H("BaseHighlight")->Popup()->Visible());

  // A kind with a single item: the popup closes and opens again, pinned.
  Item("Calibration2")->Click();
  TPopupForm* calib = Popups().back();
  FindComponentAs<TButton>(calib, "NextButton")->Click();
  EXPECT_TRUE(calib->Visible());
  EXPECT_TRUE(Item("Calibration2")->Checked());
}

TEST_F(NavigatorFixture, TheStartTourMessageOpensAndPinsTheFirstPopup) {
  // The start-tour message opens and pins `First()`'s popup.
  Form->BoardImage1->Perform(WM_STARTTOUR, 0, 0);
  TBoardHighlight* base = H("BaseHighlight");
  ASSERT_NE(base->Popup(), nullptr);
  EXPECT_TRUE(base->Popup()->Visible());
  EXPECT_TRUE(base->Pinned());
  EXPECT_TRUE(Item("BaseAddress1")->Checked());
  base->Popup()->Close();
  // With no first highlight, the same message opens nothing.
  Form->BoardImage1->SetFirst(nullptr);
  Form->BoardImage1->Perform(WM_STARTTOUR, 0, 0);
  EXPECT_FALSE(base->Popup()->Visible());
}

TEST_F(NavigatorFixture, ChoosingTheCheckedItemClosesAPopupThatAnotherMemberOwns) {
  // The shared calibration popup belongs to whichever member was hovered first, here
  // `BoardHighlight3`.
  Hover(H("BoardHighlight3"));  // the popup belongs to the member hovered first
  ClickMouse(H("BoardHighlight3"), 5, 5);
  OffTheCircles();
  ASSERT_EQ(Popups().size(), 1u);
  EXPECT_EQ(H("BoardHighlight3")->Popup(), Popups()[0]);
  EXPECT_TRUE(Item("Calibration2")->Checked());
  Item("Calibration2")->Click();  // its handler belongs to CalibHighlight1
  // The menu item closes the popup and clears its own mark even though another member owns the
  // popup.
  EXPECT_FALSE(Popups()[0]->Visible());
  EXPECT_FALSE(Item("Calibration2")->Checked());
}

// References between components do not own and clear themselves: a freed highlight leaves
// no start of the tour, and its menu item and the tour's steps onto it call nothing.
TEST_F(NavigatorFixture, AFreedHighlightIsNoLongerReachedByTheTourOrItsMenuItem) {
  TMenuItem* baseItem = Item("BaseAddress1");
  // The menu item's handler is bound to the highlight before it is freed.
  ASSERT_TRUE(baseItem->OnClick());
  delete H("BaseHighlight");
  // Freeing the highlight clears the image's `First()`, so the start-tour message then opens
  // nothing.
  EXPECT_EQ(Form->BoardImage1->First(), nullptr);
  Form->BoardImage1->Perform(WM_STARTTOUR, 0, 0);
  // The menu item's handler is cleared too, so clicking it opens no popup.
  EXPECT_FALSE(baseItem->OnClick());
  baseItem->Click();
  EXPECT_TRUE(Popups().empty());
  Item("IRQ1")->Click();
  ASSERT_EQ(Popups().size(), 1u);
  // Previous from IRQ steps onto the freed highlight: the IRQ popup closes and no new popup
  // appears.
  FindComponentAs<TButton>(H("IRQSHighlight")->Popup(), "PreviousButton")->Click();  // onto the freed one
  EXPECT_FALSE(H("IRQSHighlight")->Popup()->Visible());
  EXPECT_EQ(Popups().size(), 1u);
}

TEST_F(NavigatorFixture, AFreedMenuIsForgottenByTheWindowTheImageAndTheHighlights) {
  // Deleting the menu clears `MainMenu1`, the form's menu and the image's and highlights'
  // references to it.
  delete Form->MainMenu1;
  EXPECT_EQ(Form->MainMenu1.Get(), nullptr);
  EXPECT_EQ(Form->Menu(), nullptr);
  EXPECT_EQ(Form->BoardImage1->Menu(), nullptr);
  TBoardHighlight* base = H("BaseHighlight");
  EXPECT_EQ(base->Menu(), nullptr);
  Hover(base);
  ClickMouse(base, 5, 5);  // pins: the menu item it would check is gone
  EXPECT_TRUE(base->Pinned());
  // Closes the popup the pin opened, before the fixture hides the rest.
  base->Popup()->Close();
}

}  // namespace
