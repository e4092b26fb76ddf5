/*
 * Checks a radio panel that opens its other jumpers when one is closed while radio mode is on. The
 * fixture puts a 200 by 100 panel with three jumpers, J0 to J2, on the renderer fixture's form.
 * Each jumper click and each radio change is appended to one log, so the tests can check the order
 * of events. Parameterised cases click through the mouse after ShowAndWait, while the other tests
 * call SetClosed, SelectJumper or Click directly. Results are read as a string with one 0 or 1 per
 * jumper.
 */
#include <gtest/gtest.h>

#include "RendererFixture.h"
#include "SetupCtrls/RadioPanel.h"
#include "SetupCtrls/TwoJumper.h"

using namespace vcl;
using namespace vcl::testkit;
using namespace setupctrls;

namespace {

struct RadioFixture : RendererFixture {
  // Radio and every jumper are owned by Form, which the fixture's destructor deletes.
  TRadioPanel* Radio = new TRadioPanel(Form);
  std::vector<TTwoJumper*> Jumpers;
  std::vector<std::string> Log;
  RadioFixture() {
    Radio->SetParent(Form);
    Radio->SetBounds(0, 0, 200, 100);
    Radio->SetVisible(true);
    // The fixture's white panel covers 0,0 to 300,250 on the same form, the area where the radio
    // panel lies.
    Panel->Hide();
    for (int i = 0; i < 3; ++i) {
      auto* j = new TTwoJumper(Form);
      j->SetName("J" + std::to_string(i));
      j->SetParent(Radio);
      // Jumpers start at x 10, 50 and 90, each 34 by 18, all within the 200 by 100 panel.
      j->SetBounds(10 + 40 * i, 10, 34, 18);
      // "?" is added when Sender is not the jumper itself, so a wrong sender shows up when the
      // logs are compared.
      j->SetOnClick(TNotifyEvent([this, j](TObject* Sender) { Log.push_back("click " + j->Name() + (Sender == j ? "" : "?")); }));
      Jumpers.push_back(j);
    }
    Radio->SetOnRadioChange(TNotifyEvent([this](TObject* Sender) {
      // The expected logs show that Sender here is the jumper that ends up closed, for example
      // "change J1".
      Log.push_back("change " + static_cast<TComponent*>(Sender)->Name());
    }));
  }
  // One character per jumper in creation order, '1' for closed; only J1 closed gives "010".
  std::string States() const {
    std::string s;
    for (auto* j : Jumpers) s += j->Closed() ? '1' : '0';
    return s;
  }
};

struct SelectCase {
  const char* Name;
  bool RadioEnabled;
  std::string Before;
  int Clicked;
  std::string After;
  std::vector<std::string> Log;
};

void PrintTo(const SelectCase& C, std::ostream* Os) { *Os << C.Name; }

class RadioSelection : public RadioFixture, public ::testing::WithParamInterface<SelectCase> {};

TEST_P(RadioSelection, AClickThroughTheMouseTogglesSelectsAndReports) {
  const SelectCase& c = GetParam();
  Radio->SetRadioEnabled(c.RadioEnabled);
  // Before is applied with SetClosed, which fires no events according to a later test, so the log
  // starts empty.
  for (std::size_t i = 0; i < Jumpers.size(); ++i) Jumpers[i]->SetClosed(c.Before[i] == '1');
  ShowAndWait(Form);
  // 17,9 is the centre of a 34 by 18 jumper.
  ClickMouse(Jumpers[static_cast<std::size_t>(c.Clicked)], 17, 9);
  EXPECT_EQ(States(), c.After);
  EXPECT_EQ(Log, c.Log);
}

// In the expected logs the change report comes before the click report. Clicking J2 with all open
// closes it and reports no change. Clicking the already closed J1 still reports a change and J1
// stays closed. Without radio mode a click only toggles the clicked jumper, so "100" becomes "110"
// or "000".
INSTANTIATE_TEST_SUITE_P(
    Radio, RadioSelection,
    ::testing::Values(
        SelectCase{"OpenOneWhileAnotherIsClosed", true, "100", 1, "010", {"change J1", "click J1"}},
        SelectCase{"AllOpen", true, "000", 2, "001", {"click J2"}},
        SelectCase{"TheClosedOneStaysClosed", true, "010", 1, "010", {"change J1", "click J1"}},
        SelectCase{"WithoutRadioOnlyToggles", false, "100", 1, "110", {"click J1"}},
        SelectCase{"WithoutRadioTogglesBack", false, "100", 0, "000", {"click J0"}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(RadioFixture, InitialValuesAndCaption) {
  TRadioPanel fresh(nullptr);
  EXPECT_FALSE(fresh.Visible());
  // A panel without an owner starts hidden at 194 by 100 with a 58 memo height, radio mode off, no
  // bevel, caption or lines, and final anchors left and top.
  EXPECT_EQ(fresh.Width(), 194);
  EXPECT_EQ(fresh.Height(), 100);
  EXPECT_EQ(fresh.MemoHeight(), 58);
  EXPECT_FALSE(fresh.RadioEnabled());
  EXPECT_EQ(fresh.BevelOuter(), bvNone);
  EXPECT_EQ(fresh.Caption(), "");
  EXPECT_EQ(fresh.Lines()->Count(), 0);
  EXPECT_EQ(fresh.FinalAnchors(), (TAnchors{akLeft, akTop}));
}

TEST_F(RadioFixture, FinalAnchorsApplyOnlyOnceHosted) {
  Radio->SetFinalAnchors({akLeft, akTop, akRight, akBottom});
  // Before SetHosted, setting final anchors leaves Anchors at left and top.
  EXPECT_EQ(Radio->Anchors(), (TAnchors{akLeft, akTop}));
  Radio->SetHosted();
  Radio->SetAnchors(Radio->FinalAnchors());  // what the popup does when it takes the panel in
  Radio->SetFinalAnchors({akLeft, akBottom});
  // Once hosted, SetFinalAnchors also changes Anchors at once.
  EXPECT_EQ(Radio->Anchors(), (TAnchors{akLeft, akBottom}));
}

// Classes derived from the jumper and the panel, with names of their own, are found where
// the base classes are.
struct TFancyJumper : TTwoJumper {
  using TTwoJumper::TTwoJumper;
  // A name of its own means that a check by class name would not match TTwoJumper, so the tests
  // show that jumpers are found by type.
  std::string ClassName() const override { return "TFancyJumper"; }
};
struct TFancyRadioPanel : TRadioPanel {
  using TRadioPanel::TRadioPanel;
  std::string ClassName() const override { return "TFancyRadioPanel"; }
};

TEST_F(RadioFixture, SettingClosedFiresNothingAndADerivedJumperIsAJumper) {
  // fancy is a fourth jumper on Radio but is not in Jumpers, so States does not show it.
  auto* fancy = new TFancyJumper(Form);
  fancy->SetParent(Radio);
  fancy->SetClosed(true);
  Radio->SetRadioEnabled(true);
  Jumpers[0]->SetClosed(true);
  EXPECT_TRUE(Log.empty());
  // Selecting J1 opens J0 and also the derived jumper, so fancy counts among the panel's jumpers.
  Radio->SelectJumper(Jumpers[1]);
  EXPECT_EQ(States(), "010");
  EXPECT_FALSE(fancy->Closed());
}

TEST_F(RadioFixture, AJumperOnADerivedPanelSelectsThroughIt) {
  auto* panel = new TFancyRadioPanel(Form);
  panel->SetParent(Form);
  panel->SetBounds(0, 100, 200, 60);
  panel->SetVisible(true);
  panel->SetRadioEnabled(true);
  auto* a = new TTwoJumper(Form);
  auto* b = new TTwoJumper(Form);
  for (TTwoJumper* j : {a, b}) j->SetParent(panel);
  a->SetClosed(true);
  // Click without the mouse still selects through the derived panel and opens a.
  b->Click();
  EXPECT_FALSE(a->Closed());
  EXPECT_TRUE(b->Closed());
}

}  // namespace
