// The properties and events that form data may give each class of the component pack: its
// own and the inherited ones it publishes, and none that it withholds.
#include <gtest/gtest.h>

#include "SetupCtrls/SetupSupporter.h"
#include "vcl/FormData.h"
#include "vcl/Forms.h"

using namespace vcl;
using namespace setupctrls;

namespace {

// One row pairs a class name with a property or event name; Published false means form data must
// not find that name on that class, for example Anchors on TRadioPanel.
struct PublishedCase {
  const char* Class;
  const char* Property;
  bool Published;
};

// gtest finds this overload by argument lookup and prints a failing case as Class.Property instead
// of the struct's raw bytes.
void PrintTo(const PublishedCase& C, std::ostream* Os) { *Os << C.Class << "." << C.Property; }

class Published : public ::testing::TestWithParam<PublishedCase> {};

TEST_P(Published, AsTheClassDeclares) {
  const PublishedCase& c = GetParam();
  // Only whether FindProperty returns non-null is compared, so a published name with the wrong
  // type or value would still pass.
  EXPECT_EQ(FindProperty(c.Class, c.Property) != nullptr, c.Published);
}

// The generated test name joins class and property with an underscore, so each class and property
// pair may appear once, since gtest rejects duplicate parameterised test names.
INSTANTIATE_TEST_SUITE_P(
    SetupCtrls, Published,
    ::testing::Values(PublishedCase{"TBoardImage", "ShowHint", true}, PublishedCase{"TBoardImage", "ParentShowHint", true},
                      PublishedCase{"TBoardImage", "Anchors", true}, PublishedCase{"TBoardImage", "OnDblClick", true},
                      PublishedCase{"TBoardImage", "OnMouseDown", true}, PublishedCase{"TBoardImage", "OnMouseUp", true},
                      PublishedCase{"TBoardHighlight", "ShowHint", true},
                      PublishedCase{"TBoardHighlight", "ParentShowHint", true},
                      PublishedCase{"TBoardHighlight", "OnMouseMove", true},
                      PublishedCase{"TRadioPanel", "Anchors", false}, PublishedCase{"TRadioPanel", "Align", true},
                      PublishedCase{"TRadioPanel", "BorderStyle", true}, PublishedCase{"TRadioPanel", "FullRepaint", true},
                      PublishedCase{"TRadioPanel", "TabStop", true}, PublishedCase{"TRadioPanel", "TabOrder", true},
                      PublishedCase{"TRadioPanel", "BiDiMode", true}, PublishedCase{"TRadioPanel", "ParentBiDiMode", true},
                      PublishedCase{"TRadioPanel", "Ctl3D", true}, PublishedCase{"TRadioPanel", "ParentCtl3D", true},
                      PublishedCase{"TRadioPanel", "ShowHint", true}, PublishedCase{"TRadioPanel", "OnCanResize", true},
                      PublishedCase{"TRadioPanel", "OnConstrainedResize", true},
                      PublishedCase{"TRadioPanel", "OnEnter", true}, PublishedCase{"TRadioPanel", "OnExit", true},
                      PublishedCase{"TDipSwitch", "ParentShowHint", true}, PublishedCase{"TDipSwitch", "OnMouseDown", true},
                      PublishedCase{"TSetupSupporter", "OnGetCardString", true},
                      PublishedCase{"TSetupSupporter", "OnGetCalibString", true}),
    [](const auto& Info) { return std::string(Info.param.Class) + "_" + Info.param.Property; });

// A form whose handlers have the supporter's event signatures.
class TCardForm : public TForm {
  VCL_CLASS_NAME(TCardForm)
 public:
  explicit TCardForm(TComponent* Owner) : TForm(Owner) {}
  // The parameters (sender, int) are those OnGetCardString is called with below, so the call with
  // index 2 yields "card 2".
  std::string CardText(TObject*, int Index) { return "card " + std::to_string(Index); }
  // Bad is an out parameter set for every call: channels above 3 set it true and the rest set it
  // false, so channel 5 sets it.
  std::string CalibText(TObject*, std::uint8_t Channel, bool& Bad) {
    Bad = Channel > 3;
    return "channel " + std::to_string(Channel);
  }
  // Has only the sender parameter, so it is the handler that does not match OnGetCardString in the
  // error test.
  void Clicked(TObject*) {}
};

// Lists the three methods under their own names, which the form text below uses in its handler
// assignments.
VCL_REGISTER_CLASS(TCardForm, TForm, {}, false,
                   {VCL_METHOD(TCardForm, CardText), VCL_METHOD(TCardForm, CalibText),
                    VCL_METHOD(TCardForm, Clicked)});

struct SupporterEvents : ::testing::Test {};

TEST_F(SupporterEvents, FormDataBindsHandlersOfTheEventsOwnSignatureAndWritesThemBack) {
  TCardForm form(nullptr);
  // S is nested in CardForm and its events are assigned by method name; "Card.form" is the source
  // name that error messages start with.
  ReadFormData(&form,
               "CardForm : TCardForm {\n  S : TSetupSupporter {\n    OnGetCardString = CardText\n"
               "    OnGetCalibString = CalibText\n  }\n}",
               "Card.form");
  auto* s = FindComponentAs<TSetupSupporter>(&form, "S");
  ASSERT_NE(s, nullptr);
  // Calling the events through their getters shows that the form's own methods were bound, not
  // only that reading the text succeeded.
  EXPECT_EQ(s->OnGetCardString()(s, 2), "card 2");
  // bad starts false, so a true result can only come from CalibText.
  bool bad = false;
  EXPECT_EQ(s->OnGetCalibString()(s, 5, bad), "channel 5");
  EXPECT_TRUE(bad);
  // Writing the form again must give back both assignments by handler name, so reading and writing
  // round-trip.
  const std::string written = WriteFormData(&form);
  EXPECT_NE(written.find("OnGetCardString = CardText"), std::string::npos) << written;
  EXPECT_NE(written.find("OnGetCalibString = CalibText"), std::string::npos) << written;
}

TEST_F(SupporterEvents, AHandlerWithOtherParametersIsAnErrorNamingTheLine) {
  TCardForm form(nullptr);
  try {
    ReadFormData(&form, "CardForm : TCardForm {\n  S : TSetupSupporter {\n    OnGetCardString = Clicked\n  }\n}",
                 "Card.form");
    ADD_FAILURE() << "no error";
  } catch (const EFormDataError& e) {
    EXPECT_EQ(e.Message(), "Card.form:3: handler 'Clicked' does not have the parameters of event 'OnGetCardString'");
  }
}

}  // namespace
