// The highlight's pure parts: the ring shading, the title's derived names, the menu
// entries and groups on a small board of its own.
#include "RendererFixture.h"
#include "SetupCtrls/BoardHighlight.h"
#include "SetupCtrls/BoardImage.h"
#include "SetupCtrls/RadioPanel.h"
#include "vcl/Menus.h"

using namespace vcl;
using namespace setupctrls;

namespace {

// A plain black background, so each pixel the tests read depends only on ShadeEllipse.
TBitmap Black(int W, int H) {
  TBitmap b(W, H);
  b.Canvas()->Brush()->SetColor(clBlack);
  b.Canvas()->FillRect({0, 0, W, H});
  return b;
}

// Reads Bits() in row-major order with a stride of Width(): pixel (X, Y) is at Y × Width + X.
TColor At(const TBitmap& B, int X, int Y) { return PixelToColor(B.Bits()[Y * B.Width() + X]); }

struct ShadeCase {
  const char* Name;
  int X, Y;
  float Intensity;
  bool Glow;
  TColor Expected;
};

void PrintTo(const ShadeCase& C, std::ostream* Os) { *Os << C.Name; }

class Shading : public ::testing::TestWithParam<ShadeCase> {};

// With bounds 64 × 64 on a 65-pixel bitmap, the ellipse is centred at (32, 32), and pixel (64, 32)
// lies exactly on its edge.
TEST_P(Shading, YellowRingOverBlack) {
  TBitmap b = Black(65, 65);
  ShadeEllipse(b, 64, 64, GetParam().Intensity, clYellow, GetParam().Glow);
  EXPECT_EQ(At(b, GetParam().X, GetParam().Y), GetParam().Expected);
}

// The edge pixel at d = 1 stays black, so the boundary itself is not shaded. At the ring peak, an
// intensity of 0.75 gives 0.75 × 255 ≈ 191 of yellow. In the glow the peak goes to white and the
// flank to full yellow.
INSTANTIATE_TEST_SUITE_P(
    Highlight, Shading,
    ::testing::Values(ShadeCase{"CornerUntouched", 0, 0, 0.5f, false, clBlack},
                      ShadeCase{"EdgeMiddleOutside", 64, 32, 1.0f, true, clBlack},  // d = 1 exactly
                      ShadeCase{"CentreTintAtRest", 32, 32, 0.5f, false, RGB(20, 20, 0)},
                      ShadeCase{"CentreTintDoubledInTheGlow", 32, 32, 1.0f, true, RGB(82, 82, 0)},
                      ShadeCase{"RingPeakLit", 60, 32, 0.75f, false, RGB(191, 191, 0)},
                      ShadeCase{"RingPeakGlowIsWhite", 60, 32, 1.0f, true, RGB(255, 255, 255)},
                      ShadeCase{"RingFlankLit", 58, 32, 0.75f, false, RGB(96, 96, 0)},
                      ShadeCase{"RingFlankGlowShadesBackToYellow", 58, 32, 1.0f, true, RGB(255, 255, 0)}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(Shading, TheThreeImagesDifferOnlyInsideTheEllipseAndOnePixelIsLeftAlone) {
  // A gradient gives every pixel its own colour, so any change made by the shading can be seen.
  const TBitmap original = [] {
    TBitmap b(40, 20);
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 40; ++x) b.Canvas()->SetPixel(x, y, RGB(x * 6, y * 12, 90));
    return b;
  }();
  // Pixels of the 40 x 20 picture outside the inscribed ellipse (the four corners and their
  // neighbours along each edge, the ends of the middle row and column) and inside it.
  const std::pair<int, int> outside[] = {{0, 0},  {3, 1},   {1, 3},   {39, 0},  {36, 1}, {38, 3}, {0, 19},
                                         {3, 18}, {1, 16},  {39, 19}, {36, 18}, {38, 16}, {0, 10}, {39, 10}};
  const std::pair<int, int> inside[] = {{20, 10}, {10, 10}, {30, 10}, {20, 3}, {20, 16}, {5, 10}, {34, 10}};
  // Both the resting and the glowing image must leave the outside alone and change every listed
  // inside pixel.
  for (bool glow : {false, true}) {
    TBitmap b = original;
    ShadeEllipse(b, 39, 19, 0.75f, clRed, glow);
    for (auto [x, y] : outside) EXPECT_EQ(At(b, x, y), At(original, x, y)) << x << "," << y << " glow " << glow;
    for (auto [x, y] : inside) EXPECT_NE(At(b, x, y), At(original, x, y)) << x << "," << y << " glow " << glow;
  }
  TBitmap thin = original;
  ShadeEllipse(thin, 0, 19, 1.0f, clRed, true);  // one pixel wide: no ring, no crash
  // A height of one pixel, the other degenerate case.
  ShadeEllipse(thin, 39, 0, 1.0f, clRed, true);
  // Neither degenerate call may touch a pixel away from the thin strip.
  EXPECT_EQ(At(thin, 5, 5), At(original, 5, 5));
}

TEST(HighlightNames, AmpersandsAndIdentifiers) {
  const std::pair<const char*, const char*> strip[] = {{"&Base Address", "Base Address"}, {"A&&B", "AB"}, {"", ""}};
  // Every '&' is removed, including doubled ones: "A&&B" becomes "AB".
  for (auto [in, out] : strip) EXPECT_EQ(StripAmpersands(in), out) << in;
  const std::pair<const char*, const char*> ident[] = {
      {"&Base Address", "BaseAddress"}, {"&S/E or Diff", "SEorDiff"}, {"&IRQ", "IRQ"},
      {"&Calibration", "Calibration"},  {"Plain_1", "Plain_1"},        {"12 Volts", "Volts"},
      {"&&&", ""},                      {"", ""}};
  // The ampersands go, along with spaces, slashes and leading digits; underscores and later digits
  // stay. So "12 Volts" gives "Volts", and "&&&" gives an empty name.
  for (auto [in, out] : ident) EXPECT_EQ(MakeIdentifier(in), out) << in;
}

// A board image with its own menu holding "&File" and "&Help".
struct BoardFixture : RendererFixture {
  TMainMenu* Menu = new TMainMenu(Form);
  TBoardImage* Board = new TBoardImage(Form);
  BoardFixture() {
    for (const char* caption : {"&File", "&Help"}) {
      auto* item = new TMenuItem(Form);
      item->SetCaption(caption);
      Menu->Items()->Add(item);
    }
    Board->SetParent(Panel);
    Board->SetCenterOnForm(false);
    Board->SetAutoSize(false);
    Board->SetBounds(0, 0, 200, 100);
    Board->SetMenu(Menu);
  }
  // Each highlight is placed at x = 10 × ControlCount, counted after it joins the board, so the
  // first sits at 10, the second at 20, and so on.
  TBoardHighlight* Add(THighlightType Type, const std::string& Title) {
    auto* h = new TBoardHighlight(Form);
    h->SetParent(Board);
    h->SetBounds(10 * Board->ControlCount(), 10, 20, 20);
    h->SetHighlightType(Type);
    h->SetTitle(Title);
    return h;
  }
  // The top-level captions of the board's menu, in menu order.
  std::vector<std::string> Entries() const {
    std::vector<std::string> r;
    for (int i = 0; i < Menu->Items()->Count(); ++i) r.push_back(Menu->Items()->Items(i)->Caption());
    return r;
  }
  // Menu entries and highlight images are checked only after this paint, which is when the tests
  // expect them to exist.
  void PaintBoard() { vcl::testkit::PaintedSurface(Board); }
};

// The kind entries always sit in the order Settings, Calibration, Options, between File and Help.
// Item names come from MakeIdentifier plus a counter, so a kind entry gets "Options1" and a title
// gets "Info1".
TEST_F(BoardFixture, KindEntriesLineUpBeforeHelpWhateverTheCreationOrder) {
  Add(htOptions, "&Info");
  Add(htCalibration, "&Trim");
  Add(htSettings, "&Jumper");
  PaintBoard();
  EXPECT_EQ(Entries(), (std::vector<std::string>{"&File", "&Settings", "&Calibration", "&Options", "&Help"}));
  EXPECT_NE(Form->FindComponent("Options1"), nullptr);
  EXPECT_NE(Form->FindComponent("Info1"), nullptr);
  EXPECT_NE(Form->FindComponent("Jumper1"), nullptr);
}

// Four highlights with one kind and title give a single sub-item, and its counter goes on from the
// entry: the entry is "Calibration1" and the item "Calibration2". An empty title adds only the
// kind entry.
TEST_F(BoardFixture, OneItemServesAGroupAndAnEmptyTitleAddsOnlyTheEntry) {
  for (int i = 0; i < 4; ++i) Add(htCalibration, "&Calibration");
  Add(htSettings, "");
  PaintBoard();
  EXPECT_EQ(Entries(), (std::vector<std::string>{"&File", "&Settings", "&Calibration", "&Help"}));
  TMenuItem* calibration = Menu->Items()->Items(2);
  EXPECT_EQ(calibration->Name(), "Calibration1");
  ASSERT_EQ(calibration->Count(), 1);
  EXPECT_EQ(calibration->Items(0)->Name(), "Calibration2");
  EXPECT_EQ(Menu->Items()->Items(1)->Count(), 0);
}

// Turns the group's references into raw pointers, keeping their order, so they can be compared.
std::vector<TBoardHighlight*> Members(const TBoardHighlight* H) {
  std::vector<TBoardHighlight*> r;
  for (const TRef<TBoardHighlight>& m : H->Group()) r.push_back(m);
  return r;
}

TEST_F(BoardFixture, GroupsNeedEqualTitleAndKindAndRenamedTitlesLoseTheirItem) {
  TBoardHighlight* a = Add(htSettings, "&IRQ");
  TBoardHighlight* b = Add(htCalibration, "&IRQ");
  TBoardHighlight* c = Add(htSettings, "&IRQ");
  // Both title and kind must match, so b is alone in its group even though its title is the same.
  EXPECT_EQ(Members(a), (std::vector<TBoardHighlight*>{a, c}));
  EXPECT_EQ(Members(b), (std::vector<TBoardHighlight*>{b}));
  PaintBoard();
  a->SetTitle("&Other");
  // The existing item keeps its caption after the rename; the highlight just no longer finds it,
  // so CheckMenuItem leaves it unchecked.
  EXPECT_EQ(Menu->Items()->Items(1)->Items(0)->Caption(), "&IRQ");
  a->CheckMenuItem(true);  // finds no item any more
  EXPECT_FALSE(Menu->Items()->Items(1)->Items(0)->Checked());
}

// Classes derived from the highlight and the board, with names of their own, are found
// where the base classes are.
struct TFancyHighlight : TBoardHighlight {
  using TBoardHighlight::TBoardHighlight;
  // A different ClassName must not keep the highlight out of its group, as the next test checks.
  std::string ClassName() const override { return "TFancyHighlight"; }
};
struct TFancyBoard : TBoardImage {
  using TBoardImage::TBoardImage;
  std::string ClassName() const override { return "TFancyBoard"; }
};

TEST_F(BoardFixture, ADerivedHighlightJoinsItsGroupAndADerivedBoardHoldsGroups) {
  TBoardHighlight* a = Add(htSettings, "&IRQ");
  auto* fancy = new TFancyHighlight(Form);
  fancy->SetParent(Board);
  fancy->SetTitle("&IRQ");
  EXPECT_EQ(Members(a), (std::vector<TBoardHighlight*>{a, fancy}));
  EXPECT_EQ(Members(fancy), (std::vector<TBoardHighlight*>{a, fancy}));

  auto* board = new TFancyBoard(Form);
  board->SetParent(Panel);
  a->SetParent(board);
  fancy->SetParent(board);
  // The group survives a move of both members to a derived board.
  EXPECT_EQ(Members(a), (std::vector<TBoardHighlight*>{a, fancy}));
}

TEST_F(BoardFixture, AMemberFreedWhileTheGroupIsWalkedReadsAsNone) {
  TBoardHighlight* a = Add(htSettings, "&IRQ");
  TBoardHighlight* b = Add(htSettings, "&IRQ");
  // The copy holds references; deleting b makes its slot read as null, while the vector keeps its
  // size of 2.
  const std::vector<TRef<TBoardHighlight>> group = a->Group();
  delete b;
  ASSERT_EQ(group.size(), 2u);
  EXPECT_EQ(group[0].Get(), a);
  EXPECT_EQ(group[1].Get(), nullptr);
}

// The panel is already held by a and b's group, so other, of a different kind, is refused and
// reads nullptr; clearing it again changes nothing.
TEST_F(BoardFixture, APanelIsSharedOnlyWithinOneGroup) {
  auto* panel = new TRadioPanel(Form);
  TBoardHighlight* a = Add(htCalibration, "&Calibration");
  TBoardHighlight* b = Add(htCalibration, "&Calibration");
  TBoardHighlight* other = Add(htSettings, "&Calibration");
  a->SetRadioPanel(panel);
  b->SetRadioPanel(panel);
  other->SetRadioPanel(panel);
  EXPECT_EQ(a->RadioPanel(), panel);
  EXPECT_EQ(b->RadioPanel(), panel);
  EXPECT_EQ(other->RadioPanel(), nullptr);
  other->SetRadioPanel(nullptr);
  EXPECT_EQ(other->RadioPanel(), nullptr);
}

// The idle image is made at the first paint from the black picture beneath, so its centre shows
// the resting yellow tint of 20, 20, 0. A later change of kind switches the ring colour to red but
// keeps the images, and the painted board at (10 + 32, 10 + 32) still shows that tint.
TEST_F(BoardFixture, ImagesAreRenderedOnceFromThePixelsBeneathAtTheFirstPaint) {
  auto picture = std::make_unique<TBitmap>(200, 100);
  picture->Canvas()->Brush()->SetColor(clBlack);
  picture->Canvas()->FillRect({0, 0, 200, 100});
  Board->SetStretch(true);
  Board->Picture()->SetGraphic(std::move(picture));
  TBoardHighlight* h = Add(htSettings, "&Jumper");
  h->SetBounds(10, 10, 65, 65);
  PaintBoard();
  EXPECT_EQ(At(h->IdleImage(), 32, 32), RGB(20, 20, 0));
  EXPECT_EQ(At(h->IdleImage(), 0, 0), clBlack);
  h->SetHighlightType(htCalibration);  // colour changes, the images do not
  EXPECT_EQ(h->RingColor(), clRed);
  PaintBoard();
  EXPECT_EQ(At(h->IdleImage(), 32, 32), RGB(20, 20, 0));
  const TBitmap s = vcl::testkit::PaintedSurface(Board);
  EXPECT_EQ(At(s, 10 + 32, 10 + 32), RGB(20, 20, 0));
}

TEST_F(BoardFixture, CentringUsesTheParentsOuterSizeAndKeepsTheFirstPosition) {
  Board->SetParent(Form);
  Board->SetCenterOnForm(true);
  Board->SetBounds(126, 98, 600, 313);
  Form->SetBounds(0, 0, 1032, 776);
  Form->PaintSurface();
  vcl::testkit::PaintedSurface(Board);
  // Centred in the form's outer size: (1032 − 600) / 2 = 216 and (776 − 313) / 2 = 231.5, so 231.
  // The origin keeps the first position, 126, 98.
  EXPECT_EQ(Board->Left(), 216);
  EXPECT_EQ(Board->Top(), 231);
  EXPECT_EQ(Board->OriginLeft(), 126);
  EXPECT_EQ(Board->OriginTop(), 98);
  // A later resize centres it at once, so the next paint draws it in its place only once.
  Form->SetBounds(0, 0, 800, 600);
  // (800 − 600) / 2 = 100 and (600 − 313) / 2 = 143.5, so 143, while the origin stays put.
  EXPECT_EQ(Board->Left(), 100);
  EXPECT_EQ(Board->Top(), 143);
  EXPECT_EQ(Board->OriginLeft(), 126);
}

// A window built in code: the image may be centred by a resize before its first paint, and
// moved by the program in between; the origin is its place before any centring at that paint.
struct OriginCase {
  const char* Name;
  bool ResizeFirst;     // the window resizes (and centres the image) before the image is placed
  bool ResizeAfter;     // ... or after it has been placed, still before the first paint
};

void PrintTo(const OriginCase& C, std::ostream* Os) { *Os << C.Name; }

class BoardOrigin : public BoardFixture, public ::testing::WithParamInterface<OriginCase> {};

// Whatever resizes come before it, no position is saved until the first paint, and the saved
// origin is where the program last placed the board, not a centred place.
TEST_P(BoardOrigin, IsThePlaceBeforeAnyCentringAtTheFirstPaint) {
  const OriginCase& c = GetParam();
  Board->SetParent(Form);
  Board->SetCenterOnForm(true);
  Board->SetBounds(0, 0, 600, 313);
  if (c.ResizeFirst) Form->SetBounds(0, 0, 1032, 776);
  Board->SetBounds(126, 98, 600, 313);  // the program places it
  if (c.ResizeAfter) Form->SetBounds(0, 0, 1032, 776);
  EXPECT_FALSE(Board->PositionSaved());
  Form->SetBounds(0, 0, 1032, 776);
  Form->PaintSurface();
  vcl::testkit::PaintedSurface(Board);
  ASSERT_TRUE(Board->PositionSaved());
  EXPECT_EQ(Board->OriginLeft(), 126);  // where the program placed it
  EXPECT_EQ(Board->OriginTop(), 98);
  EXPECT_EQ(Board->Left(), 216);  // centred all the same
  EXPECT_EQ(Board->Top(), 231);
}

INSTANTIATE_TEST_SUITE_P(Highlight, BoardOrigin,
                         ::testing::Values(OriginCase{"PlacedThenPainted", false, false},
                                           OriginCase{"CentredByAResizeThenPlaced", true, false},
                                           OriginCase{"PlacedThenCentredByAResize", false, true},
                                           OriginCase{"CentredPlacedAndCentredAgain", true, true}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(BoardFixture, PictureRectStretchesCentresOrStaysAtTheTopLeft) {
  Board->Picture()->SetGraphic(std::make_unique<TBitmap>(300, 40));
  EXPECT_EQ(Board->PictureRect(), (TRect{0, 0, 300, 40}));
  Board->SetCenter(true);
  // Centring 300 × 40 in 200 × 100 gives left (200 − 300) / 2 = −50 and top (100 − 40) / 2 = 30.
  EXPECT_EQ(Board->PictureRect(), (TRect{-50, 30, 250, 70}));  // wider than the control: clipped both sides
  Board->SetStretch(true);
  EXPECT_EQ(Board->PictureRect(), (TRect{0, 0, 200, 100}));
  EXPECT_TRUE(Board->Opaque());
  Board->Picture()->SetGraphic(nullptr);
  // The board counts as opaque only while it has a picture.
  EXPECT_FALSE(Board->Opaque());
  int w = 0, h = 0;
  Board->Picture()->SetGraphic(std::make_unique<TBitmap>(30, 20));
  // The picture's size is given back through the out parameters.
  EXPECT_TRUE(Board->CanAutoSize(w, h));
  EXPECT_EQ(w, 30);
  EXPECT_EQ(h, 20);
}

}  // namespace
