/*
 * These tests check the reader and writer of form data. ReadFormData and LoadFromFormData build a
 * TProbeForm's owned components from text, with property values, references, nested menus and
 * event handlers; WriteFormData turns the form back into text, and reading that text gives the
 * same form. The probe classes registered below give the reader declared defaults, a one-byte
 * range and handler names to resolve. The fixture registers the assets once before its suites run,
 * so "Probe.form" can be read by name. Bad input must raise EFormDataError naming the file and
 * line, and published fields are bound by name after a load.
 */
#include <gtest/gtest.h>

#include "vcl/Assets.h"
#include "vcl/ExtCtrls.h"
#include "vcl/FormData.h"
#include "vcl/Forms.h"
#include "vcl/Menus.h"
#include "vcl/StdCtrls.h"

using namespace vcl;

// Registers the assets the tests read by name, "Probe.form" among them.
void RegisterAssets_vcl_tests();

namespace {

// A control whose constructor gives Count 3 while the declared default for form data is
// 7: form data leave out a Count of 7, and a control read back from them has 3.
class TProbeSwitch : public TGraphicControl {
  VCL_CLASS_NAME(TProbeSwitch)
 public:
  explicit TProbeSwitch(TComponent* Owner) : TGraphicControl(Owner) {}
  int Count() const { return FCount; }
  void SetCount(int Value) { FCount = Value; }
  int Level() const { return FLevel; }
  void SetLevel(int Value) { FLevel = Value; }

 private:
  int FCount = 3;
  // Registered as a std::uint8_t property, so form data may give Level only 0 to 255; the
  // ByteAbove255 and ByteBelowZero cases show 256 and -1 being refused.
  int FLevel = 0;
};

// Records each handler call in Calls, in order, so a test can check which handlers the form data
// bound and when they ran.
class TProbeForm : public TForm {
  VCL_CLASS_NAME(TProbeForm)
 public:
  explicit TProbeForm(TComponent* Owner) : TForm(Owner) {}
  std::vector<std::string> Calls;
  void FormCreate(TObject*) { Calls.push_back("FormCreate"); }
  // The sender is recorded by name, so clicking the menu item Exit1 appends "ExitClick:Exit1".
  void ExitClick(TObject* Sender) { Calls.push_back("ExitClick:" + static_cast<TComponent*>(Sender)->Name()); }
  void EditChange(TObject*) { Calls.push_back("EditChange"); }
};

// A form that names components of its form data in published fields.
template <class EditClass>
class TBoundForm : public TProbeForm {
 public:
  explicit TBoundForm(TComponent* Owner) : TProbeForm(Owner) {}
  VCL_PUBLISHED(TPanel, Panel1);
  VCL_PUBLISHED(EditClass, Edit1);
  VCL_PUBLISHED_ARRAY(TMainMenu, 2, Menu);  // Menu0 is missing
  // Answers "TProbeForm" so this template class matches the root class named in the form data; the
  // WrongRootClass case shows that a mismatch is an error.
  std::string ClassName() const override { return "TProbeForm"; }
};

// Count declares 7 as its default while the switch starts at 3; Level is stored as std::uint8_t
// with default 0.
VCL_REGISTER_CLASS(TProbeSwitch, TGraphicControl,
                   {IntProp<TProbeSwitch>("Count", &TProbeSwitch::Count, &TProbeSwitch::SetCount, 7),
                    IntProp<TProbeSwitch, std::uint8_t>("Level", &TProbeSwitch::Level, &TProbeSwitch::SetLevel, 0)});
// Only these three method names can be given as handlers in form data; any other name is reported
// as an unknown handler.
VCL_REGISTER_CLASS(TProbeForm, TForm, {}, false,
                   {VCL_METHOD(TProbeForm, FormCreate), VCL_METHOD(TProbeForm, ExitClick),
                    VCL_METHOD(TProbeForm, EditChange)});

struct FormDataFixture : ::testing::Test {
  static void SetUpTestSuite() { RegisterAssets_vcl_tests(); }
  // Reads Text into a new parentless form under the name "Probe.form", so even inline text yields
  // messages such as "Probe.form:2: ...".
  std::unique_ptr<TProbeForm> Read(const std::string& Text) {
    auto form = std::make_unique<TProbeForm>(nullptr);
    ReadFormData(form.get(), Text, "Probe.form");
    return form;
  }
};

TEST_F(FormDataFixture, ReadingBuildsTheTreeWithPropertiesReferencesAndEvents) {
  auto form = std::make_unique<TProbeForm>(nullptr);
  form->LoadFromFormData("Probe.form");
  // OnCreate from the data fires exactly once during the load, and before any other handler.
  EXPECT_EQ(form->Calls, (std::vector<std::string>{"FormCreate"}));
  EXPECT_EQ(form->Name(), "ProbeForm");
  // The escaped quotes inside the string in the data come through as plain quote characters.
  EXPECT_EQ(form->Caption(), "Probe \"window\"");
  EXPECT_EQ(form->BoundsRect(), (TRect{10, 20, 410, 320}));

  auto* panel = FindComponentAs<TPanel>(form.get(), "Panel1");
  auto* edit = FindComponentAs<TEdit>(form.get(), "Edit1");
  auto* sw = FindComponentAs<TProbeSwitch>(form.get(), "Switch1");
  auto* label = FindComponentAs<TLabel>(form.get(), "Label1");
  ASSERT_TRUE(panel && edit && sw && label);
  EXPECT_EQ(edit->Parent(), panel);
  // Edit1 sits inside Panel1 for display, but the form owns every component read from the data.
  EXPECT_EQ(edit->Owner(), form.get());
  EXPECT_FALSE(panel->Visible());
  EXPECT_EQ(panel->BevelOuter(), bvNone);
  EXPECT_EQ(edit->Text(), "200");
  EXPECT_EQ(sw->Count(), 8);
  EXPECT_EQ(sw->Tag(), 5);
  EXPECT_EQ(label->Font()->Height(), -13);
  EXPECT_TRUE(label->Font()->Style().Contains(fsBold));
  // Label1 sets only some font values; the name it keeps comes from the form's font.
  EXPECT_EQ(label->Font()->Name(), "MS Sans Serif");  // from the form
  EXPECT_EQ(label->Width(), 80);                      // AutoSize off keeps the size
  // Memo lines keep an empty line and a literal backslash as given.
  EXPECT_EQ(FindComponentAs<TMemo>(form.get(), "Memo1")->Lines()->ToVector(),
            (std::vector<std::string>{"Enter the base address", "", "and the \\ rest"}));
  auto* marker = FindComponentAs<TShape>(form.get(), "Marker");
  EXPECT_EQ(marker->Pen().Color(), clRed);
  EXPECT_EQ(marker->Pen().Width(), 3);
  EXPECT_EQ(marker->Brush().Style(), bsClear);

  ASSERT_NE(form->Menu(), nullptr);
  TMenuItem* exit = FindComponentAs<TMenuItem>(form.get(), "Exit1");
  ASSERT_NE(exit, nullptr);
  EXPECT_EQ(exit->Parent()->Caption(), "&File");
  // Clicking the item and changing the text run the handlers bound by name, after FormCreate, in
  // the order the calls happen.
  exit->Click();
  edit->SetText("201");
  EXPECT_EQ(form->Calls, (std::vector<std::string>{"FormCreate", "ExitClick:Exit1", "EditChange"}));
  // No component may still be marked as loading once the load has finished.
  for (int i = 0; i < form->ComponentCount(); ++i)
    EXPECT_FALSE(form->Components(i)->ComponentState().Contains(csLoading)) << form->Components(i)->Name();
}

TEST_F(FormDataFixture, WritingBackAndReadingAgainGivesTheSameForm) {
  // The second read takes the written text, not the asset, so it tests what the writer produces.
  auto first = Read(AssetText("Probe.form"));
  const std::string written = WriteFormData(first.get());
  auto second = Read(written);
  // Writing the re-read form again must give identical text, so the written form is stable.
  EXPECT_EQ(WriteFormData(second.get()), written);
  EXPECT_EQ(second->ComponentCount(), first->ComponentCount());
  for (int i = 0; i < first->ComponentCount(); ++i) {
    EXPECT_EQ(second->Components(i)->Name(), first->Components(i)->Name());
    EXPECT_EQ(second->Components(i)->ClassName(), first->Components(i)->ClassName());
  }
  // Only values that differ from their declared defaults are written.
  EXPECT_EQ(written.find("Enabled"), std::string::npos);
  EXPECT_EQ(written.find("BevelInner"), std::string::npos);
  EXPECT_NE(written.find("BevelOuter = bvNone"), std::string::npos);
  EXPECT_NE(written.find("OnClick = ExitClick"), std::string::npos);
}

TEST_F(FormDataFixture, ADeclaredDefaultThatDiffersFromTheInitialValueIsLeftOutAndReadsBackAsInitial) {
  auto form = Read("ProbeForm : TProbeForm { S : TProbeSwitch { Count = 7 } T : TProbeSwitch { } }");
  auto* s = FindComponentAs<TProbeSwitch>(form.get(), "S");
  auto* t = FindComponentAs<TProbeSwitch>(form.get(), "T");
  EXPECT_EQ(s->Count(), 7);
  EXPECT_EQ(t->Count(), 3);
  // S holds 7, which equals the declared default and so is left out; T holds 3, which differs from
  // it and so is written. Reading the text again gives 3 for both.
  const std::string written = WriteFormData(form.get());
  auto again = Read(written);
  EXPECT_EQ(FindComponentAs<TProbeSwitch>(again.get(), "S")->Count(), 3);  // 7 was not written
  EXPECT_NE(written.find("Count = 3"), std::string::npos);                 // 3 differs from 7
}

struct BadCase {
  const char* Name;
  const char* Text;
  const char* Expected;  // part of the message, after the file name and line
};

// gtest prints each parameter with this function, so a failing case is shown by its name.
void PrintTo(const BadCase& C, std::ostream* Os) { *Os << C.Name; }

class BadFormData : public FormDataFixture, public ::testing::WithParamInterface<BadCase> {};

// The test passes only if Read throws EFormDataError and its message contains Expected; returning
// without an exception counts as a failure.
TEST_P(BadFormData, IsAClearErrorNamingTheLine) {
  try {
    Read(GetParam().Text);
    ADD_FAILURE() << "no error";
  } catch (const EFormDataError& e) {
    EXPECT_NE(e.Message().find(GetParam().Expected), std::string::npos) << e.Message();
  }
}

INSTANTIATE_TEST_SUITE_P(
    FormData, BadFormData,
    ::testing::Values(
        BadCase{"UnknownClass", "ProbeForm : TProbeForm {\n  X : TNoSuchThing {}\n}", "Probe.form:2: unknown class 'TNoSuchThing'"},
        BadCase{"UnknownProperty", "ProbeForm : TProbeForm {\n\n  Colour = clRed\n}", "Probe.form:3: unknown property 'Colour'"},
        BadCase{"WrongValueKind", "ProbeForm : TProbeForm {\n  Width = \"wide\"\n}", ":2: property 'Width' expects an integer"},
        BadCase{"UnknownEnumName", "ProbeForm : TProbeForm {\n  WindowState = wsHuge\n}", ":2: 'wsHuge' is not a value"},
        BadCase{"UnknownHandler", "ProbeForm : TProbeForm {\n  OnCreate = NoSuchHandler\n}", ":2: unknown handler 'NoSuchHandler'"},
        BadCase{"UnknownReference", "ProbeForm : TProbeForm {\n  Menu = Missing\n}", ":2: unknown component 'Missing'"},
        BadCase{"ReferenceOfWrongClass", "ProbeForm : TProbeForm {\n  Menu = P\n  P : TPanel {}\n}", ":2: 'P' is not a TMainMenu"},
        BadCase{"DuplicateName", "ProbeForm : TProbeForm {\n  P : TPanel {}\n  p : TPanel {}\n}", ":3: A component named p already exists"},
        BadCase{"MissingBrace", "ProbeForm : TProbeForm {\n  Width = 10\n", ":1: missing '}'"},
        BadCase{"UnterminatedString", "ProbeForm : TProbeForm {\n  Caption = \"Setup\n}", ":2: string without its closing quote"},
        BadCase{"WrongRootClass", "MainForm : TMainWindow {\n}", ":1: the form data describes a TMainWindow"},
        BadCase{"MissingAsset", "ProbeForm : TProbeForm {\n  I : TImage {\n    Picture = asset \"none.jpg\"\n  }\n}", ":3: property 'Picture'"},
        BadCase{"CorruptPicture", "ProbeForm : TProbeForm {\n  I : TImage {\n    Picture = asset \"Broken.jpg\"\n  }\n}", ":3: property 'Picture': JPEG error"},
        BadCase{"ControlInsideAMenu", "ProbeForm : TProbeForm {\n  M : TMainMenu {\n    B : TButton {}\n  }\n}", ":3: a TButton cannot be placed inside a TMainMenu"},
        BadCase{"MenuItemOutsideAMenu", "ProbeForm : TProbeForm {\n  I : TMenuItem {}\n}", ":2: a TMenuItem cannot be placed inside a TProbeForm"},
        BadCase{"TextAfterTheForm", "ProbeForm : TProbeForm {\n}\nextra", ":3: text after the end"},
        BadCase{"NumberWithLetters", "ProbeForm : TProbeForm {\n  Left = 12ab\n}", ":2: property 'Left': '12ab' is not a number"},
        BadCase{"NumberWithExponent", "ProbeForm : TProbeForm {\n  Left = 1e5\n}", ":2: property 'Left': '1e5' is not a number"},
        BadCase{"NumberWithFraction", "ProbeForm : TProbeForm {\n  Left = 12.5\n}", ":2: property 'Left': '12.5' is not a number"},
        BadCase{"MinusAlone", "ProbeForm : TProbeForm {\n  Left = -\n}", ":2: property 'Left': '-' is not a number"},
        BadCase{"DollarAlone", "ProbeForm : TProbeForm {\n  Color = $\n}", ":2: property 'Color': '$' is not a number"},
        BadCase{"BeyondInteger", "ProbeForm : TProbeForm {\n  Left = 99999999999\n}", ":2: property 'Left': 99999999999 is out of range"},
        BadCase{"WidthBeyond32Bits", "ProbeForm : TProbeForm {\n  Width = 4294967300\n}", ":2: property 'Width': 4294967300 is out of range"},
        BadCase{"TagBelowInteger", "ProbeForm : TProbeForm {\n  Tag = -2147483649\n}", ":2: property 'Tag': -2147483649 is out of range"},
        BadCase{"BeyondSixtyFourBits", "ProbeForm : TProbeForm {\n  Tag = 99999999999999999999999\n}", ":2: property 'Tag': 99999999999999999999999 is out of range"},
        BadCase{"ColourBeyond32Bits", "ProbeForm : TProbeForm {\n  Color = $100000000\n}", ":2: property 'Color': $100000000 is out of range"},
        BadCase{"NegativeColour", "ProbeForm : TProbeForm {\n  Color = -1\n}", ":2: property 'Color': -1 is out of range"},
        BadCase{"ByteAbove255", "ProbeForm : TProbeForm {\n  S : TProbeSwitch {\n    Level = 256\n  }\n}", ":3: property 'Level': 256 is out of range (0 to 255)"},
        BadCase{"ByteBelowZero", "ProbeForm : TProbeForm {\n  S : TProbeSwitch {\n    Level = -1\n  }\n}", ":3: property 'Level': -1 is out of range (0 to 255)"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// The ends of each property's range are numbers like any other.
TEST_F(FormDataFixture, NumbersAtTheEndsOfTheirRangeAreTaken) {
  // Each value is exactly at an end of its range; "-00012" shows that leading zeros after the sign
  // are accepted.
  auto form = Read(
      "ProbeForm : TProbeForm {\n  Tag = -2147483648\n  Color = $FFFFFFFF\n"
      "  S : TProbeSwitch {\n    Tag = 2147483647\n    Level = 255\n    Count = -00012\n  }\n}");
  auto* s = FindComponentAs<TProbeSwitch>(form.get(), "S");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(form->Tag(), INT32_MIN);
  EXPECT_EQ(form->Color(), 0xFFFFFFFFu);
  EXPECT_EQ(s->Tag(), INT32_MAX);
  EXPECT_EQ(s->Level(), 255);
  EXPECT_EQ(s->Count(), -12);
}

// Published fields are bound by their names once the data is read; a field whose
// component is missing or of another class is an error naming it.
TEST_F(FormDataFixture, PublishedFieldsAreBoundByNameOrTheErrorNamesTheField) {
  // Its three published fields all have matching components in Probe.form, so binding succeeds.
  struct TFields : TProbeForm {
    explicit TFields(TComponent* Owner) : TProbeForm(Owner) {}
    VCL_PUBLISHED(TPanel, Panel1);
    VCL_PUBLISHED(TEdit, Edit1);
    VCL_PUBLISHED(TMainMenu, Menu1);
    std::string ClassName() const override { return "TProbeForm"; }
  };
  TFields form(nullptr);
  form.LoadFromFormData("Probe.form");
  EXPECT_EQ(form.Panel1.Get(), form.FindComponent("Panel1"));
  EXPECT_EQ(form.Edit1->Text(), FindComponentAs<TEdit>(&form, "Edit1")->Text());
  ASSERT_NE(form.Menu1.Get(), nullptr);
  // The field may be passed to delete; deleting the component it names must leave the field null.
  delete form.Menu1;
  EXPECT_EQ(form.Menu1.Get(), nullptr);  // the field clears itself

  // Edit1 in the data is not a TLabel, so binding fails. The message carries no line number
  // because binding happens after the text has been read.
  TBoundForm<TLabel> wrongClass(nullptr);
  try {
    wrongClass.LoadFromFormData("Probe.form");
    ADD_FAILURE() << "no error";
  } catch (const EFormDataError& e) {
    EXPECT_EQ(e.Message(), "Probe.form: the form data has no component Edit1 of the expected class");
  }
  // Panel1 and Edit1 bind here, but the data has no Menu0, so the error names that field.
  TBoundForm<TEdit> missing(nullptr);
  try {
    missing.LoadFromFormData("Probe.form");
    ADD_FAILURE() << "no error";
  } catch (const EFormDataError& e) {
    EXPECT_EQ(e.Message(), "Probe.form: the form data has no component Menu0 of the expected class");
  }
}

}  // namespace

