/*
 * Circles placed over a TBoardImage shade the pixels beneath them into three images (idle, lit,
 * glow), add a menu item under an entry for their kind, and open a popup. The popup hosts a
 * TRadioPanel, a memo, a status bar and Previous, Next and Done buttons. Highlights under the same
 * image with the same Title and HighlightType form a group, and hover, pinning, popup activity and
 * closing spread to every member. The images and the menu item are made at the first Paint. Menu
 * items and the tour are found by comparing captions.
 */
#include "SetupCtrls/BoardHighlight.h"

#include <cfenv>
#include <cmath>

#include "SetupCtrls/BoardImage.h"
#include "SetupCtrls/PopupForm.h"
#include "SetupCtrls/RadioPanel.h"
#include "vcl/FormData.h"
#include "vcl/Platform.h"
#include "vcl/SysUtils.h"

using namespace vcl;

namespace setupctrls {

// ---- Strings and shading ----------------------------------------------------------------

std::string StripAmpersands(const std::string& S) {
  // Drops every ampersand, doubled ones included, so "&Settings" gives "Settings".
  std::string r;
  for (char c : S)
    if (c != '&') r += c;
  return r;
}

std::string MakeIdentifier(const std::string& S) {
  // A valid identifier is returned unchanged. Otherwise leading characters before the first letter
  // or underscore are dropped, and so is any later character that is not a letter, digit or
  // underscore: "&Base address" gives "Baseaddress", and "42" gives "".
  if (S.empty() || IsValidIdent(S)) return S;
  auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  std::size_t first = 0;
  while (first < S.size() && !letter(S[first])) ++first;
  if (first == S.size()) return {};
  std::string r(1, S[first]);
  for (std::size_t i = first + 1; i < S.size(); ++i)
    if (letter(S[i]) || digit(S[i])) r += S[i];
  return r;
}

void ShadeEllipse(TBitmap& Image, int MaxX, int MaxY, float Intensity, TColor Color, bool Glow) {
  // The ring's geometry divides by MaxX and MaxY: a one-pixel image has no ring.
  if (MaxX <= 0 || MaxY <= 0) return;
  // Maps a pixel to x and y in -1..1, so the ellipse becomes the unit circle. With MaxX = 64,
  // column 32 gives x = 0.
  const float sx = 2.0f / static_cast<float>(MaxX), sy = 2.0f / static_cast<float>(MaxY);
  const TColor rgb = ColorToRGB(Color);
  // The ring colour is held in blue, green, red order so that ring[k] blends into byte k of the
  // four-byte pixel.
  const float ring[3] = {static_cast<float>(GetBValue(rgb)), static_cast<float>(GetGValue(rgb)),
                         static_cast<float>(GetRValue(rgb))};
  // Bounded by the bitmap as well, so a MaxX or MaxY beyond the image stops at its edge.
  for (int r = 0; r <= MaxY && r < Image.Height(); ++r) {
    std::uint8_t* row = Image.ScanLine(r);
    for (int c = 0; c <= MaxX && c < Image.Width(); ++c) {
      const float x = static_cast<float>(c) * sx - 1.0f, y = static_cast<float>(r) * sy - 1.0f;
      const float d = x * x + y * y;
      // Pixels on or outside the ellipse keep their colour.
      if (d >= 1.0f) continue;
      // Inside radius 0.77 (0.5929 is its square) the weight is a flat 0.16. Beyond it a ring
      // peaks at 1 at radius 0.875 and falls to 0 at 0.75 and at 1.0, so the two parts meet at
      // 0.16 at radius 0.77.
      float a = d < 0.5929f ? 0.16f : 1.0f - 8.0f * std::fabs(std::sqrt(d) - 0.875f);
      bool white = false;
      if (Glow) {
        // Glow doubles the weight, and past 1 it folds back toward white: 0.75 becomes 1.5, then
        // 0.5 blended over white instead of over the board.
        a = 2.0f * a;
        if (a > 1.0f) {
          white = true;
          a = 2.0f - a;
        }
      }
      a = a * Intensity;
      std::uint8_t* px = row + 4 * c;
      for (int k = 0; k < 3; ++k) {
        const float base = white ? 255.0f : static_cast<float>(px[k]);
        // Rounding to nearest, halves to even (the default rounding mode).
        px[k] = static_cast<std::uint8_t>(std::nearbyint(base * (1.0f - a) + ring[k] * a));
      }
      if (white) px[3] = 0;
    }
  }
}

// ---- TBoardHighlight --------------------------------------------------------------------

namespace {

// The ring colour and the idle, lit and glow intensities of one kind, with the caption of its menu
// entry and the word used to name that entry. The rows are indexed by the THighlightType value.
struct TKind {
  TColor Ring;
  float Idle, Lit, Glow;
  const char* MenuCaption;
  const char* MenuWord;
};

const TKind kKinds[] = {
    {0xFF0000, 0.25f, 0.5f, 1.0f, "&Options", "Options"},
    {0x00FFFF, 0.5f, 0.75f, 1.0f, "&Settings", "Settings"},
    {0x0000FF, 0.5f, 0.75f, 1.0f, "&Calibration", "Calibration"},
};

// Null when the parent is not a TBoardImage. Grouping, the menu and popup placement all depend on
// having one.
TBoardImage* BoardImageParent(const TControl& C) {
  TWinControl* p = C.Parent();
  return dynamic_cast<TBoardImage*>(p);
}

}  // namespace

TBoardHighlight::TBoardHighlight(TComponent* AOwner) : TGraphicControl(AOwner) {
  SetBounds(0, 0, 65, 65);
  // The stored kind starts at ordinal 0, so this always fills colour and intensities.
  SetHighlightType(htSettings);
}

void TBoardHighlight::SetHighlightType(THighlightType Value) {
  if (Value == FHighlightType) return;
  FHighlightType = Value;
  const TKind& k = kKinds[Value];
  FRingColor = k.Ring;
  FIdleIntensity = k.Idle;
  FGlowIntensity = k.Glow;
  FLitIntensity = k.Lit;
  Invalidate();
}

void TBoardHighlight::SetTitle(const std::string& Value) {
  if (Value == FTitle) return;
  FTitle = Value;
  // The stripped caption is what ShadeEllipse's popup is matched by in ShowPopup, the menu item
  // shows FTitle with its ampersands, and FNameBase names that item.
  FCaptionText = StripAmpersands(Value);
  FNameBase = MakeIdentifier(Value);
}

void TBoardHighlight::SetRadioPanel(TRadioPanel* Value) {
  if (Value == FRadioPanel) return;
  // With a parent, a panel already held by a highlight of another group is refused silently.
  // Without a parent the check is skipped.
  if (Value && Parent()) {
    for (int i = 0; i < Parent()->ControlCount(); ++i) {
      TControl* c = Parent()->Controls(i);
      auto* other = dynamic_cast<TBoardHighlight*>(c);
      if (!other || other == this) continue;
      // A panel may be shared only within one group.
      if (other->FRadioPanel == Value && (other->FTitle != FTitle || other->FHighlightType != FHighlightType)) return;
    }
  }
  FRadioPanel = Value;
}

bool TBoardHighlight::IsMemberOf(const TBoardHighlight& Other) const {
  return FTitle == Other.FTitle && FHighlightType == Other.FHighlightType;
}

std::vector<TRef<TBoardHighlight>> TBoardHighlight::Group() const {
  TBoardImage* image = BoardImageParent(*this);
  // Without a board image the group is this highlight alone. With one, the result includes this
  // highlight too, since it matches itself.
  if (!image) return {const_cast<TBoardHighlight*>(this)};
  std::vector<TRef<TBoardHighlight>> members;
  for (int i = 0; i < image->ControlCount(); ++i)
    if (auto* h = dynamic_cast<TBoardHighlight*>(image->Controls(i)); h && h->IsMemberOf(*this))
      members.emplace_back(h);
  return members;
}

std::string TBoardHighlight::KindCaption() const { return kKinds[FHighlightType].MenuCaption; }

// ---- Painting ---------------------------------------------------------------------------

void TBoardHighlight::Paint() {
  // The first Paint renders the images and joins the menu; FPrepared keeps this to once.
  if (!FPrepared) {
    Prepare();
    FPrepared = true;
  }
  // Hovered with an active popup shows the glow image, either one of the two shows the lit image,
  // and neither shows the idle image.
  const TBitmap& image = FLit && FPopupActive ? FGlowImage : (FLit || FPopupActive ? FLitImage : FIdleImage);
  Canvas()->Draw(0, 0, image);
}

void TBoardHighlight::Prepare() {
  RenderImages();
  if (TBoardImage* image = BoardImageParent(*this)) {
    FMenu = image->Menu();
    AddMenuItem();
  } else {
    FMenu = nullptr;
  }
}

// Rendered once, from the pixels already drawn beneath the circle at its first paint.
void TBoardHighlight::RenderImages() {
  struct {
    TBitmap& Image;
    float Intensity;
    bool Glow;
  } images[] = {{FIdleImage, FIdleIntensity, false}, {FGlowImage, FGlowIntensity, true}, {FLitImage, FLitIntensity, false}};
  for (auto& i : images) {
    i.Image.SetSize(Width(), Height());
    // Copies what this control's canvas holds at this moment, so the shading lies over the board
    // drawn beneath it.
    i.Image.Canvas()->CopyRect({0, 0, Width(), Height()}, *Canvas(), {0, 0, Width(), Height()});
    // Width() - 1 is passed as MaxX so that the last column maps to x = 1.
    ShadeEllipse(i.Image, Width() - 1, Height() - 1, i.Intensity, FRingColor, i.Glow);
  }
}

// ---- Hover and pin ----------------------------------------------------------------------

void TBoardHighlight::MouseEnter(bool Propagated) {
  // Returns when already lit. This also ends the group propagation when it comes back to this
  // highlight, which is a member of its own group.
  if (FLit) return;
  FLit = true;
  Invalidate();
  if (FCreatePopup) ShowPopup();
  // Only a direct event is passed on, and with Propagated set, so members do not pass it on again.
  if (!Propagated)
    for (const TRef<TBoardHighlight>& m : Group())
      if (m) m->MouseEnter(true);
}

void TBoardHighlight::MouseLeave(bool Propagated) {
  if (!FLit) return;
  // A pinned popup stays open. An unpinned one closes unless the cursor has moved onto it.
  if (FPopup && !FPinned) {
    const TPoint cursor = GetCursorPos();
    // The cursor position relative to the popup's top-left corner.
    const TPoint p{cursor.X - FPopup->Left(), cursor.Y - FPopup->Top()};
    if (PtInRect({0, 0, FPopup->Width(), FPopup->Height()}, p)) {
      // Onto the popup: it stays, pinned, and closes when the mouse leaves it.
      FPopup->SetCloseOnLeave(true);
      Pin();
    } else {
      FPopup->Close();
    }
  }
  if (!Propagated)
    for (const TRef<TBoardHighlight>& m : Group())
      if (m) m->MouseLeave(true);
}

void TBoardHighlight::Click() {
  TGraphicControl::Click();
  Pin();
}

void TBoardHighlight::Pin() {
  // Only a highlight holding a popup checks its menu item here. PinPopup then pins, checks and
  // raises every group member that has a popup, this one included.
  if (FPopup) {
    FPinned = true;
    CheckMenuItem(true);
  }
  for (const TRef<TBoardHighlight>& m : Group())
    if (m) m->PinPopup();
}

void TBoardHighlight::PinPopup() {
  if (!FPopup) return;
  FPinned = true;
  CheckMenuItem(true);
  FPopup->BringToFront();
}

void TBoardHighlight::Unlight() {
  FLit = false;
  Invalidate();
}

void TBoardHighlight::PopupClose(TObject*, TCloseAction&) {
  CheckMenuItem(false);
  if (FPopup) FPopup->SetCloseOnLeave(false);
  Unlight();
  for (const TRef<TBoardHighlight>& m : Group())
    if (m) m->Unlight();
}

void TBoardHighlight::SetPopupActive(bool Value, bool Propagate) {
  FPopupActive = Value;
  BringToFront();
  Invalidate();
  TWinControl* parent = Parent();
  // Members are updated only under a board image and only from the outer call, since each member
  // is called with Propagate false.
  if (!Propagate || !parent || !BoardImageParent(*this)) return;
  // Every other member exactly once, although each one handled moves to the end of the
  // child list: a handled index is examined again and the upper bound drops by one.
  int i = 0, bound = parent->ControlCount();
  while (i < bound) {
    TControl* c = parent->Controls(i);
    if (auto* h = dynamic_cast<TBoardHighlight*>(c); h && h != this && h->IsMemberOf(*this)) {
      h->SetPopupActive(Value, false);
      --bound;
    } else {
      ++i;
    }
  }
}

// ---- Popup ------------------------------------------------------------------------------

void TBoardHighlight::ShowPopup() {
  if (FPopup) {
    // A hidden popup that is shown again starts unpinned.
    if (!FPopup->Visible()) FPinned = false;
    FPopup->Show();
    return;
  }
  // A group shares the popup of whichever member was hovered first.
  for (int i = 0; i < Screen->FormCount(); ++i) {
    TForm* f = Screen->Forms(i);
    // The Tag holds the kind (set below), so a popup with the same caption but another kind does
    // not block this one. Returning here leaves FPopup null.
    if (f->Caption() == FCaptionText && f->Tag() == FHighlightType) return;
  }
  auto* popup = new TPopupForm(this, this);
  FPopup = popup;
  popup->SetAutoScroll(false);
  popup->SetBorderStyle(bsSizeToolWin);
  popup->SetFormStyle(fsStayOnTop);
  FPinned = false;

  // Values used without a panel: a 58-pixel memo, and the panel position taken as 0, 0.
  int memoHeight = 58, panelLeft = 0, panelTop = 0;
  TRadioPanel* p = FRadioPanel;
  if (p) {
    memoHeight = p->MemoHeight();
    popup->SetOnActivate(p->OnActivate());
    popup->SetOnDeactivate(p->OnDeactivate());
    panelLeft = p->Left();
    panelTop = p->Top();
    // The panel moves to the popup's top-left. Its position on the main window is kept in
    // panelLeft and panelTop for placing the popup.
    p->SetBounds(0, 0, p->Width(), p->Height());
    p->SetVisible(true);
    popup->SetClientWidth(p->Width());
    // The 51 extra pixels leave one pixel above the memo and 50 below it for the buttons and the
    // status bar: the memo top, ch - 50 - memoHeight, equals the panel height + 1.
    popup->SetClientHeight(p->Height() + memoHeight + 51);
    p->SetParent(popup);
    p->SetAnchors(p->FinalAnchors());
    p->SetHosted();
  } else {
    popup->SetBounds(popup->Left(), popup->Top(), 194, 141);
  }
  popup->SetCaption(FCaptionText);
  // Width and height are raised to at least 194 by 122, then passed to SetConstraints.
  popup->SetBounds(popup->Left(), popup->Top(), std::max(194, popup->Width()), std::max(122, popup->Height()));
  popup->SetConstraints({popup->Width(), popup->Height(), 0, 0});
  popup->SetTag(FHighlightType);

  // Placement: where the panel was designed on the main window, shifted by as much as the
  // board image has moved since its first paint; without a panel, 38 pixels below the image.
  int dx = 0, dy = 0;
  TWinControl* parent = Parent();
  if (TBoardImage* image = BoardImageParent(*this)) {
    // For example, parent Left 100, OriginLeft 40 and panelLeft 300 give dx = -260 and a popup
    // left of 100 + 260 = 360.
    dx = image->OriginLeft() - panelLeft;
    dy = image->OriginTop() - panelTop;
  }
  if (!p && parent) {
    dx = 0;
    // The top becomes parent->Top() + parent->Height() + 38.
    dy = -parent->Height() - 38;
  }
  if (parent) popup->SetBounds(parent->Left() - dx, parent->Top() - dy, popup->Width(), popup->Height());
  popup->SetOnClose(TCloseEvent(this, &TBoardHighlight::PopupClose));

  // Controls are laid out from the client size at this moment and anchored so that they follow any
  // resizing.
  const int cw = popup->ClientWidth(), ch = popup->ClientHeight();
  auto* status = new TStatusBar(popup);
  status->SetName("PopupStatus");
  status->SetAlign(alNone);
  status->SetPanels({TStatusPanel{"", 50, false}});
  status->SetParent(popup);
  status->SetBounds(0, ch - 19, cw, 19);
  status->SetAnchors({akLeft, akRight, akBottom});
  popup->PopupStatus = status;
  auto button = [&](const char* Name, const char* Caption, int Left, TAnchors Anchors,
                    void (TBoardHighlight::*Handler)(TObject*)) {
    auto* b = new TButton(popup);
    b->SetName(Name);
    b->SetCaption(Caption);
    b->SetParent(popup);
    // Buttons are 58 by 25, from ch - 44 down to ch - 19, where the 19-pixel status bar begins.
    b->SetBounds(Left, ch - 44, 58, 25);
    b->SetAnchors(Anchors);
    b->SetOnClick(TNotifyEvent(this, Handler));
    return b;
  };
  button("PreviousButton", "Previous", 6, {akLeft, akBottom}, &TBoardHighlight::PreviousButtonClick);
  // The Next button is centred: (cw - 58) / 2.
  button("NextButton", "Next", (cw - 58) / 2, {akBottom}, &TBoardHighlight::NextButtonClick);
  // The Done button sits 6 pixels from the right edge, as Previous sits 6 pixels from the left.
  TButton* done = button("DoneButton", "Done", cw - 64, {akRight, akBottom}, &TBoardHighlight::DoneButtonClick);
  done->SetCancel(true);  // Esc closes the popup as Done does
  auto* memo = new TMemo(popup);
  memo->SetName("StatusMemo");
  memo->SetParent(popup);
  memo->SetBounds(6, ch - 50 - memoHeight, cw - 12, memoHeight);
  memo->SetAnchors({akLeft, akTop, akRight, akBottom});
  memo->SetReadOnly(true);
  memo->SetScrollBars(ssVertical);
  // The memo starts with the panel's lines.
  if (p) memo->SetLines(*p->Lines());

  // Keep the popup on the screen: in the work area, clear of the desktop's panels.
  const TRect area = Screen->WorkAreaRect();
  int left = popup->Left(), top = popup->Top();
  // The left edge is corrected only when it is out of the area. A popup wider than the area that
  // starts inside it is moved so its right edge fits, which leaves its left edge outside.
  if (left < area.Left)
    left = area.Left;
  else if (left + popup->Width() > area.Right)
    left = area.Right - popup->Width();
  if (top < area.Top)
    top = area.Top;
  else if (top + popup->Height() > area.Bottom)
    top = area.Bottom - popup->Height();
  popup->SetBounds(left, top, popup->Width(), popup->Height());

  popup->Show();
  // Focus goes to the panel when there is one, otherwise to Done.
  popup->SetActiveControl(p ? static_cast<TWinControl*>(p) : done);
}

void TBoardHighlight::DoneButtonClick(TObject*) {
  if (FPopup) FPopup->Close();
}

void TBoardHighlight::PreviousButtonClick(TObject*) { TourTo(-1); }
void TBoardHighlight::NextButtonClick(TObject*) { TourTo(+1); }

// The tour walks the items of this kind's menu entry and wraps at both ends.
void TBoardHighlight::TourTo(int Step) {
  // With no menu, for example when the parent is not a board image, the buttons do nothing.
  if (!FMenu) return;
  TMenuItem* root = FMenu->Items();
  for (int e = 0; e < root->Count(); ++e) {
    TMenuItem* entry = root->Items(e);
    if (entry->Caption() != KindCaption()) continue;
    for (int i = 0; i < entry->Count(); ++i) {
      if (entry->Items(i)->Caption() != FTitle) continue;
      const int n = entry->Count();
      // This popup is closed before the target opens its own.
      if (FPopup) FPopup->Close();
      // Wraps at both ends: with n = 4, Step -1 from item 0 gives (0 - 1 + 4) % 4 = 3, and Step +1
      // from item 3 gives 0.
      const int target = (i + Step + n) % n;
      // The target's handler gets this highlight as Sender, which opens and pins its popup.
      if (TNotifyEvent handler = entry->Items(target)->OnClick()) handler(this);
      return;
    }
  }
}

// ---- Menus ------------------------------------------------------------------------------

void TBoardHighlight::AddMenuItem() {
  if (!FMenu) return;
  TMenuItem* root = FMenu->Items();
  TComponent* owner = FMenu->Owner();
  // The count is taken before any insert. It is also the index where a new entry goes when no stop
  // caption is found.
  const int count = root->Count();
  const std::string kind = KindCaption();
  auto addItem = [&](TMenuItem* Entry) {
    // An untitled highlight adds no item, but it still creates the kind's entry when none exists.
    if (FTitle.empty()) return;
    auto* item = new TMenuItem(owner);
    item->SetName(owner->UniqueName(FNameBase));
    item->SetCaption(FTitle);
    item->SetOnClick(TNotifyEvent(this, &TBoardHighlight::MenuItemClick));
    Entry->Add(item);
  };
  for (int e = 0; e < count; ++e) {
    TMenuItem* entry = root->Items(e);
    if (entry->Caption() != kind) continue;
    // A title already listed under the kind, such as one added by another group member, adds
    // nothing, so each group has one item.
    for (int i = 0; i < entry->Count(); ++i)
      if (entry->Items(i)->Caption() == FTitle) return;
    addItem(entry);
    return;
  }
  // A new entry for the kind, in front of the entries that follow it: Settings, Calibration,
  // Options, then Help.
  static const std::vector<std::string> stops[] = {{"&Help"}, {"&Calibration", "&Options", "&Help"}, {"&Options", "&Help"}};
  // The new entry goes in front of the first menu entry whose caption is in stops for this kind.
  // For Settings with a menu of File, Options, Help, at = 1.
  int at = count;
  for (int e = 0; e < count && at == count; ++e)
    for (const std::string& s : stops[FHighlightType])
      if (root->Items(e)->Caption() == s) at = e;
  auto* entry = new TMenuItem(owner);
  // The entry is named from MenuWord, made unique by the owner, while its caption keeps the
  // ampersand.
  entry->SetName(owner->UniqueName(kKinds[FHighlightType].MenuWord));
  entry->SetCaption(kind);
  root->Insert(at, entry);
  addItem(entry);
}

void TBoardHighlight::CheckMenuItem(bool Value) {
  if (!FMenu) return;
  TMenuItem* root = FMenu->Items();
  for (int e = 0; e < root->Count(); ++e) {
    TMenuItem* entry = root->Items(e);
    if (entry->Caption() != KindCaption()) continue;
    for (int i = 0; i < entry->Count(); ++i)
      if (entry->Items(i)->Caption() == FTitle) {
        entry->Items(i)->SetChecked(Value);
        return;
      }
  }
}

void TBoardHighlight::MenuItemClick(TObject* Sender) {
  auto* item = dynamic_cast<TMenuItem*>(Sender);
  if (item && item->Checked()) {
    // The group's popup is pinned: choosing the item again closes it.
    if (FPopup) {
      FPopup->Close();
    } else if (BoardImageParent(*this)) {
      for (const TRef<TBoardHighlight>& m : Group())
        if (m && m->FPopup) m->MenuItemClick(Sender);
    }
    return;
  }
  // Acts as hover, click, then leave: this lights the group and opens and pins the popup, which
  // stays open because it is pinned. A Sender that is not a menu item, such as the highlight that
  // TourTo passes, always takes this path.
  MouseEnter(false);
  Pin();
  MouseLeave(false);
}

// ---- Published properties ---------------------------------------------------------------

VCL_REGISTER_CLASS(TBoardHighlight, TGraphicControl, {
    BoolProp<TBoardHighlight>("CreatePopup", &TBoardHighlight::CreatePopup, &TBoardHighlight::SetCreatePopup, true),
    EnumProp<TBoardHighlight, THighlightType>("HighlightType", kHighlightTypeNames, &TBoardHighlight::HighlightType,
                                              &TBoardHighlight::SetHighlightType, htSettings),
    StrProp<TBoardHighlight>("Title", &TBoardHighlight::Title, &TBoardHighlight::SetTitle, std::string()),
    RefProp<TBoardHighlight, TRadioPanel>("RadioPanel", "TRadioPanel", &TBoardHighlight::RadioPanel,
                                          &TBoardHighlight::SetRadioPanel),
});

}  // namespace setupctrls
