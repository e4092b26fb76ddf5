// Mouse input on a windowed control's surface, routed to the graphic child under the mouse
// or to the control that took the press.
#include "vcl/Controls.h"

namespace vcl {

TControl* TWinControl::GraphicControlAt(TPoint P) const {
  for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
    TControl* c = *it;
    if (dynamic_cast<TWinControl*>(c) || !c->Visible() || !c->Enabled()) continue;
    if (PtInRect(c->BoundsRect(), P)) return c;
  }
  return nullptr;
}

void TWinControl::SurfaceMouseEnter(TPoint P) {
  if (!IsTopLevel()) CMMouseEnter();
  SurfaceMouseMove(P, {});
}

void TWinControl::SurfaceMouseLeave() {
  if (TControl* c = FMouseControl) {
    FMouseControl = nullptr;
    c->CMMouseLeave();
  }
  if (!IsTopLevel()) CMMouseLeave();
}

// Each handler may free the controls that the next calls go to; they are held through
// references that clear themselves.
void TWinControl::SurfaceMouseMove(TPoint P, TShiftState Shift) {
  const TRef<TControl> now = GraphicControlAt(P);
  if (now.Get() != FMouseControl) {
    TControl* old = FMouseControl;
    FMouseControl = now;
    if (old) old->CMMouseLeave();
    if (now) now->CMMouseEnter();
  }
  const TRef<TControl> target = FCaptureControl ? FCaptureControl : (now ? now.Get() : this);
  if (target.Get() == this)
    MouseMove(Shift, P.X, P.Y);
  else if (target)
    target->MouseMove(Shift, P.X - target->Left(), P.Y - target->Top());
}

void TWinControl::SurfaceMouseDown(TPoint P, TMouseButton Button, TShiftState Shift) {
  TControl* target = GraphicControlAt(P);
  if (!target) target = this;
  FCaptureControl = target;
  FCaptureDouble = Shift.Contains(ssDouble);
  if (target == this)
    MouseDown(Button, Shift, P.X, P.Y);
  else
    target->MouseDown(Button, Shift, P.X - target->Left(), P.Y - target->Top());
}

void TWinControl::SurfaceMouseUp(TPoint P, TMouseButton Button, TShiftState Shift) {
  const TRef<TControl> target = FCaptureControl ? FCaptureControl : this;
  const bool clicks = Button == mbLeft && !FCaptureDouble;
  FCaptureControl = nullptr;
  FCaptureDouble = false;
  const TPoint local =
      target.Get() == this ? P : TPoint{P.X - target->Left(), P.Y - target->Top()};
  if (clicks && PtInRect(target->ClientRect(), local)) target->Click();
  if (target) target->MouseUp(Button, Shift, local.X, local.Y);
}

// The first click of the pair has clicked already; the second press raises DblClick and
// is then a press like any other, except that its release does not click again.
void TWinControl::SurfaceMouseDblClick(TPoint P, TMouseButton Button, TShiftState Shift) {
  if (Button == mbLeft) {
    const TRef<TWinControl> self = this;
    const TRef<TControl> target = GraphicControlAt(P);
    if (target)
      target->DblClick();
    else
      DblClick();
    if (!self) return;
  }
  SurfaceMouseDown(P, Button, Shift.Include(ssDouble));
}

}  // namespace vcl
