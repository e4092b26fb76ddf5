// Top-level windows (TForm), the application object with its message loop, idle event,
// default error report and message boxes, and the screen.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "vcl/Controls.h"

namespace vcl {

class TMainMenu;
class TButton;
namespace qt {
class FormFrame;
class Application;
}

enum TWindowState { wsNormal, wsMinimized, wsMaximized };
inline constexpr TEnumName<TWindowState> kWindowStateNames[] = {
    {wsNormal, "wsNormal"}, {wsMinimized, "wsMinimized"}, {wsMaximized, "wsMaximized"}};
enum TFormStyle { fsNormal, fsStayOnTop };
inline constexpr TEnumName<TFormStyle> kFormStyleNames[] = {
    {fsNormal, "fsNormal"}, {fsStayOnTop, "fsStayOnTop"}};
enum TPosition { poDesigned, poDefault, poScreenCenter, poMainFormCenter };
inline constexpr TEnumName<TPosition> kPositionNames[] = {
    {poDesigned, "poDesigned"}, {poDefault, "poDefault"}, {poScreenCenter, "poScreenCenter"},
    {poMainFormCenter, "poMainFormCenter"}};
enum TCloseAction { caNone, caHide, caFree, caMinimize };
using TCloseEvent = TEvent<void(TObject* Sender, TCloseAction& Action)>;

class TForm : public TWinControl {
  VCL_CLASS_NAME(TForm)
 public:
  explicit TForm(TComponent* AOwner);
  ~TForm() override;

  // Reads the form data asset into this form (components, properties, events), binds the
  // published fields, calls FormDataRead, then runs OnCreate. Raises EFormDataError for
  // malformed data or a published field without its component.
  void LoadFromFormData(const std::string& AssetName);
  // A published field (see TPublished): Bind takes the component of that name and returns
  // false when it is not of the field's class.
  void AddPublishedField(std::string Name, std::function<bool(TComponent*)> Bind);

  // Left, Top, Width and Height are the outer frame (title bar, border and menu bar
  // included); the client area lies inside, below the menu bar.
  int ClientWidth() const override;
  int ClientHeight() const override;
  void SetClientWidth(int Value);
  void SetClientHeight(int Value);

  TMainMenu* Menu() const { return FMenu; }
  void SetMenu(TMainMenu* Value);
  TWindowState WindowState() const { return FWindowState; }
  void SetWindowState(TWindowState Value);
  TFormStyle FormStyle() const { return FFormStyle; }
  void SetFormStyle(TFormStyle Value);
  TFormBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle Value);
  TPosition Position() const { return FPosition; }
  void SetPosition(TPosition Value) { FPosition = Value; }
  bool AutoScroll() const { return FAutoScroll; }
  void SetAutoScroll(bool Value) { FAutoScroll = Value; }
  void SetConstraints(const TSizeConstraints& Value) override;

  // Shows the window, brings it to the front and activates it.
  void Show();
  // Runs the close event; the action decides: hide (the default), nothing, minimise or
  // free (for the main window: the end of the program).
  void Close();
  // Frees the form once the event being handled has returned (safe inside its own events).
  void Release();
  void BringToFront();
  bool Active() const;
  // The control that has the input focus inside this form, if any.
  void SetActiveControl(TWinControl* Control);
  // Client area becomes the bounding box of the visible children, which move so that the
  // box's top left corner is the client area's top left corner.
  void FitClientToControls();

  TNotifyEvent OnCreate() const { return FOnCreate; }
  void SetOnCreate(const TNotifyEvent& Value) { FOnCreate = Value; }
  TCloseEvent OnClose() const { return FOnClose; }
  void SetOnClose(const TCloseEvent& Value) { FOnClose = Value; }
  TNotifyEvent OnActivate() const { return FOnActivate; }
  void SetOnActivate(const TNotifyEvent& Value) { FOnActivate = Value; }
  TNotifyEvent OnDeactivate() const { return FOnDeactivate; }
  void SetOnDeactivate(const TNotifyEvent& Value) { FOnDeactivate = Value; }

  std::vector<TComponent*> ChildComponents(const TComponent* Root) const override;
  bool IsTopLevel() const override { return true; }

 protected:
  // Decides what a close does: fires OnClose, which may change the action.
  virtual void DoClose(TCloseAction& Action);
  // The form data has been read; OnCreate comes next. Forms bind their fields here.
  virtual void FormDataRead() {}
  // The window became active or inactive (before OnActivate / OnDeactivate).
  virtual void ActivationChanged(bool Active) { (void)Active; }
  // A character typed in the window that no control of it took (a focused button takes none);
  // setting Key to 0 marks it handled.
  virtual void KeyPress(char& Key) { (void)Key; }
  void VisibleChanged() override;
  void CaptionChanged() override;
  void UpdateWidgetGeometry() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  friend class qt::FormFrame;
  friend struct testkit::TAccess;
  // Called by the window frame.
  void FrameActivationChanged(bool Active);
  void FrameGeometryChanged();
  void FrameCloseRequested();
  // Enter clicks the default button, Esc the cancel button; true when one was clicked.
  bool FrameKey(bool Escape);
  // A printable character that reached the window; true when KeyPress handled it.
  bool FrameCharacter(char Key);
  void Minimize();
  // A tool window is kept above the main window, not above every window of the program.
  void KeepAboveTheMainWindowOnly();
  void ApplyWindowFlags();
  void PlaceOnFirstShow();
  TPoint FrameExtra() const;  // outer size minus client size

  qt::FormFrame* FFrame = nullptr;
  TMainMenu* FMenu = nullptr;
  TWindowState FWindowState = wsNormal;
  TFormStyle FFormStyle = fsNormal;
  TFormBorderStyle FBorderStyle = bsSizeable;
  TPosition FPosition = poDesigned;
  bool FAutoScroll = true;
  bool FShownOnce = false;
  bool FApplyingGeometry = false;
  bool FActiveReported = false;  // the last activation state handed to the form
  TNotifyEvent FOnCreate, FOnActivate, FOnDeactivate;
  TCloseEvent FOnClose;
  std::vector<std::pair<std::string, std::function<bool(TComponent*)>>> FPublishedFields;
};

// A published field of a form: the component of the field's name in the form's data,
// bound once the data has been read (an error when the data lacks it). It does not own
// the component and reads as none once the component is destroyed. Declared with
// VCL_PUBLISHED(Class, Name) inside the form class, one declaration per field.
template <class T>
class TPublished {
 public:
  TPublished(TForm* Form, std::string Name) {
    Form->AddPublishedField(std::move(Name), [this](TComponent* C) {
      FComponent = dynamic_cast<T*>(C);
      return FComponent.Get() != nullptr;
    });
  }
  TPublished(const TPublished&) = delete;
  TPublished& operator=(const TPublished&) = delete;
  TPublished& operator=(T* Value) {
    FComponent = Value;
    return *this;
  }
  T* Get() const { return FComponent; }
  operator T*() const { return FComponent; }
  T* operator->() const { return FComponent; }

 private:
  TRef<T> FComponent;
};

// N published fields named Stem0 .. Stem(N-1), indexed from 0.
template <class T, std::size_t N>
class TPublishedArray {
 public:
  TPublishedArray(TForm* Form, const std::string& Stem) {
    for (std::size_t i = 0; i < N; ++i)
      Form->AddPublishedField(Stem + std::to_string(i), [this, i](TComponent* C) {
        FComponents[i] = dynamic_cast<T*>(C);
        return FComponents[i].Get() != nullptr;
      });
  }
  TPublishedArray(const TPublishedArray&) = delete;
  TPublishedArray& operator=(const TPublishedArray&) = delete;
  T* operator[](std::size_t I) const { return FComponents.at(I); }
  static constexpr std::size_t size() { return N; }

 private:
  std::array<TRef<T>, N> FComponents;
};

#define VCL_PUBLISHED(Class, Name) ::vcl::TPublished<Class> Name{this, #Name}
#define VCL_PUBLISHED_ARRAY(Class, Count, Stem) ::vcl::TPublishedArray<Class, Count> Stem{this, #Stem}

// ---- Message boxes ----------------------------------------------------------------------

enum TMsgButtons { mbOK, mbOKCancel, mbRetryCancel, mbYesNo, mbYesNoCancel };
enum TMsgIcon { miNone, miError, miWarning, miInformation, miQuestion };
enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7 };

struct TMessageBoxFlags {
  TMsgButtons Buttons = mbOK;
  TMsgIcon Icon = miNone;
  int DefaultButton = 1;    // 1 for the first button, 2 for the second, ...
  bool TopMost = false;     // kept on top of all windows and brought to the foreground
};

struct TMessageBoxCall {
  std::string Text;
  std::string Caption;
  TMessageBoxFlags Flags;
};

// Answers message boxes instead of showing them (tests). Returns a TModalResult.
using TMessageBoxResponder = std::function<int(const TMessageBoxCall&)>;

struct TFileNameCall {
  std::string Caption;
  std::string FileName;  // proposed: a name, or a path whose folder the dialog opens in
  std::string Filter;    // "Calibration records (*.json)"
};

// Answers file-name prompts instead of showing them (tests): the name chosen, none for Cancel.
using TFileNameResponder = std::function<std::optional<std::string>(const TFileNameCall&)>;

// ---- Application ------------------------------------------------------------------------

using TIdleEvent = TEvent<void(TObject* Sender, bool& Done)>;

class TApplication : public TComponent {
  VCL_CLASS_NAME(TApplication)
 public:
  TApplication();
  ~TApplication() override;

  // Starts the toolkit. Must come before any control is created.
  void Initialize();
  // For programs that draw but never show a window (the command line): initialises on a
  // platform that needs no display, whatever the environment names.
  void InitializeWithoutDisplay();
  // Creates a form owned by the application; the first one becomes the main window. A form
  // that fails to build (bad form data, a corrupt picture) is reported through
  // HandleException and leaves Reference null; without a main window Run returns at once.
  template <class T>
  void CreateForm(T*& Reference) {
    try {
      Reference = new T(this);
    } catch (const std::exception& E) {
      Reference = nullptr;
      HandleException(E);
      return;
    }
    if (!FMainForm) FMainForm = Reference;
  }
  // Shows the main window and runs the message loop until Terminate or the main window
  // closes. Returns at once when there is no main window.
  void Run();
  void Terminate();
  bool Terminated() const { return FTerminated; }
  // Handles every pending message and returns.
  void ProcessMessages();
  // Frees every form and stops the toolkit; the last call of a program.
  void Shutdown();

  TForm* MainForm() const { return FMainForm; }
  void SetMainForm(TForm* Value) { FMainForm = Value; }
  const std::string& Title() const { return FTitle; }
  void SetTitle(const std::string& Value) { FTitle = Value; }

  // Raised each time the message queue has become empty. A handler that sets Done to false
  // is called again at once.
  TIdleEvent OnIdle() const { return FOnIdle; }
  void SetOnIdle(const TIdleEvent& Value);

  // The default error report: a modal box with the exception's message, shown once the
  // event being handled (if any) has returned.
  void HandleException(const std::exception& E);
  // Shows the reports still waiting now (tests; the end of the program).
  void DeliverErrorReports();
  int MessageBox(const std::string& Text, const std::string& Caption,
                 TMessageBoxFlags Flags = {});
  void SetMessageBoxResponder(TMessageBoxResponder Responder) { FResponder = std::move(Responder); }
  // Asks for the name of a file to save to: none when the user cancels. It does not ask
  // whether to replace an existing file; the caller decides that.
  std::optional<std::string> PromptForSaveFileName(const std::string& Caption, const std::string& FileName,
                                                   const std::string& Filter);
  void SetFileNameResponder(TFileNameResponder Responder) { FFileNameResponder = std::move(Responder); }

 private:
  friend class qt::Application;
  void DoIdle();

  // While one lives, a message box's or a file prompt's own loop runs: no idle event is raised
  // beneath it, and idle is armed again when the last one ends (an exception included).
  class TModalScope {
   public:
    explicit TModalScope(TApplication& App);
    ~TModalScope();
    TModalScope(const TModalScope&) = delete;
    TModalScope& operator=(const TModalScope&) = delete;

   private:
    TApplication& FApp;
  };

  TForm* FMainForm = nullptr;
  std::string FTitle = "Settings";
  TIdleEvent FOnIdle;
  TMessageBoxResponder FResponder;
  TFileNameResponder FFileNameResponder;
  bool FTerminated = false;
  int FModalPrompts = 0;  // message boxes and file prompts open now (their loops raise no idle event)
  std::vector<std::string> FPendingReports;  // error reports waiting for their event to return
  std::string FReportShowing;                // the error report on screen now
  bool FReportsScheduled = false;
  bool FDeliveringReports = false;
  bool FLoopRunning = false;  // Run's message loop is running
};

// True when a display can be opened; otherwise Why says what is missing.
bool DisplayAvailable(std::string& Why);
// Chooses the window system before the application starts, unless the user chose one
// (QT_QPA_PLATFORM): X11 wherever an X display is there, a Wayland session's Xwayland
// included, since the program places its own windows (popups beside their circles, frames
// asked ahead) and Wayland lets no program place its windows. Returns one line saying what
// was chosen on a Wayland session and why, or nothing.
std::string PreferX11OnWayland();

class TScreen : public TObject {
  VCL_CLASS_NAME(TScreen)
 public:
  int Width() const;
  int Height() const;
  // The part of the screen that windows may use: the screen less the panels and taskbars the
  // desktop announces (the whole screen where it announces none).
  TRect WorkAreaRect() const;
  int PixelsPerInch() const;
  // Every form of the application, hidden ones included, in creation order.
  int FormCount() const { return static_cast<int>(FForms.size()); }
  TForm* Forms(int Index) const { return FForms.at(static_cast<std::size_t>(Index)); }
  TForm* ActiveForm() const;

 private:
  friend class TForm;
  void AddForm(TForm* Form) { FForms.push_back(Form); }
  void RemoveForm(TForm* Form);

  std::vector<TForm*> FForms;
};

extern TApplication* Application;
extern TScreen* Screen;

}  // namespace vcl
