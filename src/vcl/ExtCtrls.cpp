/*
 * Implements the panel, image and shape controls and registers their published properties for form
 * data. The panel is a windowed custom control whose Paint fills Color, then draws an optional
 * black frame, the outer bevel, a border gap and the inner bevel, each step shrinking one
 * rectangle inward, and finally centres the caption on the whole control. TImage and TShape are
 * graphic children: they paint through the canvas their parent binds while painting its surface.
 * Their setters store the value and call Invalidate, so a change shows at the next paint of the
 * window.
 */
#include "vcl/ExtCtrls.h"

#include "vcl/Registration.h"

namespace vcl {

// ---- TCustomPanel -----------------------------------------------------------------------

TCustomPanel::TCustomPanel(TComponent* AOwner) : TCustomControl(AOwner) {
  // UpdateBounds gives the default 185 x 41 size without recording it as the anchor base, which
  // only an explicit placement does.
  SetColor(clBtnFace);
  UpdateBounds(0, 0, 185, 41);
}

void TCustomPanel::SetBevelInner(TPanelBevel Value) { FBevelInner = Value; Invalidate(); }
void TCustomPanel::SetBevelOuter(TPanelBevel Value) { FBevelOuter = Value; Invalidate(); }
// Out-of-range widths are clamped rather than refused: SetBevelWidth(0) stores 1 and
// SetBorderWidth(-3) stores 0.
void TCustomPanel::SetBevelWidth(int Value) { FBevelWidth = Value < 1 ? 1 : Value; Invalidate(); }
void TCustomPanel::SetBorderWidth(int Value) { FBorderWidth = Value < 0 ? 0 : Value; Invalidate(); }

void TCustomPanel::SetBorderStyle(TBorderStyle Value) {
  // An unchanged style returns early, so no repaint is requested.
  if (Value == FBorderStyle) return;
  FBorderStyle = Value;
  Invalidate();
}

namespace {

// A bevel of Width pixels just inside R: the light colour on the top and left edges,
// the dark one on the bottom and right edges.
void Frame3D(TCanvas& C, TRect& R, TColor TopLeft, TColor BottomRight, int Width) {
  // Each pass draws a one-pixel ring and then shrinks R by one pixel on every side, and R is
  // handed back so the caller goes on inside the bevel. The bottom and right edges are drawn last,
  // so the top-right and bottom-left corner pixels take the dark colour. For example, R =
  // {0,0,10,6} with Width 2 becomes {1,1,9,5} after the first ring and {2,2,8,4} after the second.
  // The loop stops early once R is empty.
  for (int i = 0; i < Width && !R.IsEmpty(); ++i) {
    C.Brush()->SetColor(TopLeft);
    C.FillRect({R.Left, R.Top, R.Right, R.Top + 1});
    C.FillRect({R.Left, R.Top, R.Left + 1, R.Bottom});
    C.Brush()->SetColor(BottomRight);
    C.FillRect({R.Left, R.Bottom - 1, R.Right, R.Bottom});
    C.FillRect({R.Right - 1, R.Top, R.Right, R.Bottom});
    R = {R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1};
  }
}

void Bevel(TCanvas& C, TRect& R, TPanelBevel B, int Width) {
  switch (B) {
    // Raised puts the highlight on the top and left edges and the shadow on the bottom and right;
    // lowered swaps them. bvSpace only shrinks R, leaving the background colour showing, and
    // bvNone leaves R as it is.
    case bvRaised: Frame3D(C, R, clBtnHighlight, clBtnShadow, Width); break;
    case bvLowered: Frame3D(C, R, clBtnShadow, clBtnHighlight, Width); break;
    case bvSpace: R = {R.Left + Width, R.Top + Width, R.Right - Width, R.Bottom - Width}; break;
    case bvNone: break;
  }
}

}  // namespace

void TCustomPanel::Paint() {
  TCanvas& c = *Canvas();
  TRect r = ClientRect();
  c.Brush()->SetColor(Color());
  // The whole client area is filled with Color first; the frame and bevels are then drawn over it.
  c.FillRect(r);
  if (FBorderStyle == bsSingle) Frame3D(c, r, clBlack, clBlack, 1);
  Bevel(c, r, FBevelOuter, FBevelWidth);
  // BorderWidth is an undrawn gap between the two bevels. For example, a 185 x 41 panel with a
  // raised outer bevel of width 1 and BorderWidth 2 has r = {1,1,184,40} after the outer bevel and
  // {3,3,182,38} before the inner bevel.
  r = {r.Left + FBorderWidth, r.Top + FBorderWidth, r.Right - FBorderWidth, r.Bottom - FBorderWidth};
  Bevel(c, r, FBevelInner, FBevelWidth);
  if (!Caption().empty()) {
    // The control's font is copied into the canvas on each paint, so a font change shows at the
    // next paint. The clear brush keeps the text from painting a background box.
    c.Font()->Assign(*Font());
    c.Brush()->SetStyle(bsClear);
    // The caption is centred on the whole control, not on the area inside the bevels, using
    // integer division: Width 185 and a text width of 40 give x = 72.
    c.TextOut((Width() - c.TextWidth(Caption())) / 2, (Height() - c.TextHeight(Caption())) / 2,
              Caption());
    // Restores the solid brush for the background fill at the start of the next Paint, which sets
    // only the brush colour.
    c.Brush()->SetStyle(bsSolid);
  }
}

// ---- TImage -----------------------------------------------------------------------------

TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner) {
  // Any change to the picture repaints the image. The handler captures this, so the destructor
  // clears it.
  FPicture.SetOnChange(TNotifyEvent([this](TObject*) { Invalidate(); }));
  UpdateBounds(0, 0, 105, 105);
}

TImage::~TImage() { FPicture.SetOnChange({}); }

void TImage::SetStretch(bool Value) { FStretch = Value; Invalidate(); }
void TImage::SetCenter(bool Value) { FCenter = Value; Invalidate(); }

void TImage::Paint() {
  TGraphic* g = FPicture.Graphic();
  // With no graphic, or an empty one, nothing is drawn, and the parent's surface beneath stays
  // visible. Stretch takes precedence over Center.
  if (!g || g->Empty()) return;
  if (FStretch)
    Canvas()->StretchDraw(ClientRect(), *g);
  else if (FCenter)
    Canvas()->Draw((Width() - g->Width()) / 2, (Height() - g->Height()) / 2, *g);
  else
    Canvas()->Draw(0, 0, *g);
}

// ---- TShape -----------------------------------------------------------------------------

TShape::TShape(TComponent* AOwner) : TGraphicControl(AOwner) { UpdateBounds(0, 0, 65, 65); }

void TShape::SetShape(TShapeType Value) { FShape = Value; Invalidate(); }
void TShape::SetPen(const TPen& Value) { FPen = Value; Invalidate(); }
void TShape::SetBrush(const TBrush& Value) { FBrush = Value; Invalidate(); }

void TShape::Paint() {
  // The shape's own pen and brush are copied into the canvas on every paint.
  TCanvas& c = *Canvas();
  *c.Pen() = FPen;
  *c.Brush() = FBrush;
  switch (FShape) {
    case stRectangle: c.Rectangle(0, 0, Width(), Height()); break;
    // The corner ellipse is a quarter of each side: a 65 x 65 shape gets 16 x 16 corners.
    case stRoundRect: c.RoundRect(0, 0, Width(), Height(), Width() / 4, Height() / 4); break;
    case stEllipse: c.Ellipse(0, 0, Width(), Height()); break;
  }
}

// ---- Published properties ---------------------------------------------------------------

VCL_REGISTER_CLASS(TCustomPanel, TCustomControl, {
    ControlColorProperty(clBtnFace),
    EnumProp<TCustomPanel, TPanelBevel>("BevelInner", kPanelBevelNames, &TCustomPanel::BevelInner,
                                        &TCustomPanel::SetBevelInner, bvNone),
    EnumProp<TCustomPanel, TPanelBevel>("BevelOuter", kPanelBevelNames, &TCustomPanel::BevelOuter,
                                        &TCustomPanel::SetBevelOuter, bvRaised),
    IntProp<TCustomPanel>("BevelWidth", &TCustomPanel::BevelWidth, &TCustomPanel::SetBevelWidth, 1),
    IntProp<TCustomPanel>("BorderWidth", &TCustomPanel::BorderWidth, &TCustomPanel::SetBorderWidth, 0),
    EnumProp<TCustomPanel, TBorderStyle>("BorderStyle", std::span(kBorderStyleNames).first(2),
                                         &TCustomPanel::BorderStyle, &TCustomPanel::SetBorderStyle,
                                         bsNone),
    BoolProp<TCustomPanel>("FullRepaint", &TCustomPanel::FullRepaint, &TCustomPanel::SetFullRepaint,
                           true),
}, false);

// TPanel adds no properties of its own; it publishes those of TCustomPanel.
VCL_REGISTER_CLASS(TPanel, TCustomPanel, {});

VCL_REGISTER_CLASS(TImage, TGraphicControl, {
    PictureProp<TImage>("Picture", &TImage::Picture),
    BoolProp<TImage>("Stretch", &TImage::Stretch, &TImage::SetStretch, false),
    BoolProp<TImage>("Center", &TImage::Center, &TImage::SetCenter, false),
});

VCL_REGISTER_CLASS(TShape, TGraphicControl, {
    EnumProp<TShape, TShapeType>("Shape", kShapeTypeNames, &TShape::Shape,
                                 &TShape::SetShape, stRectangle),
    ColorProp<TShape>(
        "Pen.Color", [](TShape* s) { return s->Pen().Color(); },
        [](TShape* s, TColor v) {
          // Each sub-property setter copies the current pen, changes one field and passes the copy
          // back through SetPen, so the shape repaints.
          TPen p = s->Pen();
          p.SetColor(v);
          s->SetPen(p);
        },
        clBlack),
    IntProp<TShape>(
        "Pen.Width", [](TShape* s) { return s->Pen().Width(); },
        [](TShape* s, int v) {
          TPen p = s->Pen();
          p.SetWidth(v);
          s->SetPen(p);
        },
        1),
    EnumProp<TShape, TPenStyle>(
        "Pen.Style", kPenStyleNames, [](TShape* s) { return s->Pen().Style(); },
        [](TShape* s, TPenStyle v) {
          TPen p = s->Pen();
          p.SetStyle(v);
          s->SetPen(p);
        },
        psSolid),
    ColorProp<TShape>(
        "Brush.Color", [](TShape* s) { return s->Brush().Color(); },
        [](TShape* s, TColor v) {
          // The brush sub-properties follow the same copy, change and SetBrush pattern, which
          // repaints the shape.
          TBrush b = s->Brush();
          b.SetColor(v);
          s->SetBrush(b);
        },
        clWhite),
    EnumProp<TShape, TBrushStyle>(
        "Brush.Style", kBrushStyleNames, [](TShape* s) { return s->Brush().Style(); },
        [](TShape* s, TBrushStyle v) {
          TBrush b = s->Brush();
          b.SetStyle(v);
          s->SetBrush(b);
        },
        bsSolid),
});

}  // namespace vcl
