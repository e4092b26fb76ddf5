// Controls: the visual component base (TControl), controls that paint on their parent
// (TGraphicControl), controls with a window of their own (TWinControl, TCustomControl).
//
// A windowed control keeps an off-screen 32-bit surface. Its paint draws the control itself,
// then each visible graphic child in child-list order through a canvas whose origin and clip
// are the child's rectangle, then copies the surface to the screen; so a child's canvas can
// read the pixels already drawn beneath it. Windowed children lie above all graphic children.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vcl/Classes.h"
#include "vcl/Graphics.h"
#include "vcl/Messages.h"
#include "vcl/Types.h"

class QWidget;

namespace vcl {

class TWinControl;
namespace qt {
class ControlBridge;
class SurfaceWidget;
}
namespace testkit {
struct TAccess;
}

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
inline constexpr TEnumName<TAlign> kAlignNames[] = {
    {alNone, "alNone"}, {alTop, "alTop"}, {alBottom, "alBottom"}, {alLeft, "alLeft"},
    {alRight, "alRight"}, {alClient, "alClient"}};
enum TAnchorKind { akLeft, akTop, akRight, akBottom };
inline constexpr TEnumName<TAnchorKind> kAnchorNames[] = {
    {akLeft, "akLeft"}, {akTop, "akTop"}, {akRight, "akRight"}, {akBottom, "akBottom"}};
using TAnchors = TSet<TAnchorKind>;
enum TMouseButton { mbLeft, mbRight, mbMiddle };
// ssDouble marks the press that completes a double click.
enum TShiftStateFlag { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = TSet<TShiftStateFlag>;
using TMouseEvent = TEvent<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = TEvent<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TCanResizeEvent = TEvent<void(TObject* Sender, int& NewWidth, int& NewHeight, bool& Resize)>;
using TConstrainedResizeEvent =
    TEvent<void(TObject* Sender, int& MinWidth, int& MinHeight, int& MaxWidth, int& MaxHeight)>;
// Border styles of windows; bsNone and bsSingle also serve controls with a border.
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
inline constexpr TEnumName<TFormBorderStyle> kBorderStyleNames[] = {
    {bsNone, "bsNone"}, {bsSingle, "bsSingle"}, {bsSizeable, "bsSizeable"}, {bsDialog, "bsDialog"},
    {bsToolWindow, "bsToolWindow"}, {bsSizeToolWin, "bsSizeToolWin"}};
using TBorderStyle = TFormBorderStyle;
enum TBiDiMode { bdLeftToRight, bdRightToLeft, bdRightToLeftNoAlign, bdRightToLeftReadingOnly };
inline constexpr TEnumName<TBiDiMode> kBiDiModeNames[] = {
    {bdLeftToRight, "bdLeftToRight"}, {bdRightToLeft, "bdRightToLeft"},
    {bdRightToLeftNoAlign, "bdRightToLeftNoAlign"},
    {bdRightToLeftReadingOnly, "bdRightToLeftReadingOnly"}};


// Size limits; 0 means no limit.
struct TSizeConstraints {
  int MinWidth = 0;
  int MinHeight = 0;
  int MaxWidth = 0;
  int MaxHeight = 0;
};

class TControl : public TComponent {
  VCL_CLASS_NAME(TControl)
 public:
  explicit TControl(TComponent* AOwner);
  ~TControl() override;

  int Left() const { return FLeft; }
  int Top() const { return FTop; }
  int Width() const {
    if (FSizePending) SizeNeeded();
    return FWidth;
  }
  int Height() const {
    if (FSizePending) SizeNeeded();
    return FHeight;
  }
  void SetLeft(int Value) { SetBounds(Value, FTop, FWidth, FHeight); }
  void SetTop(int Value) { SetBounds(FLeft, Value, FWidth, FHeight); }
  void SetWidth(int Value) { SetBounds(FLeft, FTop, Value, FHeight); }
  void SetHeight(int Value) { SetBounds(FLeft, FTop, FWidth, Value); }
  // Moves and sizes the control; an explicit placement also becomes the base of its anchors.
  virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
  TRect BoundsRect() const { return Bounds(FLeft, FTop, Width(), Height()); }
  virtual int ClientWidth() const { return FWidth; }
  virtual int ClientHeight() const { return FHeight; }
  TRect ClientRect() const { return {0, 0, ClientWidth(), ClientHeight()}; }
  // Screen position of the client area's top left corner.
  virtual TPoint ClientOrigin() const;
  TPoint ClientToScreen(TPoint P) const;
  TPoint ScreenToClient(TPoint P) const;

  TWinControl* Parent() const { return FParent; }
  virtual void SetParent(TWinControl* Value);
  bool Visible() const { return FVisible; }
  virtual void SetVisible(bool Value);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // Visible, and every parent up to the top-level window too.
  bool Showing() const;
  bool Enabled() const { return FEnabled; }
  virtual void SetEnabled(bool Value);

  TAnchors Anchors() const { return FAnchors; }
  void SetAnchors(TAnchors Value);
  TAlign Align() const { return FAlign; }
  void SetAlign(TAlign Value);
  const TSizeConstraints& Constraints() const { return FConstraints; }
  virtual void SetConstraints(const TSizeConstraints& Value);

  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  bool ParentColor() const { return FParentColor; }
  void SetParentColor(bool Value);
  // The control's font. Changing it through the pointer clears ParentFont.
  TFont* Font() { return &FFont; }
  const TFont* Font() const { return &FFont; }
  bool ParentFont() const { return FParentFont; }
  void SetParentFont(bool Value);
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value);
  // Hints are not shown on this platform; the flags are kept for form data.
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool Value) { FShowHint = Value; FParentShowHint = false; }
  bool ParentShowHint() const { return FParentShowHint; }
  void SetParentShowHint(bool Value) { FParentShowHint = Value; }
  // Text runs left to right here; the mode is kept for form data.
  TBiDiMode BiDiMode() const { return FBiDiMode; }
  void SetBiDiMode(TBiDiMode Value) { FBiDiMode = Value; FParentBiDiMode = false; }
  bool ParentBiDiMode() const { return FParentBiDiMode; }
  void SetParentBiDiMode(bool Value) { FParentBiDiMode = Value; }

  // Moves the control to the end of its parent's child list (on top of its siblings).
  void BringToFront();
  // Requests a repaint of the control's area; it happens at the next paint of the window.
  virtual void Invalidate();

  // Fires OnClick; controls override it to add their own click behaviour.
  virtual void Click();
  // Fires OnDblClick. A double click with the left button delivers press, Click, release,
  // then DblClick and a press marked ssDouble, then a release without a second Click.
  virtual void DblClick();
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void MouseMove(TShiftState Shift, int X, int Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  // The mouse entered or left the control (delivered by the framework).
  virtual void CMMouseEnter();
  virtual void CMMouseLeave();

  // Delivers a message synchronously to WndProc and returns its result.
  std::intptr_t Perform(unsigned Msg, std::intptr_t WParam, std::intptr_t LParam);
  virtual void WndProc(TMessage& Message);

  TNotifyEvent OnClick() const { return FOnClick; }
  void SetOnClick(const TNotifyEvent& Value) { FOnClick = Value; }
  TMouseEvent OnMouseDown() const { return FOnMouseDown; }
  void SetOnMouseDown(const TMouseEvent& Value) { FOnMouseDown = Value; }
  TMouseMoveEvent OnMouseMove() const { return FOnMouseMove; }
  void SetOnMouseMove(const TMouseMoveEvent& Value) { FOnMouseMove = Value; }
  TMouseEvent OnMouseUp() const { return FOnMouseUp; }
  void SetOnMouseUp(const TMouseEvent& Value) { FOnMouseUp = Value; }
  TNotifyEvent OnMouseEnter() const { return FOnMouseEnter; }
  void SetOnMouseEnter(const TNotifyEvent& Value) { FOnMouseEnter = Value; }
  TNotifyEvent OnMouseLeave() const { return FOnMouseLeave; }
  void SetOnMouseLeave(const TNotifyEvent& Value) { FOnMouseLeave = Value; }
  TNotifyEvent OnResize() const { return FOnResize; }
  void SetOnResize(const TNotifyEvent& Value) { FOnResize = Value; }
  TNotifyEvent OnDblClick() const { return FOnDblClick; }
  void SetOnDblClick(const TNotifyEvent& Value) { FOnDblClick = Value; }
  // Before every change of the size: the handler may change the new size, or refuse it
  // (Resize = false) so that the control keeps its size.
  TCanResizeEvent OnCanResize() const { return FOnCanResize; }
  void SetOnCanResize(const TCanResizeEvent& Value) { FOnCanResize = Value; }
  // Then the handler may change the size limits (starting from Constraints) that this
  // resize obeys.
  TConstrainedResizeEvent OnConstrainedResize() const { return FOnConstrainedResize; }
  void SetOnConstrainedResize(const TConstrainedResizeEvent& Value) { FOnConstrainedResize = Value; }

  void SetParentComponent(TComponent* AParent) override;
  bool HasParentComponent() const override { return FParent != nullptr; }
  void Loaded() override;
  // Records the current bounds and parent client size as the base of anchoring.
  void UpdateAnchorRules();

 protected:
  // Stores new bounds without touching the anchor base (used by aligning and anchoring).
  // A new size goes through OnCanResize and the constraints; unconstrained, for bounds the
  // window system has already given the window, it is taken as it is.
  void UpdateBounds(int ALeft, int ATop, int AWidth, int AHeight, bool Constrained = true);
  // Called after the bounds changed; windowed controls move their widget here.
  virtual void BoundsChanged(const TRect& OldBounds);
  virtual void VisibleChanged();
  virtual void EnabledChanged() {}
  virtual void ColorChanged() { Invalidate(); }
  virtual void FontChanged() { Invalidate(); }
  virtual void CaptionChanged() { Invalidate(); }
  virtual void Resize();
  // Called after the parent's client area changed size and the parent's children have been
  // anchored and aligned to it (not while form data is read).
  virtual void ParentResized() {}
  // A control that sizes itself to its content but cannot measure it yet (a label before it
  // has its widget) marks its size pending; the first read of Width, Height or BoundsRect
  // then calls MeasureSize. Setting another size explicitly ends the wait.
  void SetSizePending() { FSizePending = true; }
  virtual void MeasureSize() {}
  void ParentColorChanged();
  void ParentFontChanged();

 private:
  friend class TWinControl;
  void SizeNeeded() const;
  // Applies OnCanResize and the constraints (as OnConstrainedResize adjusts them) to a new size.
  void CheckNewSize(int& AWidth, int& AHeight);
  // Limits a size to the constraints as OnConstrainedResize adjusts them.
  void ApplyConstraints(int& AWidth, int& AHeight);
  int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
  bool FSizePending = false;
  TWinControl* FParent = nullptr;
  bool FVisible = true;
  bool FEnabled = true;
  TAnchors FAnchors{akLeft, akTop};
  TAlign FAlign = alNone;
  TSizeConstraints FConstraints;
  TColor FColor = clWindow;
  bool FParentColor = false;
  TFont FFont;
  bool FParentFont = true;
  bool FSettingParentFont = false;
  std::string FCaption;
  bool FShowHint = false;
  bool FParentShowHint = true;
  TBiDiMode FBiDiMode = bdLeftToRight;
  bool FParentBiDiMode = true;
  TRect FAnchorBase;        // bounds when last placed explicitly
  TPoint FAnchorParentSize; // parent's client size at that moment
  TNotifyEvent FOnClick, FOnMouseEnter, FOnMouseLeave, FOnResize, FOnDblClick;
  TCanResizeEvent FOnCanResize;
  TConstrainedResizeEvent FOnConstrainedResize;
  TMouseEvent FOnMouseDown, FOnMouseUp;
  TMouseMoveEvent FOnMouseMove;
};

// A control without a window of its own, painted on its parent's surface.
class TGraphicControl : public TControl {
  VCL_CLASS_NAME(TGraphicControl)
 public:
  explicit TGraphicControl(TComponent* AOwner) : TControl(AOwner) {}
  // The canvas on the parent's surface, with origin and clip at this control's rectangle.
  // It is bound while the parent paints.
  TCanvas* Canvas() { return &FCanvas; }

 protected:
  virtual void Paint() {}

 private:
  friend class TWinControl;
  TCanvas FCanvas;
};

// A control with a window (a Qt widget) of its own, parent of other controls.
//
// The widget is made when first needed: when the control is first shown (its own widget and
// those of its visible windowed children), or when something asks for it (a snapshot, the
// focus). Until then the control keeps its whole state itself, so the windows of hidden
// panels and forms cost nothing at start-up.
class TWinControl : public TControl {
  VCL_CLASS_NAME(TWinControl)
 public:
  explicit TWinControl(TComponent* AOwner);
  ~TWinControl() override;

  int ControlCount() const { return static_cast<int>(FControls.size()); }
  TControl* Controls(int Index) const;
  int IndexOfControl(const TControl* Control) const;
  // The topmost visible, enabled graphic child that contains P (client coordinates).
  TControl* GraphicControlAt(TPoint P) const;

  // True once the control's widget has been made.
  bool HandleAllocated() const { return FWidget != nullptr; }
  // Makes the control's widget now (and its parents' first), if it has none yet.
  void HandleNeeded();

  void SetFocus();
  bool Focused() const;
  // The position among the siblings that take the focus with Tab; -1 for a control that
  // does not (TabStop false) or has no parent.
  int TabOrder() const;
  void SetTabOrder(int Value);
  virtual bool TabStop() const { return FTabStop; }
  void SetTabStop(bool Value) { FTabStop = Value; }
  // The flat look of this platform; the flags are kept for form data.
  bool Ctl3D() const { return FCtl3D; }
  void SetCtl3D(bool Value) { FCtl3D = Value; FParentCtl3D = false; }
  bool ParentCtl3D() const { return FParentCtl3D; }
  void SetParentCtl3D(bool Value) { FParentCtl3D = Value; }
  TNotifyEvent OnEnter() const { return FOnEnter; }
  void SetOnEnter(const TNotifyEvent& Value) { FOnEnter = Value; }
  TNotifyEvent OnExit() const { return FOnExit; }
  void SetOnExit(const TNotifyEvent& Value) { FOnExit = Value; }
  // A top-level window learns of the mouse entering and leaving from its frame.
  virtual bool IsTopLevel() const { return false; }

  // Repaints the whole surface now (used where a paint must not wait for the event loop).
  void Repaint();
  void Invalidate() override;
  // Invalidates a rectangle of the client area.
  void InvalidateRect(const TRect& R);

  std::vector<TComponent*> ChildComponents(const TComponent* Root) const override;
  TPoint ClientOrigin() const override;
  void Loaded() override;

  // Paints the control and its graphic children onto the surface now, off screen (the
  // bridge calls it for every paint; tools call it to draw without a display).
  void PaintSurface();
  // The control as it looks on screen, windowed children (labels, edits, ...) included, at
  // its own size; works while it is hidden.
  TBitmap Snapshot() const;
  // The surface that graphic children paint on (valid after PaintSurface; a top-level
  // window's is released once its picture is on screen).
  TBitmap* Surface() { return &FSurface; }

 protected:
  // The control's widget; null until it has been made (HandleAllocated).
  QWidget* Widget() const { return FWidget; }
  // The context object of the control's signal connections (they end with the control);
  // null until the widget has been made.
  qt::ControlBridge* Bridge() const { return FBridge.get(); }
  // Makes the control's widget: a painting surface, or the native widget of a standard
  // control. Called once, from HandleNeeded.
  virtual QWidget* CreateWidget();
  // The widget has just been made: the control hands it the state it kept so far.
  virtual void WidgetCreated() {}
  // Makes the widgets of this control and of its visible windowed descendants.
  void CreateWidgets();
  // The same when the control is showing (a window calls it just before it is shown).
  void CreateShowingWidgets();
  // Paints the control itself on the surface before its graphic children (fills Color).
  virtual void PaintWindow(TCanvas& Canvas);
  // True while PaintWindow only fills Color: where no graphic child lies, the screen is
  // then filled directly, without the surface (a maximised window's is megabytes).
  virtual bool PaintsOnlyColor() const { return true; }
  void BoundsChanged(const TRect& OldBounds) override;
  void VisibleChanged() override;
  void EnabledChanged() override;
  void ColorChanged() override;
  void FontChanged() override;
  // Lays out aligned children and moves anchored ones after a change of the client area.
  void AlignControls();
  // Destroys every child control now (windowed controls destroy their children first).
  void DestroyChildren();
  // Replaces the widget (top-level windows put their client area inside a frame).
  void SetWidgetParent(QWidget* Parent);
  // Applies the widget geometry for the current bounds.
  virtual void UpdateWidgetGeometry();
  TPoint LastClientSize() const { return FLastClientSize; }

 private:
  friend class TControl;
  friend class qt::SurfaceWidget;
  friend class qt::ControlBridge;
  friend struct testkit::TAccess;
  // Frees the surface's pixels; the next PaintSurface allocates them again.
  void ReleaseSurface() { FSurface.SetSize(0, 0); }
  // True when a paint of rectangle R is a plain fill of Color.
  bool PlainFillAt(const TRect& R) const;
  // The client area changed size outside the library's control (a window resized by the user).
  void ClientResized();
  // Mouse input on the surface (client coordinates), from the bridge.
  void SurfaceMouseMove(TPoint P, TShiftState Shift);
  void SurfaceMouseDown(TPoint P, TMouseButton Button, TShiftState Shift);
  void SurfaceMouseUp(TPoint P, TMouseButton Button, TShiftState Shift);
  // The second press of a double click (the toolkit sends no plain press for it).
  void SurfaceMouseDblClick(TPoint P, TMouseButton Button, TShiftState Shift);
  void SurfaceMouseEnter(TPoint P);
  void SurfaceMouseLeave();
  void InsertControl(TControl* Control);
  void RemoveControl(TControl* Control);
  void AnchorChild(TControl* Child, TPoint OldSize, TPoint NewSize);
  // The children as references that clear themselves, for walks that run handlers.
  std::vector<TRef<TControl>> ChildSnapshot() const;
  // CreateWidgets without the tab order; true when it made a widget.
  bool MakeWidgets();
  // Stacks the control's widget among its siblings' in child-list order.
  void StackWidget();
  // Tab order among the window's widgets made so far: the child-list order of the tab stops.
  void UpdateTabChain();

  std::vector<TControl*> FControls;
  QWidget* FWidget = nullptr;
  std::unique_ptr<qt::ControlBridge> FBridge;
  TBitmap FSurface;
  TCanvas FSurfaceCanvas;
  TControl* FMouseControl = nullptr;    // graphic child under the mouse
  TControl* FCaptureControl = nullptr;  // control that got the last mouse press
  bool FCaptureDouble = false;          // that press completed a double click: no Click
  TPoint FLastClientSize;
  bool FTabStop = true;
  bool FCtl3D = true;
  bool FParentCtl3D = true;
  TNotifyEvent FOnEnter, FOnExit;
};

// A windowed control with a canvas and a Paint to override.
class TCustomControl : public TWinControl {
  VCL_CLASS_NAME(TCustomControl)
 public:
  explicit TCustomControl(TComponent* AOwner) : TWinControl(AOwner) {}
  TCanvas* Canvas() { return &FCanvas; }

 protected:
  virtual void Paint();
  void PaintWindow(TCanvas& Canvas) override;
  bool PaintsOnlyColor() const override { return false; }

 private:
  TCanvas FCanvas;
};

}  // namespace vcl
