// The widget of a windowed control: made when first needed, placed, stacked, shown and
// painted; the focus and the tab chain.
#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <algorithm>
#include <cstring>
#include <functional>

#include "vcl/Controls.h"
#include "vcl/qt/Bridge.h"

namespace vcl {

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {}

QWidget* TWinControl::CreateWidget() { return new qt::SurfaceWidget(this); }

void TWinControl::HandleNeeded() {
  if (FWidget) return;
  if (FParent) FParent->HandleNeeded();  // a widget lives inside its parent's
  FWidget = CreateWidget();
  FWidget->hide();
  FBridge = std::make_unique<qt::ControlBridge>(this, FWidget);
  if (FParent) FWidget->setParent(FParent->FWidget);
  UpdateWidgetGeometry();
  FWidget->setEnabled(Enabled());
  WidgetCreated();
  if (FParent) {
    StackWidget();
    FWidget->setVisible(Visible());
  }
}

void TWinControl::CreateWidgets() {
  if (MakeWidgets()) UpdateTabChain();
}

bool TWinControl::MakeWidgets() {
  bool made = !FWidget;
  HandleNeeded();
  for (const TRef<TControl>& child : ChildSnapshot())
    if (auto* w = dynamic_cast<TWinControl*>(child.Get()); w && w->Visible()) made = w->MakeWidgets() || made;
  return made;
}

void TWinControl::CreateShowingWidgets() {
  if (Showing()) CreateWidgets();
}

// A widget made later than its siblings' would lie above them all; it goes under the first
// later sibling in the child list that has one.
void TWinControl::StackWidget() {
  if (!FParent || !FWidget) return;
  const auto& siblings = FParent->FControls;
  auto it = std::find(siblings.begin(), siblings.end(), this);
  if (it == siblings.end()) return;
  for (++it; it != siblings.end(); ++it)
    if (auto* w = dynamic_cast<TWinControl*>(*it); w && w->FWidget) {
      FWidget->stackUnder(w->FWidget);
      return;
    }
  FWidget->raise();
}

// Tab moves through the window's controls in child-list order, a container's children
// where the container stands, as when every widget was made in that order at once.
void TWinControl::UpdateTabChain() {
  const TWinControl* top = this;
  while (top->FParent) top = top->FParent;
  QWidget* previous = nullptr;
  std::function<void(const TWinControl*)> walk = [&](const TWinControl* W) {
    for (TControl* c : W->FControls) {
      auto* w = dynamic_cast<TWinControl*>(c);
      if (!w || !w->FWidget) continue;
      if (w->TabStop()) {
        if (previous) QWidget::setTabOrder(previous, w->FWidget);
        previous = w->FWidget;
      }
      walk(w);
    }
  };
  walk(top);
}

TWinControl::~TWinControl() {
  SetDestroying();  // a control not on the heap: its children's handlers find it going
  DestroyChildren();
  if (auto* surface = dynamic_cast<qt::SurfaceWidget*>(FWidget)) surface->Detach();
  FBridge.reset();
  delete FWidget;
  FWidget = nullptr;
}

void TWinControl::InsertControl(TControl* Control) {
  FControls.push_back(Control);
  Control->FParent = this;
  if (auto* win = dynamic_cast<TWinControl*>(Control)) {
    // A control that has its widget takes it along; one without gets it once it shows.
    if (win->FWidget) {
      HandleNeeded();
      win->SetWidgetParent(FWidget);
      win->UpdateWidgetGeometry();
      win->StackWidget();
      UpdateTabChain();
      win->FWidget->setVisible(win->Visible());
    } else if (!win->ComponentState().Contains(csLoading)) {
      win->CreateShowingWidgets();
    }
  } else {
    Control->Invalidate();
  }
  if (Control->Align() != alNone) AlignControls();
}

void TWinControl::RemoveControl(TControl* Control) {
  auto it = std::find(FControls.begin(), FControls.end(), Control);
  if (it == FControls.end()) return;
  FControls.erase(it);
  if (FMouseControl == Control) FMouseControl = nullptr;
  if (FCaptureControl == Control) FCaptureControl = nullptr;
  if (auto* win = dynamic_cast<TWinControl*>(Control)) {
    if (win->FWidget) {
      win->FWidget->hide();
      win->FWidget->setParent(nullptr);
    }
  } else {
    InvalidateRect(Control->BoundsRect());
  }
  Control->FParent = nullptr;
}

void TWinControl::SetWidgetParent(QWidget* Parent) {
  if (FWidget) FWidget->setParent(Parent);
}

void TWinControl::UpdateWidgetGeometry() {
  if (FWidget) FWidget->setGeometry(Left(), Top(), Width(), Height());
}

void TWinControl::VisibleChanged() {
  // A control without a parent has no place on screen; its widget stays hidden.
  if (!Parent()) return;
  if (Visible()) CreateShowingWidgets();  // its own and those of children shown meanwhile
  if (FWidget) FWidget->setVisible(Visible());
}

void TWinControl::EnabledChanged() {
  if (FWidget) FWidget->setEnabled(Enabled());
}

void TWinControl::SetFocus() {
  CreateShowingWidgets();
  if (FWidget) FWidget->setFocus(Qt::OtherFocusReason);
}

bool TWinControl::Focused() const { return FWidget && FWidget->hasFocus(); }

void TWinControl::Invalidate() {
  if (FWidget) FWidget->update();
}

void TWinControl::InvalidateRect(const TRect& R) {
  if (FWidget && !R.IsEmpty()) FWidget->update(R.Left, R.Top, R.Width(), R.Height());
}

void TWinControl::Repaint() {
  if (FWidget) FWidget->repaint();
}

TPoint TWinControl::ClientOrigin() const {
  if (!FWidget) return TControl::ClientOrigin();
  const QPoint p = FWidget->mapToGlobal(QPoint(0, 0));
  return {p.x(), p.y()};
}

void TWinControl::PaintSurface() {
  if (FWidget)
    FSurface.SetSize(FWidget->width(), FWidget->height());
  else
    FSurface.SetSize(ClientWidth(), ClientHeight());
  const TRect all{0, 0, FSurface.Width(), FSurface.Height()};
  FSurfaceCanvas.Bind(&FSurface, {0, 0}, all);
  PaintWindow(FSurfaceCanvas);
  // A child's paint may free or move other children (or itself).
  for (const TRef<TControl>& child : ChildSnapshot()) {
    auto* g = dynamic_cast<TGraphicControl*>(child.Get());
    if (!g || !g->Visible() || g->Parent() != this) continue;
    g->FCanvas.Bind(&FSurface, {g->Left(), g->Top()}, g->BoundsRect());
    qt::Guard([&] { g->Paint(); });
    if (child) g->FCanvas.Unbind();
  }
}

TBitmap TWinControl::Snapshot() const {
  // Drawing the control needs its widgets; making them changes nothing the control shows.
  const_cast<TWinControl*>(this)->CreateWidgets();
  const QImage image = FWidget->grab().toImage().convertToFormat(QImage::Format_RGB32);
  TBitmap bitmap(image.width(), image.height());
  for (int y = 0; y < image.height(); ++y)
    std::memcpy(bitmap.ScanLine(y), image.constScanLine(y), static_cast<std::size_t>(image.width()) * 4);
  return bitmap;
}

}  // namespace vcl
