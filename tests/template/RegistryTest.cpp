// The class registry as the program fills it: the library's classes, the component pack's
// and the main form, each registered from its own source file.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "vcl/FormData.h"
#include "vcl/Forms.h"

using namespace vcl;

namespace {

// Every class that the program's form data may name, or that other classes derive from.
const char* const kProgramClasses[] = {
    "TComponent",  "TControl",        "TGraphicControl", "TWinControl",  "TCustomControl", "TForm",
    "TCustomPanel", "TPanel",         "TImage",          "TShape",       "TLabel",         "TEdit",
    "TButton",     "TComboBox",       "TCheckBox",       "TMemo",        "TRichEdit",      "TStatusBar",
    "TMainMenu",   "TMenuItem",       "TDipSwitch",      "TPianoSwitch", "TBaseAddress",   "TTwoJumper",
    "TRadioPanel", "TBoardImage",     "TBoardHighlight", "TSetupSupporter", "TMainForm"};

TEST(Registry, HoldsEveryClassOfTheLibraryThePackAndTheProgram) {
  for (const char* name : kProgramClasses) {
    const TClassInfo* info = FindClassInfo(name);
    ASSERT_NE(info, nullptr) << name;
    EXPECT_EQ(info->Name, name);
  }
}

TEST(Registry, EveryParentIsRegisteredAndTheRootIsTComponent) {
  for (const TClassInfo* info : RegisteredClasses()) {
    if (info->Parent.empty()) {
      EXPECT_EQ(info->Name, "TComponent");
      continue;
    }
    EXPECT_NE(FindClassInfo(info->Parent), nullptr) << info->Name << " derives from " << info->Parent;
  }
}

// A class registered under another class's name, or below a parent it does not derive
// from, is caught here.
TEST(Registry, EveryCreatableClassCreatesAnObjectOfItsRegisteredNameAndParent) {
  TForm owner(nullptr);
  int created = 0;
  for (const TClassInfo* info : RegisteredClasses()) {
    if (!info->Create) continue;
    std::unique_ptr<TComponent> object(info->Create(&owner));
    ASSERT_NE(object, nullptr) << info->Name;
    EXPECT_EQ(object->ClassName(), info->Name);
    EXPECT_TRUE(info->IsInstance(object.get())) << info->Name;
    if (const TClassInfo* parent = FindClassInfo(info->Parent)) {
      EXPECT_TRUE(parent->IsInstance(object.get())) << info->Name << " is no " << info->Parent;
    }
    ++created;
  }
  EXPECT_GT(created, 0);
}

}  // namespace
