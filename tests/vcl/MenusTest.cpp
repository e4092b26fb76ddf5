/*
 * Tests menu item trees: inserting at an index, the errors for a bad index or an item already
 * placed, a freed item leaving its parent, and choosing an item firing its OnClick with the item
 * as sender while Checked stays as code set it.
 */
#include <gtest/gtest.h>

#include "vcl/Forms.h"
#include "vcl/Menus.h"
#include "vcl/Testing.h"

using namespace vcl;
using namespace vcl::testkit;

namespace {

// Lists the captions of the direct children only, in order, so a whole menu level compares in one
// expectation.
std::vector<std::string> Captions(const TMenuItem* Item) {
  std::vector<std::string> r;
  for (int i = 0; i < Item->Count(); ++i) r.push_back(Item->Items(i)->Caption());
  return r;
}

TMenuItem* NewItem(TComponent* Owner, const std::string& Caption) {
  auto* item = new TMenuItem(Owner);
  item->SetCaption(Caption);
  return item;
}

TEST(Menu, ItemsInsertAtAnIndexAndLeaveWhenFreed) {
  TForm form(nullptr);
  auto* menu = new TMainMenu(&form);
  form.SetMenu(menu);
  TMenuItem* root = menu->Items();
  root->Add(NewItem(&form, "&File"));
  root->Add(NewItem(&form, "&Help"));
  TMenuItem* settings = NewItem(&form, "&Settings");
  // Index 1 places the item before "&Help", giving File, Settings, Help.
  root->Insert(1, settings);
  EXPECT_EQ(Captions(root), (std::vector<std::string>{"&File", "&Settings", "&Help"}));
  // Index 9 is past the three items, so it throws.
  EXPECT_THROW(root->Insert(9, NewItem(&form, "x")), EListError);
  // Settings already sits in root; placing it a second time throws.
  EXPECT_THROW(root->Insert(0, settings), EInvalidOperation);

  TMenuItem* sub = NewItem(&form, "&Base Address");
  settings->Add(sub);
  EXPECT_EQ(sub->Parent(), settings);
  delete settings;  // frees its items too
  EXPECT_EQ(Captions(root), (std::vector<std::string>{"&File", "&Help"}));
}

TEST(Menu, ChoosingAnItemClicksItWithTheItemAsSenderAndLeavesTheCheckMarkToTheHandler) {
  TForm form(nullptr);
  auto* menu = new TMainMenu(&form);
  form.SetMenu(menu);
  TMenuItem* top = NewItem(&form, "&Settings");
  menu->Items()->Add(top);
  TMenuItem* item = NewItem(&form, "&IRQ");
  top->Add(item);
  std::vector<TObject*> senders;
  item->SetOnClick(TNotifyEvent([&](TObject* Sender) { senders.push_back(Sender); }));

  ChooseMenuItem(item);
  EXPECT_EQ(senders, (std::vector<TObject*>{item}));
  // Choosing did not toggle the check mark.
  EXPECT_FALSE(item->Checked());
  EXPECT_FALSE(MenuItemShowsCheck(item));

  // A check mark set by code survives a later choice.
  item->SetChecked(true);
  ChooseMenuItem(item);
  EXPECT_TRUE(item->Checked());
  EXPECT_TRUE(MenuItemShowsCheck(item));
  EXPECT_EQ(senders.size(), 2u);
}

}  // namespace
