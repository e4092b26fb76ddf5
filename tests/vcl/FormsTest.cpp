#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "vcl/Forms.h"
#include "vcl/Menus.h"
#include "vcl/Platform.h"
#include "vcl/StdCtrls.h"
#include "vcl/Testing.h"

using namespace vcl;
using namespace vcl::testkit;

namespace {

struct IdleFixture : ::testing::Test {
  ~IdleFixture() override { Application->SetOnIdle({}); }
  // Opens a modal box or prompt with Open; counts the idle events raised while it is open
  // (IdlesInBox) and waits for one after it. Returns what Open returned.
  template <class F>
  auto CountingIdles(F Open) {
    bool inBox = false;
    int idlesAfter = 0;
    Application->SetOnIdle(TIdleEvent([&](TObject*, bool&) { ++(inBox ? IdlesInBox : idlesAfter); }));
    ProcessEvents();
    idlesAfter = 0;
    inBox = true;
    const auto answer = Open();
    inBox = false;
    EXPECT_TRUE(WaitFor([&] { return idlesAfter > 0; })) << "no idle after the box";
    Application->SetOnIdle({});
    return answer;
  }
  int MessageBoxCountingIdles() {
    return CountingIdles(
        [] { return Application->MessageBox("KELTONT.SYS not detected.", "Warning", {mbOKCancel, miNone}); });
  }
  int IdlesInBox = 0;
};

TEST_F(IdleFixture, IdleIsRaisedOnceTheQueueHasEmptiedAndNotWhileNothingHappens) {
  int idles = 0;
  Application->SetOnIdle(TIdleEvent([&](TObject* Sender, bool&) { idles += Sender == Application; }));
  ASSERT_TRUE(WaitFor([&] { return idles >= 1; }));
  const int settled = idles;
  for (int i = 0; i < 5; ++i) ProcessEvents();
  EXPECT_EQ(idles, settled);
}

TEST_F(IdleFixture, AHandlerThatIsNotDoneIsCalledAgainAndCanRemoveItself) {
  int idles = 0;
  Application->SetOnIdle(TIdleEvent([&](TObject*, bool& Done) {
    Done = ++idles >= 3;
    if (idles == 3) Application->SetOnIdle({});  // a one-shot handler removes itself
  }));
  ASSERT_TRUE(WaitFor([&] { return idles >= 3; }));
  for (int i = 0; i < 5; ++i) ProcessEvents();
  EXPECT_EQ(idles, 3);
}

TEST(MessageWindow, TimerTicksArriveAsTimerMessagesUntilKilled) {
  std::vector<std::intptr_t> ticks;
  TMessageWindow window([&](TMessage& M) {
    if (M.Msg == WM_TIMER) ticks.push_back(M.WParam);
  });
  ASSERT_TRUE(window.SetTimer(1, 20));
  ASSERT_TRUE(WaitFor([&] { return ticks.size() >= 3; }));
  EXPECT_EQ(ticks[0], 1);
  window.KillTimer(1);
  EXPECT_FALSE(window.TimerActive(1));
  const std::size_t seen = ticks.size();
  ASSERT_TRUE(window.SetTimer(2, 10));
  window.KillTimer(2);
  for (int i = 0; i < 5; ++i) ProcessEvents();
  EXPECT_EQ(ticks.size(), seen);
}

TEST(MessageWindow, ARefusedTimerIsReportedAndAnExceptionInATickReachesTheErrorReport) {
  TMessageBoxRecorder boxes;
  TMessageWindow window([](TMessage& M) {
    if (M.Msg == WM_TIMER) throw EOutOfResources("tick failed");
  });
  TMessageWindow::SetRefuseTimers(true);
  EXPECT_FALSE(window.SetTimer(1, 10));
  TMessageWindow::SetRefuseTimers(false);
  ASSERT_TRUE(window.SetTimer(1, 10));
  ASSERT_TRUE(WaitFor([&] { return !boxes.Calls().empty(); }));
  window.KillTimer(1);
  EXPECT_EQ(boxes.Calls()[0].Text, "tick failed");
}

// (The wait across the counter's wrap-around is tested with the readout that waits.)
TEST(TickCount, ComesFromTheInstalledSourceUntilItIsRemoved) {
  int calls = 0;
  SetTickCountSource([&] {
    ++calls;
    return 0xFFFFFFF0u;
  });
  EXPECT_EQ(GetTickCount(), 0xFFFFFFF0u);
  EXPECT_EQ(calls, 1);
  SetTickCountSource({});
  GetTickCount();
  EXPECT_EQ(calls, 1);  // the system's own clock again
}

TEST_F(IdleFixture, AMessageBoxLoopRaisesNoIdleAndIdleComesAfterIt) {
  // A start-up step that waits for the first idle must not run beneath a box shown before the
  // main window (such as the port driver's warning).
  AnswerMessageBoxWhenShown();
  EXPECT_EQ(MessageBoxCountingIdles(), mrCancel);
  EXPECT_EQ(IdlesInBox, 0);
}

TEST_F(IdleFixture, AnInstalledResponderIsAMessageBoxToo) {
  // Every way through MessageBox keeps idle work out, the responder that stands for the box
  // included: events it lets through while it decides raise no idle.
  Application->SetMessageBoxResponder([&](const TMessageBoxCall&) {
    int ticks = 0;  // messages handled while the responder decides, as a box's loop handles them
    TMessageWindow window([&](TMessage& M) { ticks += M.Msg == WM_TIMER; });
    window.SetTimer(1, 5);
    EXPECT_TRUE(WaitFor([&] { return ticks >= 3; }));
    window.KillTimer(1);
    return mrOk;
  });
  const int answer = MessageBoxCountingIdles();
  Application->SetMessageBoxResponder({});
  EXPECT_EQ(answer, mrOk);
  EXPECT_EQ(IdlesInBox, 0);
}

TEST_F(IdleFixture, AFilePromptRaisesNoIdleEither) {
  // The prompt's own loop handles events while the user picks a name; idle work (popups that
  // follow the mouse) must not run beneath it.
  Application->SetFileNameResponder([&](const TFileNameCall&) -> std::optional<std::string> {
    int ticks = 0;
    TMessageWindow window([&](TMessage& M) { ticks += M.Msg == WM_TIMER; });
    window.SetTimer(1, 5);
    EXPECT_TRUE(WaitFor([&] { return ticks >= 3; }));
    window.KillTimer(1);
    return "/tmp/record.json";
  });
  const auto chosen = CountingIdles([] {
    return Application->PromptForSaveFileName("Save calibration record", "record.json", "JSON (*.json)");
  });
  Application->SetFileNameResponder({});
  EXPECT_EQ(chosen, std::optional<std::string>("/tmp/record.json"));
  EXPECT_EQ(IdlesInBox, 0);
}

TEST(Application, ClosingTheMainWindowEndsTheLoopWhateverElseIsOpen) {
  // Other windows only hide when closed; the end of the program must not wait for them.
  auto* main = new TForm(nullptr);
  std::vector<std::unique_ptr<TForm>> others;
  for (int i = 0; i < 2; ++i) {  // two, as two pinned popups
    others.push_back(std::make_unique<TForm>(nullptr));
    others.back()->SetBounds(300 + 250 * i, 0, 200, 100);
    others.back()->Show();
  }
  Application->SetMainForm(main);
  Application->SetOnIdle(TIdleEvent([main](TObject*, bool&) {
    main->Close();
    Application->SetOnIdle({});  // frees this handler: nothing after it
  }));
  Application->Run();  // returns: the close ended the loop
  EXPECT_TRUE(Application->Terminated());
  EXPECT_FALSE(main->Visible());
  Application->SetMainForm(nullptr);
  others.clear();
  delete main;
}

TEST(MessageBox, TheResponderSeesCaptionTextButtonsAndIconAndAnswers) {
  TMessageBoxRecorder boxes(mrCancel);
  const int answer = Application->MessageBox("KELTONT.SYS not detected.", "Warning", {mbOKCancel, miNone});
  EXPECT_EQ(answer, mrCancel);
  ASSERT_EQ(boxes.Calls().size(), 1u);
  EXPECT_EQ(boxes.Calls()[0].Caption, "Warning");
  EXPECT_EQ(boxes.Calls()[0].Text, "KELTONT.SYS not detected.");
  EXPECT_EQ(boxes.Calls()[0].Flags.Buttons, mbOKCancel);
  EXPECT_EQ(boxes.Calls()[0].Flags.Icon, miNone);
}

struct DialogFixture : ::testing::Test {
  TForm* Form = new TForm(Application);
  TEdit* Edit = new TEdit(Form);
  TButton* Ok = new TButton(Form);
  TButton* Cancel = new TButton(Form);
  std::vector<std::string> Clicked;
  DialogFixture() {
    Form->SetBounds(100, 100, 300, 200);
    for (TWinControl* c : std::initializer_list<TWinControl*>{Edit, Ok, Cancel}) c->SetParent(Form);
    Ok->SetBounds(10, 50, 75, 25);
    Cancel->SetBounds(100, 50, 75, 25);
    Ok->SetDefault(true);
    Cancel->SetCancel(true);
    Ok->SetOnClick(TNotifyEvent([this](TObject*) { Clicked.push_back("Ok"); }));
    Cancel->SetOnClick(TNotifyEvent([this](TObject*) { Clicked.push_back("Cancel"); }));
  }
  ~DialogFixture() override { delete Form; }
};

TEST_F(DialogFixture, EnterClicksTheDefaultButtonAndEscTheCancelButton) {
  ShowAndWait(Form);
  Edit->SetFocus();
  PressKey(Edit, TKey::Return);
  PressKey(Edit, TKey::Escape);
  EXPECT_EQ(Clicked, (std::vector<std::string>{"Ok", "Cancel"}));
}

TEST_F(DialogFixture, EnterClicksTheFocusedButtonAsSpaceDoes) {
  ShowAndWait(Form);
  Cancel->SetFocus();
  PressKey(Cancel, TKey::Return);  // the focused button, not the default one
  EXPECT_EQ(Clicked, (std::vector<std::string>{"Cancel"}));
}

// A form that keeps the characters no control took, and takes + itself.
class TKeyForm : public TForm {
 public:
  using TForm::TForm;
  std::string Seen;

 protected:
  void KeyPress(char& Key) override {
    Seen += Key;
    if (Key == '+') Key = 0;
  }
};

TEST(Form, CharactersNoControlTookReachTheFormAndTextInAnEditDoesNot) {
  auto* form = new TKeyForm(Application);
  auto* edit = new TEdit(form);
  auto* button = new TButton(form);
  edit->SetParent(form);
  button->SetParent(form);
  button->SetBounds(10, 50, 75, 25);
  ShowAndWait(form);
  TypeText(button, "+]x");
  PressWithAlt(button, 'q');  // a command, never a character
  TypeText(edit, "+]");
  EXPECT_EQ(form->Seen, "+]x");
  EXPECT_EQ(edit->Text(), "+]");
  delete form;
}

TEST_F(DialogFixture, TypingRaisesOnChangeForEveryChangeOfTheText) {
  std::vector<std::string> texts;
  Edit->SetOnChange(TNotifyEvent([&](TObject*) { texts.push_back(Edit->Text()); }));
  ShowAndWait(Form);
  Edit->SetText("");
  TypeText(Edit, "2a0");
  EXPECT_EQ(texts, (std::vector<std::string>{"2", "2a", "2a0"}));
  Edit->SetText("300");
  EXPECT_EQ(texts.back(), "300");
}

TEST_F(DialogFixture, CloseHidesUnlessTheCloseEventKeepsTheWindow) {
  ShowAndWait(Form);
  TCloseAction action = caHide;
  Form->SetOnClose(TCloseEvent([&](TObject*, TCloseAction& A) { A = action; }));
  action = caNone;
  Form->Close();
  EXPECT_TRUE(Form->Visible());
  action = caHide;
  Form->Close();
  EXPECT_FALSE(Form->Visible());
  EXPECT_FALSE(Application->Terminated());
}

TEST_F(DialogFixture, FitClientToControlsTakesTheBoundingBoxOfTheVisibleChildren) {
  Edit->SetBounds(8, 8, 100, 21);
  Ok->SetBounds(20, 105, 75, 25);
  Cancel->Hide();
  Form->FitClientToControls();
  EXPECT_EQ(Form->ClientWidth(), 100);
  EXPECT_EQ(Form->ClientHeight(), 122);
  EXPECT_EQ(Edit->Left(), 0);
  EXPECT_EQ(Edit->Top(), 0);
  EXPECT_EQ(Ok->Left(), 12);
  EXPECT_EQ(Ok->Top(), 97);
}

TEST(Form, TheMenuBarLiesOutsideTheClientAreaAndScreenListsHiddenForms) {
  auto* form = new TForm(Application);
  form->SetBounds(0, 0, 400, 300);
  EXPECT_EQ(form->ClientHeight(), 300);
  auto* menu = new TMainMenu(form);
  auto* file = new TMenuItem(form);
  file->SetCaption("&File");
  menu->Items()->Add(file);
  form->SetMenu(menu);
  EXPECT_EQ(form->Height(), 300);
  EXPECT_LT(form->ClientHeight(), 300);
  EXPECT_GT(form->ClientHeight(), 250);
  EXPECT_EQ(form->ClientWidth(), 400);

  bool listed = false;
  for (int i = 0; i < Screen->FormCount(); ++i) listed |= Screen->Forms(i) == form;
  EXPECT_TRUE(listed);
  EXPECT_FALSE(form->Visible());
  delete form;
  for (int i = 0; i < Screen->FormCount(); ++i) EXPECT_NE(Screen->Forms(i), form);
}

// Freeing a form's menu leaves the form without menu and menu bar; setting another menu
// afterwards does not reach the freed one.
TEST(Form, AFreedMenuIsForgottenAndItsBarGoes) {
  auto* form = new TForm(Application);
  form->SetBounds(0, 0, 400, 300);
  auto* menu = new TMainMenu(form);
  auto* file = new TMenuItem(form);
  file->SetCaption("&File");
  menu->Items()->Add(file);
  form->SetMenu(menu);
  ASSERT_LT(form->ClientHeight(), 300);
  delete menu;
  EXPECT_EQ(form->Menu(), nullptr);
  EXPECT_EQ(form->Height(), 300);
  EXPECT_EQ(form->ClientHeight(), 300);
  auto* other = new TMainMenu(form);
  form->SetMenu(other);
  EXPECT_EQ(form->Menu(), other);
  delete form;
}

// A window other than the main one that closes with caFree is freed once the event that
// closed it has returned.
TEST_F(DialogFixture, CloseWithCaFreeFreesTheWindowAfterTheEvent) {
  ShowAndWait(Form);
  Form->SetOnClose(TCloseEvent([](TObject*, TCloseAction& A) { A = caFree; }));
  const TRef<TForm> form = Form;
  const int forms = Screen->FormCount();
  Form->Close();
  EXPECT_EQ(form.Get(), Form);  // still there while the close is handled
  EXPECT_FALSE(Form->Visible());
  ASSERT_TRUE(WaitFor([&] { return !form; }));
  EXPECT_EQ(Screen->FormCount(), forms - 1);
  EXPECT_FALSE(Application->Terminated());
  Form = nullptr;
}

TEST(Screen, OffscreenTestScreenIs1024By768At96Dpi) {
  EXPECT_EQ(Screen->Width(), 1024);
  EXPECT_EQ(Screen->Height(), 768);
  EXPECT_EQ(Screen->PixelsPerInch(), 96);
}

}  // namespace

namespace {

// A form that logs the activation changes handed to it.
struct TWatched : TForm {
  using TForm::TForm;
  std::vector<std::string> Log;
  void ActivationChanged(bool Active) override { Log.push_back(Active ? "active" : "inactive"); }
};

TEST(Form, ActivationIsReportedToTheFormAndItsEvents) {
  auto* a = new TWatched(Application);
  auto* b = new TWatched(Application);
  a->SetBounds(0, 0, 200, 100);
  b->SetBounds(300, 0, 200, 100);
  std::vector<std::string> events;
  a->SetOnActivate(TNotifyEvent([&](TObject*) { events.push_back("a activate"); }));
  a->SetOnDeactivate(TNotifyEvent([&](TObject*) { events.push_back("a deactivate"); }));
  ShowAndWait(a);
  ASSERT_TRUE(WaitFor([&] { return a->Active(); }));
  ShowAndWait(b);
  ASSERT_TRUE(WaitFor([&] { return b->Active(); }));
  EXPECT_EQ(a->Log, (std::vector<std::string>{"active", "inactive"}));
  EXPECT_EQ(events, (std::vector<std::string>{"a activate", "a deactivate"}));
  EXPECT_EQ(Screen->ActiveForm(), b);
  delete a;
  delete b;
}

TEST(Form, AHiddenWindowIsNeverTheActiveOne) {
  // The window system's activation can arrive after the window has hidden again.
  auto* popup = new TWatched(Application);
  popup->SetBounds(0, 0, 200, 100);
  ShowAndWait(popup);
  ASSERT_TRUE(WaitFor([&] { return popup->Active(); }));
  popup->Hide();
  ActivateFromWindowSystem(popup);
  EXPECT_FALSE(popup->Active());
  EXPECT_EQ(popup->Log, (std::vector<std::string>{"active", "inactive"}));
  EXPECT_EQ(Screen->ActiveForm(), nullptr);
  delete popup;
}

TEST(Form, MainFormCentrePlacesAWindowOverTheMainWindowTheFirstTimeOnly) {
  auto* main = new TForm(nullptr);
  Application->SetMainForm(main);
  main->SetBounds(100, 50, 600, 400);
  auto* help = new TForm(main);
  help->SetBounds(0, 0, 200, 100);
  help->SetPosition(poMainFormCenter);
  help->Show();
  EXPECT_EQ(help->Left(), 300);
  EXPECT_EQ(help->Top(), 200);
  help->Hide();
  help->SetLeft(10);
  help->Show();
  EXPECT_EQ(help->Left(), 10);
  delete main;  // frees the help window it owns
  EXPECT_EQ(Application->MainForm(), nullptr);
}

// ---- The window system on a Wayland session ------------------------------------------------

struct WindowSystemCase {
  const char* Name;
  const char* Platform;  // QT_QPA_PLATFORM before; nullptr: unset
  const char* Display;
  const char* Wayland;
  const char* Chosen;  // QT_QPA_PLATFORM after; nullptr: still unset
  const char* Note;    // a part of the line said; nullptr: nothing said
};

void PrintTo(const WindowSystemCase& C, std::ostream* Os) { *Os << C.Name; }

class WindowSystem : public ::testing::TestWithParam<WindowSystemCase> {};

TEST_P(WindowSystem, X11WhereverThereIsAnXDisplayUnlessTheUserChose) {
  const WindowSystemCase& c = GetParam();
  struct Saved {  // the test process's own variables come back afterwards
    std::map<std::string, std::optional<std::string>> Values;
    Saved() {
      for (const char* n : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* v = std::getenv(n);
        Values[n] = v ? std::optional<std::string>(v) : std::nullopt;
      }
    }
    ~Saved() {
      for (const auto& [n, v] : Values) v ? setenv(n.c_str(), v->c_str(), 1) : unsetenv(n.c_str());
    }
  } saved;
  auto put = [](const char* Name, const char* Value) { Value ? setenv(Name, Value, 1) : unsetenv(Name); };
  put("QT_QPA_PLATFORM", c.Platform);
  put("DISPLAY", c.Display);
  put("WAYLAND_DISPLAY", c.Wayland);
  const std::string note = PreferX11OnWayland();
  const char* chosen = std::getenv("QT_QPA_PLATFORM");
  EXPECT_EQ(chosen ? std::string(chosen) : "(unset)", c.Chosen ? std::string(c.Chosen) : "(unset)");
  if (c.Note)
    EXPECT_NE(note.find(c.Note), std::string::npos) << note;
  else
    EXPECT_EQ(note, "");
}

INSTANTIATE_TEST_SUITE_P(
    Forms, WindowSystem,
    ::testing::Values(
        WindowSystemCase{"X11Only", nullptr, ":0", nullptr, nullptr, nullptr},
        WindowSystemCase{"WaylandWithXwayland", nullptr, ":0", "wayland-0", "xcb", "through X11 (Xwayland)"},
        WindowSystemCase{"WaylandAlone", nullptr, nullptr, "wayland-0", nullptr, "the desktop, not the program"},
        WindowSystemCase{"EmptyWaylandIsNone", nullptr, ":0", "", nullptr, nullptr},
        WindowSystemCase{"TheUsersChoiceStands", "wayland", ":0", "wayland-0", "wayland", nullptr},
        WindowSystemCase{"OffscreenStands", "offscreen", ":0", "wayland-0", "offscreen", nullptr}),
    [](const auto& Info) { return std::string(Info.param.Name); });

}  // namespace
