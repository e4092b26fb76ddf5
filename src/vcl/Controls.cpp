// Controls: bounds, constraints, anchoring and aligning, the child list, colours, fonts and
// the published properties. The widgets live in qt/WinControl.cpp, the mouse routing in
// ControlMouse.cpp.
#include "vcl/Controls.h"

#include <algorithm>
#include <cmath>

#include "vcl/Registration.h"

namespace vcl {

namespace {

// a * b / c rounded to the nearest integer.
int MulDiv(int A, int B, int C) {
  // Multiplies in double so the product cannot overflow int, then rounds halves away from zero.
  // For example, MulDiv(75, 300, 200) gives 112.5, which becomes 113.
  return static_cast<int>(std::lround(static_cast<double>(A) * B / C));
}

// A limit of zero or less means no limit. Max is applied before Min, so when Min exceeds Max, Min
// wins: Value 250 with Min 300 and Max 200 becomes 200 and then 300.
int Constrain(int Value, int Min, int Max) {
  if (Max > 0 && Value > Max) Value = Max;
  if (Min > 0 && Value < Min) Value = Min;
  return Value;
}

}  // namespace

// ---- TControl ---------------------------------------------------------------------------

TControl::TControl(TComponent* AOwner) : TComponent(AOwner) {
  // A font change made outside ParentFontChanged turns ParentFont off, so a font set directly
  // stops following the parent. FontChanged runs in both cases.
  FFont.OnChange = [this] {
    if (!FSettingParentFont) FParentFont = false;
    FontChanged();
  };
}

TControl::~TControl() {
  // The font's callback is dropped before the control leaves its parent, so font changes made
  // during the rest of destruction no longer reach this control. Removal keeps the parent's child
  // list from holding a pointer to a freed control.
  FFont.OnChange = nullptr;
  if (FParent) FParent->RemoveControl(this);
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // Rebasing the anchors after the move makes an explicit placement the new reference for later
  // parent resizes. Layout code calls UpdateBounds directly and so leaves the anchor base alone.
  UpdateBounds(ALeft, ATop, AWidth, AHeight);
  UpdateAnchorRules();
}

void TControl::UpdateBounds(int ALeft, int ATop, int AWidth, int AHeight, bool Constrained) {
  AWidth = std::max(AWidth, 0);
  AHeight = std::max(AHeight, 0);
  // When a constrained call asks for a new size, OnCanResize and the constraints may veto or clamp
  // it before anything is stored.
  if (Constrained && (AWidth != FWidth || AHeight != FHeight)) CheckNewSize(AWidth, AHeight);
  if (AWidth != FWidth || AHeight != FHeight) FSizePending = false;
  // Nothing changed, so there is no repaint, no realignment and no Resize.
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  const TRect old = Bounds(FLeft, FTop, FWidth, FHeight);
  FLeft = ALeft;
  FTop = ATop;
  FWidth = AWidth;
  FHeight = AHeight;
  // BoundsChanged sees the old rectangle so it can repaint what the move uncovered. The parent
  // then realigns if this control is aligned. Resize fires only when the size changed, not on a
  // pure move.
  BoundsChanged(old);
  if (FParent && FAlign != alNone) FParent->AlignControls();
  if (old.Width() != FWidth || old.Height() != FHeight) Resize();
}

void TControl::CheckNewSize(int& AWidth, int& AHeight) {
  int w = AWidth, h = AHeight;
  bool resize = true;
  // The handler gets copies of the size and may change them or clear the flag. A veto keeps the
  // current size and skips the constraints. Otherwise the constraints clamp the handler's values:
  // a request 50 wide with MinWidth 80 ends at 80.
  if (FOnCanResize) FOnCanResize(this, w, h, resize);
  if (!resize) {
    AWidth = FWidth;
    AHeight = FHeight;
    return;
  }
  ApplyConstraints(w, h);
  AWidth = std::max(w, 0);
  AHeight = std::max(h, 0);
}

void TControl::ApplyConstraints(int& AWidth, int& AHeight) {
  // The constraints are copied, so OnConstrainedResize can change the limits for this one call
  // without changing the stored constraints.
  TSizeConstraints k = FConstraints;
  if (FOnConstrainedResize) FOnConstrainedResize(this, k.MinWidth, k.MinHeight, k.MaxWidth, k.MaxHeight);
  AWidth = Constrain(AWidth, k.MinWidth, k.MaxWidth);
  AHeight = Constrain(AHeight, k.MinHeight, k.MaxHeight);
}

void TControl::BoundsChanged(const TRect& OldBounds) {
  // The parent repaints both the old and the new rectangle, so the area left behind by a move is
  // redrawn. A hidden or parentless control repaints nothing.
  if (FParent && FVisible) {
    FParent->InvalidateRect(OldBounds);
    FParent->InvalidateRect(BoundsRect());
  }
}

void TControl::SizeNeeded() const {
  // SizeNeeded can be called from const code. The pending flag is cleared before MeasureSize runs.
  auto* self = const_cast<TControl*>(this);
  self->FSizePending = false;
  self->MeasureSize();
}

void TControl::Resize() {
  if (FOnResize) FOnResize(this);
}

void TControl::UpdateAnchorRules() {
  // AnchorChild measures each later parent client size against the parent client size recorded
  // here. Without a parent it records {0,0}, and AnchorChild then uses the old client size
  // instead.
  FAnchorBase = BoundsRect();
  FAnchorParentSize = FParent ? TPoint{FParent->ClientWidth(), FParent->ClientHeight()} : TPoint{};
}

TPoint TControl::ClientOrigin() const {
  // Adds Left and Top up the parent chain. With a parent origin of (100,50), and Left 10, Top 20,
  // the result is (110,70).
  TPoint p = FParent ? FParent->ClientOrigin() : TPoint{};
  return {p.X + FLeft, p.Y + FTop};
}

TPoint TControl::ClientToScreen(TPoint P) const {
  TPoint o = ClientOrigin();
  return {P.X + o.X, P.Y + o.Y};
}

TPoint TControl::ScreenToClient(TPoint P) const {
  TPoint o = ClientOrigin();
  return {P.X - o.X, P.Y - o.Y};
}

void TControl::SetParent(TWinControl* Value) {
  if (Value == FParent) return;
  // The control leaves its old parent before joining the new one. FParent is read again
  // afterwards, so it reflects what InsertControl left.
  if (Value == this) throw EInvalidOperation("A control cannot be its own parent");
  if (FParent) FParent->RemoveControl(this);
  if (Value) Value->InsertControl(this);
  // A control that takes its parent's colour or font picks up the new parent's values at once. Its
  // anchors are then rebased against the new parent's client size.
  if (FParent) {
    if (FParentColor) ParentColorChanged();
    if (FParentFont) ParentFontChanged();
  }
  UpdateAnchorRules();
}

void TControl::Loaded() {
  TComponent::Loaded();
  // AlignControls does not anchor while csLoading is set, so the anchor base is taken here, from
  // the bounds as loaded.
  UpdateAnchorRules();
}

void TControl::SetParentComponent(TComponent* AParent) {
  // Form data may place a control only inside a windowed control. Anything else raises
  // EFormDataError naming both classes.
  auto* parent = dynamic_cast<TWinControl*>(AParent);
  if (!parent)
    throw EFormDataError("a " + ClassName() + " cannot be placed inside a " + AParent->ClassName());
  SetParent(parent);
}

void TControl::SetVisible(bool Value) {
  if (Value == FVisible) return;
  FVisible = Value;
  VisibleChanged();
  // Aligned children that are hidden take no space, so showing or hiding one makes the parent lay
  // out again.
  if (FParent && FAlign != alNone) FParent->AlignControls();
}

void TControl::VisibleChanged() {
  if (FParent) FParent->InvalidateRect(BoundsRect());
}

bool TControl::Showing() const {
  if (!FVisible) return false;
  // True only when this control and every ancestor are visible.
  return FParent ? FParent->Showing() : true;
}

void TControl::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  EnabledChanged();
  Invalidate();
}

void TControl::SetAnchors(TAnchors Value) {
  FAnchors = Value;
  UpdateAnchorRules();
}

void TControl::SetAlign(TAlign Value) {
  if (Value == FAlign) return;
  FAlign = Value;
  // Changing back to alNone keeps the last aligned bounds, because the aligned passes never move
  // alNone children.
  if (FParent) FParent->AlignControls();
}

void TControl::SetConstraints(const TSizeConstraints& Value) {
  // The new limits apply to the current size at once.
  FConstraints = Value;
  int w = FWidth, h = FHeight;
  ApplyConstraints(w, h);
  UpdateBounds(FLeft, FTop, w, h);
}

void TControl::SetColor(TColor Value) {
  // ParentColor is cleared even when the colour is unchanged, so assigning any colour pins it.
  FParentColor = false;
  if (Value == FColor) return;
  FColor = Value;
  ColorChanged();
}

void TControl::SetParentColor(bool Value) {
  FParentColor = Value;
  if (Value) ParentColorChanged();
}

void TControl::ParentColorChanged() {
  // Copies the parent's colour only when following the parent and the colour differs. In a
  // windowed control, ColorChanged calls this on each child, which carries the colour down the
  // tree.
  if (!FParentColor || !FParent || FParent->Color() == FColor) return;
  FColor = FParent->Color();
  ColorChanged();
}

void TControl::SetParentFont(bool Value) {
  FParentFont = Value;
  if (Value) ParentFontChanged();
}

void TControl::ParentFontChanged() {
  if (!FParentFont || !FParent) return;
  // The flag is set while Assign runs, so a change notice from the font leaves FParentFont set.
  FSettingParentFont = true;
  FFont.Assign(*FParent->Font());
  FSettingParentFont = false;
}

void TControl::SetCaption(const std::string& Value) {
  if (Value == FCaption) return;
  FCaption = Value;
  CaptionChanged();
}

void TControl::BringToFront() {
  if (!FParent) return;
  // The end of the child list is the top. GraphicControlAt searches from the back, so the control
  // moved here is hit first. A windowed control also restacks its widget.
  auto& list = FParent->FControls;
  auto it = std::find(list.begin(), list.end(), this);
  if (it != list.end()) {
    list.erase(it);
    list.push_back(this);
  }
  if (auto* win = dynamic_cast<TWinControl*>(this)) win->StackWidget();
  Invalidate();
}

void TControl::Invalidate() {
  if (FParent) FParent->InvalidateRect(BoundsRect());
}

void TControl::Click() {
  if (FOnClick) FOnClick(this);
}

void TControl::DblClick() {
  if (FOnDblClick) FOnDblClick(this);
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (FOnMouseDown) FOnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, int X, int Y) {
  if (FOnMouseMove) FOnMouseMove(this, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (FOnMouseUp) FOnMouseUp(this, Button, Shift, X, Y);
}

void TControl::CMMouseEnter() {
  if (FOnMouseEnter) FOnMouseEnter(this);
}

void TControl::CMMouseLeave() {
  if (FOnMouseLeave) FOnMouseLeave(this);
}

std::intptr_t TControl::Perform(unsigned Msg, std::intptr_t WParam, std::intptr_t LParam) {
  // Result starts at 0, and the base WndProc handles nothing, so Perform returns 0 unless an
  // override sets Result.
  TMessage m{Msg, WParam, LParam, 0};
  WndProc(m);
  return m.Result;
}

void TControl::WndProc(TMessage&) {}

// ---- TWinControl ------------------------------------------------------------------------

void TWinControl::DestroyChildren() {
  while (!FControls.empty()) delete FControls.back();
}

TControl* TWinControl::Controls(int Index) const {
  // A negative or too-large index raises EListError carrying the index.
  if (Index < 0 || Index >= ControlCount())
    throw EListError("Control index out of bounds (" + std::to_string(Index) + ")");
  return FControls[static_cast<std::size_t>(Index)];
}

int TWinControl::IndexOfControl(const TControl* Control) const {
  auto it = std::find(FControls.begin(), FControls.end(), Control);
  // Returns -1 when the control is not a child.
  return it == FControls.end() ? -1 : static_cast<int>(it - FControls.begin());
}

void TWinControl::BoundsChanged(const TRect&) {
  // Unlike TControl, this does not repaint the parent's rectangles. It moves the widget and lays
  // the children out against the new client size.
  UpdateWidgetGeometry();
  AlignControls();
}

void TWinControl::Loaded() {
  TControl::Loaded();
  // Widgets are created after loading only for a visible control that has a parent.
  if (Parent() && Visible()) CreateShowingWidgets();
}

void TWinControl::ColorChanged() {
  Invalidate();
  // Each child decides for itself; ParentColorChanged does nothing for children with ParentColor
  // off.
  for (TControl* c : FControls) c->ParentColorChanged();
}

void TWinControl::FontChanged() {
  Invalidate();
  for (TControl* c : FControls) c->ParentFontChanged();
}

void TWinControl::AlignControls() {
  // The client size is recorded on every call. An aligned child's UpdateBounds calls back into
  // this method, and that inner call finds the size unchanged. It therefore skips anchoring and
  // only re-lays aligned children, which return early once their bounds match.
  const TPoint now{ClientWidth(), ClientHeight()};
  const TPoint old = FLastClientSize;
  FLastClientSize = now;
  // While form data is read, children keep their designed places; their anchor bases are
  // taken once loading has finished (Loaded). Moving a child runs its handlers, which may
  // free siblings: the children are walked through references that clear themselves.
  if ((old.X != now.X || old.Y != now.Y) && !ComponentState().Contains(csLoading))
    for (TControl* c : ChildSnapshot())
      if (c && c->Align() == alNone) AnchorChild(c, old, now);

  TRect r = ClientRect();
  auto aligned = [&](TAlign a) {
    for (TControl* c : ChildSnapshot()) {
      if (!c || c->Align() != a || !c->Visible()) continue;
      switch (a) {
        case alTop: c->UpdateBounds(r.Left, r.Top, r.Width(), c->Height()); r.Top += c->Height(); break;
        case alBottom: c->UpdateBounds(r.Left, r.Bottom - c->Height(), r.Width(), c->Height()); r.Bottom -= c->Height(); break;
        case alLeft: c->UpdateBounds(r.Left, r.Top, c->Width(), r.Height()); r.Left += c->Width(); break;
        case alRight: c->UpdateBounds(r.Right - c->Width(), r.Top, c->Width(), r.Height()); r.Right -= c->Width(); break;
        case alClient: c->UpdateBounds(r.Left, r.Top, r.Width(), r.Height()); break;
        case alNone: break;
      }
    }
  };
  // Each side pass shrinks the free rectangle for the passes after it. With a 400x300 client, top
  // height 30, bottom 20 and left width 100, the alClient child gets (100,30) with size 300x250.
  // Several alClient children all get that same rectangle.
  for (TAlign a : {alTop, alBottom, alLeft, alRight, alClient}) aligned(a);
  // ParentResized runs only after the children have their new bounds, and only on a real size
  // change outside loading.
  if ((old.X != now.X || old.Y != now.Y) && !ComponentState().Contains(csLoading))
    for (TControl* c : ChildSnapshot())
      if (c) c->ParentResized();
}

std::vector<TRef<TControl>> TWinControl::ChildSnapshot() const {
  // Each entry clears itself if its child is freed during the walk. Children added during the walk
  // are not visited.
  return {FControls.begin(), FControls.end()};
}

// Anchored at both edges: the distance to each edge stays; at the far edge only: the
// distance to it stays; at neither: the centre keeps its fraction of the parent's size.
void TWinControl::AnchorChild(TControl* Child, TPoint OldSize, TPoint NewSize) {
  const TRect base = Child->FAnchorBase;
  TPoint ps = Child->FAnchorParentSize;
  // Only when both recorded sizes are zero or less.
  if (ps.X <= 0 && ps.Y <= 0) ps = OldSize;
  const TAnchors a = Child->Anchors();
  auto axis = [](bool Near, bool Far, int Pos, int Size, int OldParent, int NewParent, int& OutPos,
                 int& OutSize) {
    // The delta is taken from the size recorded at rebase, not the previous size, so repeated
    // resizes do not add up rounding. For Left 300, width 80, and a parent going from 400 to 500:
    // the right anchor alone gives Left 400; both anchors give width 180; neither gives
    // MulDiv(340,500,400) - 40 = 385.
    OutPos = Pos;
    OutSize = Size;
    const int delta = NewParent - OldParent;
    if (Near && Far)
      OutSize = Size + delta;
    else if (Far)
      OutPos = Pos + delta;
    else if (!Near && OldParent > 0)
      OutPos = MulDiv(Pos + Size / 2, NewParent, OldParent) - Size / 2;
  };
  int l, t, w, h;
  axis(a.Contains(akLeft), a.Contains(akRight), base.Left, base.Width(), ps.X, NewSize.X, l, w);
  axis(a.Contains(akTop), a.Contains(akBottom), base.Top, base.Height(), ps.Y, NewSize.Y, t, h);
  // UpdateBounds rather than SetBounds, so the anchor base stays at its rebase value.
  Child->UpdateBounds(l, t, w, h);
}

void TWinControl::ClientResized() {
  AlignControls();
  Resize();
}

int TWinControl::TabOrder() const {
  // Counts the windowed tab-stop siblings that come before this control. For siblings [A stop,
  // label, B not a stop, this], the result is 1.
  if (!Parent() || !TabStop()) return -1;
  int order = 0;
  for (TControl* c : Parent()->FControls) {
    if (c == this) return order;
    if (auto* w = dynamic_cast<TWinControl*>(c); w && w->TabStop()) ++order;
  }
  return -1;
}

// The tab order is the order of the tab-stop children in the parent's child list; setting
// it moves this control among them and rebuilds Qt's focus chain.
void TWinControl::SetTabOrder(int Value) {
  TWinControl* parent = Parent();
  if (!parent || !TabStop()) return;
  auto stop = [](TControl* c) {
    auto* w = dynamic_cast<TWinControl*>(c);
    return w && w->TabStop() ? w : nullptr;
  };
  std::vector<TWinControl*> order;
  for (TControl* c : parent->FControls)
    if (TWinControl* w = stop(c); w && w != this) order.push_back(w);
  // Out-of-range values go to the first or the last place.
  Value = std::clamp(Value, 0, static_cast<int>(order.size()));
  order.insert(order.begin() + Value, this);
  // Other children keep their places; the tab stops are reordered among their own slots.
  std::size_t next = 0;
  // Only the tab-stop slots are refilled, in the new order. For [A, L, this, B] with L not a stop
  // and Value 0, the list becomes [this, L, A, B].
  for (TControl*& c : parent->FControls)
    if (stop(c)) c = order[next++];
  parent->UpdateTabChain();
}

std::vector<TComponent*> TWinControl::ChildComponents(const TComponent* Root) const {
  std::vector<TComponent*> r;
  // Keeps list order and leaves out children owned by another component.
  for (TControl* c : FControls)
    if (c->Owner() == Root) r.push_back(c);
  return r;
}

void TWinControl::PaintWindow(TCanvas& Canvas) {
  Canvas.Brush()->SetColor(Color());
  Canvas.FillRect(ClientRect());
}

bool TWinControl::PlainFillAt(const TRect& R) const {
  // False when the control paints more than its colour or when a visible graphic child overlaps R.
  // Windowed children are not considered.
  if (!PaintsOnlyColor()) return false;
  for (TControl* c : FControls) {
    if (dynamic_cast<TWinControl*>(c) || !c->Visible()) continue;
    if (!c->BoundsRect().Intersect(R).IsEmpty()) return false;
  }
  return true;
}

// ---- TCustomControl ---------------------------------------------------------------------

void TCustomControl::PaintWindow(TCanvas& Canvas) {
  // Paint draws through FCanvas, which is bound to the caller's surface, origin and clip only for
  // this call.
  FCanvas.Bind(Canvas.Surface(), Canvas.Origin(), Canvas.ClipRect());
  Paint();
  FCanvas.Unbind();
}

void TCustomControl::Paint() {
  FCanvas.Brush()->SetColor(Color());
  FCanvas.FillRect(ClientRect());
}

// ---- Published properties ---------------------------------------------------------------

namespace {

// Font properties of a control, written only while the control does not take its
// parent's font.
std::vector<TPropInfo> FontProperties() {
  // Font properties are written only for a control that does not follow its parent's font.
  auto notParent = [](TComponent* c) { return !static_cast<TControl*>(c)->ParentFont(); };
  std::vector<TPropInfo> props = {
      StrProp<TControl>(
          "Font.Name", [](TControl* c) { return c->Font()->Name(); },
          [](TControl* c, const std::string& v) { c->Font()->SetName(v); }, std::nullopt),
      IntProp<TControl>(
          "Font.Height", [](TControl* c) { return c->Font()->Height(); },
          [](TControl* c, int v) { c->Font()->SetHeight(v); }, std::nullopt),
      ColorProp<TControl>(
          "Font.Color", [](TControl* c) { return c->Font()->Color(); },
          [](TControl* c, TColor v) { c->Font()->SetColor(v); }, std::nullopt),
      SetProp<TControl, TFontStyle>(
          "Font.Style", kFontStyleNames, [](TControl* c) { return c->Font()->Style(); },
          [](TControl* c, TFontStyles v) { c->Font()->SetStyle(v); }, std::nullopt),
  };
  for (auto& p : props) p.Stored = notParent;
  return props;
}

TPropInfo ConstraintProp(const char* Name, int TSizeConstraints::*Field) {
  // The member pointer lets one helper serve all four limits. The setter changes one field and
  // goes through SetConstraints, so the current size is clamped again. 0 means no limit, as in
  // Constrain.
  return IntProp<TControl>(
      Name, [Field](TControl* c) { return c->Constraints().*Field; },
      [Field](TControl* c, int v) {
        TSizeConstraints k = c->Constraints();
        k.*Field = v;
        c->SetConstraints(k);
      },
      0);
}

}  // namespace

TPropInfo ControlColorProperty(std::optional<TColor> Default) {
  TPropInfo p = ColorProp<TControl>("Color", &TControl::Color, &TControl::SetColor, Default);
  // The colour is written only when the control does not follow its parent's colour.
  p.Stored = [](TComponent* c) { return !static_cast<TControl*>(c)->ParentColor(); };
  return p;
}

namespace {

std::vector<TPropInfo> ControlProperties() {
  std::vector<TPropInfo> control = {
      IntProp<TControl>("Left", &TControl::Left, &TControl::SetLeft, std::nullopt),
      IntProp<TControl>("Top", &TControl::Top, &TControl::SetTop, std::nullopt),
      IntProp<TControl>("Width", &TControl::Width, &TControl::SetWidth, std::nullopt),
      IntProp<TControl>("Height", &TControl::Height, &TControl::SetHeight, std::nullopt),
      StrProp<TControl>("Caption", &TControl::Caption, &TControl::SetCaption, std::string()),
      BoolProp<TControl>("Visible", &TControl::Visible, &TControl::SetVisible, true),
      BoolProp<TControl>("Enabled", &TControl::Enabled, &TControl::SetEnabled, true),
      EnumProp<TControl, TAlign>("Align", kAlignNames, &TControl::Align, &TControl::SetAlign, alNone),
      SetProp<TControl, TAnchorKind>("Anchors", kAnchorNames, &TControl::Anchors, &TControl::SetAnchors,
                                     TAnchors{akLeft, akTop}),
      ControlColorProperty(clWindow),
      BoolProp<TControl>("ParentColor", &TControl::ParentColor, &TControl::SetParentColor, false),
      BoolProp<TControl>("ParentFont", &TControl::ParentFont, &TControl::SetParentFont, true),
      ConstraintProp("Constraints.MinWidth", &TSizeConstraints::MinWidth),
      ConstraintProp("Constraints.MinHeight", &TSizeConstraints::MinHeight),
      ConstraintProp("Constraints.MaxWidth", &TSizeConstraints::MaxWidth),
      ConstraintProp("Constraints.MaxHeight", &TSizeConstraints::MaxHeight),
      EventProp<TControl>("OnClick", &TControl::OnClick, &TControl::SetOnClick),
      EventProp<TControl>("OnMouseEnter", &TControl::OnMouseEnter, &TControl::SetOnMouseEnter),
      EventProp<TControl>("OnMouseLeave", &TControl::OnMouseLeave, &TControl::SetOnMouseLeave),
      EventProp<TControl>("OnResize", &TControl::OnResize, &TControl::SetOnResize),
      EventProp<TControl>("OnDblClick", &TControl::OnDblClick, &TControl::SetOnDblClick),
      EventProp<TControl>("OnMouseDown", &TControl::OnMouseDown, &TControl::SetOnMouseDown),
      EventProp<TControl>("OnMouseMove", &TControl::OnMouseMove, &TControl::SetOnMouseMove),
      EventProp<TControl>("OnMouseUp", &TControl::OnMouseUp, &TControl::SetOnMouseUp),
      EventProp<TControl>("OnCanResize", &TControl::OnCanResize, &TControl::SetOnCanResize),
      EventProp<TControl>("OnConstrainedResize", &TControl::OnConstrainedResize,
                          &TControl::SetOnConstrainedResize),
      BoolProp<TControl>("ShowHint", &TControl::ShowHint, &TControl::SetShowHint, false),
      BoolProp<TControl>("ParentShowHint", &TControl::ParentShowHint, &TControl::SetParentShowHint, true),
      EnumProp<TControl, TBiDiMode>("BiDiMode", kBiDiModeNames, &TControl::BiDiMode, &TControl::SetBiDiMode,
                                    bdLeftToRight),
      BoolProp<TControl>("ParentBiDiMode", &TControl::ParentBiDiMode, &TControl::SetParentBiDiMode, true),
  };
  // The font entries go at the end of the list.
  for (auto& p : FontProperties()) control.push_back(std::move(p));
  return control;
}

// TabOrder is written only for a control that takes the focus with Tab.
TPropInfo TabOrderProperty() {
  TPropInfo p = IntProp<TWinControl>("TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder, std::nullopt);
  // TabOrder returns -1 without a parent or a tab stop, so only controls with a place in the tab
  // order write it.
  p.Stored = [](TComponent* c) { return static_cast<TWinControl*>(c)->TabOrder() >= 0; };
  return p;
}

}  // namespace

VCL_REGISTER_CLASS(TControl, TComponent, ControlProperties(), false);

VCL_REGISTER_CLASS(TGraphicControl, TControl, {}, false);

VCL_REGISTER_CLASS(TWinControl, TControl,
                   {
                       TabOrderProperty(),
                       BoolProp<TWinControl>("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop, true),
                       BoolProp<TWinControl>("Ctl3D", &TWinControl::Ctl3D, &TWinControl::SetCtl3D, true),
                       BoolProp<TWinControl>("ParentCtl3D", &TWinControl::ParentCtl3D,
                                             &TWinControl::SetParentCtl3D, true),
                       EventProp<TWinControl>("OnEnter", &TWinControl::OnEnter, &TWinControl::SetOnEnter),
                       EventProp<TWinControl>("OnExit", &TWinControl::OnExit, &TWinControl::SetOnExit),
                   },
                   false);

VCL_REGISTER_CLASS(TCustomControl, TWinControl, {}, false);

}  // namespace vcl
