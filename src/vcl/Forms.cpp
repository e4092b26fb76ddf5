// Forms: what a form does apart from its window (which is in qt/FormWindow.cpp): form data,
// closing, default and cancel buttons, fitting to the controls; the display checks of the
// program's start; the published properties. TApplication is in qt/Application.cpp.
#include "vcl/Forms.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "vcl/Assets.h"
#include "vcl/FormData.h"
#include "vcl/Menus.h"
#include "vcl/Registration.h"
#include "vcl/StdCtrls.h"

namespace vcl {

// ---- TForm ------------------------------------------------------------------------------

void TForm::LoadFromFormData(const std::string& AssetName) {
  // The data is applied before the fields are bound. A missing component, or one of the wrong
  // class, therefore throws with the components already created, and FormDataRead and OnCreate
  // never run.
  ReadFormData(this, AssetText(AssetName), AssetName);
  for (const auto& [name, bind] : FPublishedFields)
    if (!bind(FindComponent(name)))
      throw EFormDataError(AssetName + ": the form data has no component " + name + " of the expected class");
  FormDataRead();
  if (FOnCreate) FOnCreate(this);
}

// The frame extra is subtracted and the result is clamped at zero, so a window smaller than its
// frame reports a client size of 0.
int TForm::ClientWidth() const { return std::max(Width() - FrameExtra().X, 0); }
int TForm::ClientHeight() const { return std::max(Height() - FrameExtra().Y, 0); }

// Position and the other dimension are kept. With a frame extra of 16 in X, a client width of 400
// sets the outer width to 416.
void TForm::SetClientWidth(int Value) { SetBounds(Left(), Top(), Value + FrameExtra().X, Height()); }
void TForm::SetClientHeight(int Value) { SetBounds(Left(), Top(), Width(), Value + FrameExtra().Y); }

void TForm::SetFormStyle(TFormStyle Value) {
  // There is no check for an unchanged value: the window flags are re-applied on every call, as in
  // SetBorderStyle.
  FFormStyle = Value;
  ApplyWindowFlags();
}

void TForm::SetBorderStyle(TFormBorderStyle Value) {
  FBorderStyle = Value;
  ApplyWindowFlags();
}

void TForm::PlaceOnFirstShow() {
  // Only the first call places the form; later shows leave it wherever it is.
  if (FShownOnce) return;
  FShownOnce = true;
  auto centreOn = [this](int X, int Y, int W, int H) {
    SetBounds(X + (W - Width()) / 2, Y + (H - Height()) / 2, Width(), Height());
  };
  TForm* main = Application->MainForm();
  // poMainFormCenter falls back to the screen's work area when there is no main form or this form
  // is the main form. For example, with a work area of 0,0 to 1920x1040 and a 400x300 form, the
  // form lands at (760, 370).
  if (FPosition == poMainFormCenter && main && main != this)
    centreOn(main->Left(), main->Top(), main->Width(), main->Height());
  else if (FPosition == poScreenCenter || (FPosition == poMainFormCenter && (!main || main == this))) {
    const TRect area = Screen->WorkAreaRect();
    centreOn(area.Left, area.Top, area.Width(), area.Height());
  }
  // poDesigned keeps its bounds but still pushes the geometry to the widget; only poDefault skips
  // it.
  if (FPosition != poDefault) UpdateWidgetGeometry();
}

void TForm::Show() {
  SetVisible(true);
  BringToFront();
}

void TForm::SetActiveControl(TWinControl* Control) {
  if (Control) Control->SetFocus();
}

void TForm::Close() {
  const bool isMain = Application->MainForm() == this;
  // The main form defaults to being freed and every other form to being hidden; OnClose, through
  // DoClose, may replace the action.
  TCloseAction action = isMain ? caFree : caHide;
  DoClose(action);
  switch (action) {
    case caNone: break;
    case caHide: Hide(); break;
    case caMinimize: Minimize(); break;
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

void TForm::DoClose(TCloseAction& Action) {
  if (FOnClose) FOnClose(this, Action);
}

void TForm::FrameCloseRequested() { Close(); }

void TForm::FrameActivationChanged(bool IsActive) {
  // Repeated reports of the same state are dropped, so ActivationChanged and the events fire only
  // on a change, in that order.
  if (IsActive == FActiveReported) return;
  FActiveReported = IsActive;
  ActivationChanged(IsActive);
  if (IsActive && FOnActivate) FOnActivate(this);
  if (!IsActive && FOnDeactivate) FOnDeactivate(this);
}

bool TForm::FrameCharacter(char Key) {
  // Key is a local copy; a KeyPress override marks the character handled by setting it to 0.
  KeyPress(Key);
  return Key == 0;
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
    // Returning true tells the frame that Enter or Esc was consumed.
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
    // The first visible control seeds the box, and each later one widens it.
    box = any ? TRect{std::min(box.Left, r.Left), std::min(box.Top, r.Top),
                      std::max(box.Right, r.Right), std::max(box.Bottom, r.Bottom)}
              : r;
    any = true;
  }
  // With no visible control, nothing moves and the size stays as it is.
  if (!any) return;
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    // Each visible control shifts by the box's top-left corner. With a box starting at (12, 8), a
    // control at (20, 30) moves to (8, 22). Hidden controls keep their place.
    if (c->Visible()) c->SetBounds(c->Left() - box.Left, c->Top() - box.Top, c->Width(), c->Height());
  }
  const TPoint extra = FrameExtra();
  SetBounds(Left(), Top(), box.Width() + extra.X, box.Height() + extra.Y);
  // Anchor rules are refreshed for every control, hidden ones included, only after the positions
  // and the new size are final.
  for (int i = 0; i < ControlCount(); ++i) Controls(i)->UpdateAnchorRules();
}

std::vector<TComponent*> TForm::ChildComponents(const TComponent* Root) const {
  std::vector<TComponent*> r;
  // Only when this form is the root: components that are neither controls nor parented come first,
  // followed by the ordinary window children.
  if (Root == this)
    for (int i = 0; i < ComponentCount(); ++i) {
      TComponent* c = Components(i);
      if (!dynamic_cast<TControl*>(c) && !c->HasParentComponent()) r.push_back(c);
    }
  for (TComponent* c : TWinControl::ChildComponents(Root)) r.push_back(c);
  return r;
}

// ---- Display -------------------------------------------------------------------------------

bool DisplayAvailable(std::string& Why) {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  // rfind(prefix, 0) == 0 is a prefix test. A non-empty platform that starts with neither xcb nor
  // wayland counts as available without any display variable.
  if (platform && *platform && std::string(platform).rfind("xcb", 0) != 0 &&
      std::string(platform).rfind("wayland", 0) != 0)
    return true;
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // Empty variables count as unset, here as in PreferX11OnWayland.
  if ((display && *display) || (wayland && *wayland)) return true;
  Why = "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
  return false;
}

std::string PreferX11OnWayland() {
  auto set = [](const char* Name) {
    const char* v = std::getenv(Name);
    return v && *v;
  };
  // Nothing is changed when the user named a platform or when this is not a Wayland session.
  if (set("QT_QPA_PLATFORM") || !set("WAYLAND_DISPLAY")) return {};
  if (set("DISPLAY")) {
    // QT_QPA_PLATFORM is unset or empty at this point, so the overwrite flag replaces nothing the
    // user chose.
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    return "on this Wayland session the windows go through X11 (Xwayland), so that popups can stand "
           "beside their circles: Wayland lets no program place its own windows";
  }
  // Without DISPLAY nothing is set; only the explanation is returned.
  return "Wayland without X11: the desktop, not the program, places the popups, so they may not stand "
         "beside their circles";
}

// ---- TScreen ----------------------------------------------------------------------------

TForm* TScreen::ActiveForm() const {
  // Forms are checked in creation order, and the first active one is returned; the result is null
  // when none is active.
  for (TForm* f : FForms)
    if (f->Active()) return f;
  return nullptr;
}

void TScreen::RemoveForm(TForm* Form) {
  // Erase-remove drops every copy of the pointer; a form that is not in the list leaves it
  // unchanged.
  FForms.erase(std::remove(FForms.begin(), FForms.end(), Form), FForms.end());
}

// ---- Published properties ---------------------------------------------------------------

VCL_REGISTER_CLASS(TForm, TWinControl, {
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
}, false);

}  // namespace vcl
