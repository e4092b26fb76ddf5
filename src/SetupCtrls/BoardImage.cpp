#include "SetupCtrls/BoardImage.h"

#include "SetupCtrls/BoardHighlight.h"
#include "vcl/FormData.h"

using namespace vcl;

namespace setupctrls {

TBoardImage::TBoardImage(TComponent* AOwner) : TCustomPanel(AOwner) {
  FPicture.SetOnChange(TNotifyEvent([this](TObject*) { PictureChange(); }));
  SetBounds(Left(), Top(), 105, 105);
}

TBoardImage::~TBoardImage() { FPicture.SetOnChange({}); }

void TBoardImage::SetFirst(TBoardHighlight* Value) { FFirst = Value; }
void TBoardImage::SetMenu(TMainMenu* Value) { FMenu = Value; }

void TBoardImage::SetStretch(bool Value) {
  if (Value == FStretch) return;
  FStretch = Value;
  PictureChange();
}

void TBoardImage::SetCenter(bool Value) {
  if (Value == FCenter) return;
  FCenter = Value;
  PictureChange();
}

void TBoardImage::SetTransparent(bool Value) {
  if (Value == FTransparent) return;
  FTransparent = Value;
  PictureChange();
}

void TBoardImage::SetScale(bool Value) {
  if (Value == FScale) return;
  FScale = Value;
  PictureChange();
}

TRect TBoardImage::PictureRect() const {
  const int pw = FPicture.Width(), ph = FPicture.Height();
  if (FStretch) return ClientRect();
  if (FCenter) return Bounds((Width() - pw) / 2, (Height() - ph) / 2, pw, ph);
  return {0, 0, pw, ph};
}

bool TBoardImage::CanAutoSize(int& NewWidth, int& NewHeight) const {
  if (Align() == alNone || Align() == alLeft || Align() == alRight) NewWidth = FPicture.Width();
  if (Align() == alNone || Align() == alTop || Align() == alBottom) NewHeight = FPicture.Height();
  return true;
}

void TBoardImage::PictureChange() {
  const int pw = FPicture.Width(), ph = FPicture.Height();
  if (FAutoSize && pw > 0 && ph > 0) SetBounds(Left(), Top(), pw, ph);
  if (TGraphic* g = FPicture.Graphic()) {
    g->SetTransparent(FTransparent);
    FOpaque = !g->Transparent() && (FStretch || (g->Width() >= Width() && g->Height() >= Height()));
  } else {
    FOpaque = false;
  }
  if (!FPainting) Invalidate();
}

void TBoardImage::PlaceOnParent(bool Painting) {
  // The origin is where the image stood at its first paint, before any centring. A resize
  // before that paint already centres the image (so the first paint draws it only once, in
  // its place) and keeps the place it moved the image from, unless the image was moved since.
  if (!FPositionSaved) {
    if (!FCentredEarly || Left() != FCentredLeft || Top() != FCentredTop) {
      FUncentredLeft = Left();
      FUncentredTop = Top();
    }
    if (Painting) {
      FOriginLeft = FUncentredLeft;
      FOriginTop = FUncentredTop;
      FPositionSaved = true;
    }
  }
  if (FCenterOnForm && Parent()) {
    // The parent's outer size: for a form, the whole window with its frame and menu bar.
    const int left = (Parent()->Width() - Width()) / 2, top = (Parent()->Height() - Height()) / 2;
    if (left != Left() || top != Top()) SetBounds(left, top, Width(), Height());
    if (!FPositionSaved) {
      FCentredEarly = true;
      FCentredLeft = Left();
      FCentredTop = Top();
    }
  }
}

// Centred as soon as the window changes size, so the first paint at the new size is already
// in place (centring while painting costs a second paint of the picture and of what it
// uncovered).
void TBoardImage::ParentResized() { PlaceOnParent(false); }

void TBoardImage::Paint() {
  PlaceOnParent(true);
  const bool wasPainting = FPainting;
  FPainting = true;
  struct Restore {
    bool& Flag;
    bool Value;
    ~Restore() { Flag = Value; }
  } restore{FPainting, wasPainting};
  // Where the picture does not cover the control, the parent's colour shows through.
  if (!FOpaque && Parent()) {
    Canvas()->Brush()->SetColor(Parent()->Color());
    Canvas()->FillRect(ClientRect());
  }
  if (TGraphic* g = FPicture.Graphic()) Canvas()->StretchDraw(PictureRect(), *g);
}

void TBoardImage::WndProc(TMessage& Message) {
  if (Message.Msg == WM_STARTTOUR) {
    StartTour(Message.WParam == 1);
    Message.Result = 0;
    return;
  }
  TCustomPanel::WndProc(Message);
}

void TBoardImage::StartTour(bool Propagated) {
  // Each step runs handlers that may free the highlight.
  if (FFirst) FFirst->MouseEnter(Propagated);
  if (FFirst) FFirst->Click();
  if (FFirst) FFirst->MouseLeave(Propagated);
}

// ---- Published properties ---------------------------------------------------------------

VCL_REGISTER_CLASS(TBoardImage, TCustomPanel, {
    PictureProp<TBoardImage>("Picture", &TBoardImage::Picture),
    BoolProp<TBoardImage>("Stretch", &TBoardImage::Stretch, &TBoardImage::SetStretch, false),
    BoolProp<TBoardImage>("Center", &TBoardImage::Center, &TBoardImage::SetCenter, false),
    BoolProp<TBoardImage>("Transparent", &TBoardImage::Transparent, &TBoardImage::SetTransparent, false),
    BoolProp<TBoardImage>("AutoSize", &TBoardImage::AutoSize, &TBoardImage::SetAutoSize, true),
    BoolProp<TBoardImage>("Scale", &TBoardImage::Scale, &TBoardImage::SetScale, true),
    BoolProp<TBoardImage>("CenterOnForm", &TBoardImage::CenterOnForm, &TBoardImage::SetCenterOnForm, true),
    RefProp<TBoardImage, TBoardHighlight>("First", "TBoardHighlight", &TBoardImage::First, &TBoardImage::SetFirst),
    RefProp<TBoardImage, TMainMenu>("Menu", "TMainMenu", &TBoardImage::Menu, &TBoardImage::SetMenu),
});

}  // namespace setupctrls
