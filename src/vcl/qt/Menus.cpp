/*
 * Menu items form a tree of TMenuItem objects, each owning its children and backed by a QAction
 * made on the first call to Action(). Setters store a value and copy it onto that action through
 * SyncAction once it exists. An item with children gets its own QMenu as container when its action
 * is made. The root item of a TMenu is marked by FMenu and instead receives a widget, such as a
 * menu bar, through AttachContainer. Insert and Remove keep the container's actions in FItems
 * order.
 */
#include "vcl/Menus.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <algorithm>

#include "vcl/FormData.h"
#include "vcl/qt/Bridge.h"
#include "vcl/qt/QtConvert.h"

namespace vcl {

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner) {}

// Each child's destructor takes it out of FItems through Remove, so deleting the last child
// repeatedly empties the list.
TMenuItem::~TMenuItem() {
  while (!FItems.empty()) delete FItems.back();
  if (FParent) FParent->Remove(this);
  delete FSubMenu;
  delete FAction;
}

void TMenuItem::SetCaption(const std::string& Value) {
  FCaption = Value;
  SyncAction();
}

void TMenuItem::SetChecked(bool Value) {
  FChecked = Value;
  SyncAction();
}

void TMenuItem::SetEnabled(bool Value) {
  FEnabled = Value;
  SyncAction();
}

void TMenuItem::SetVisible(bool Value) {
  FVisible = Value;
  SyncAction();
}

TMenuItem* TMenuItem::Items(int Index) const {
  if (Index < 0 || Index >= Count())
    throw EListError("Menu index out of bounds (" + std::to_string(Index) + ")");
  return FItems[static_cast<std::size_t>(Index)];
}

int TMenuItem::IndexOf(const TMenuItem* Item) const {
  auto it = std::find(FItems.begin(), FItems.end(), Item);
  return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

void TMenuItem::Insert(int Index, TMenuItem* Item) {
  // An item has one parent at a time; Index may equal Count to append.
  if (Item->FParent) throw EInvalidOperation("Menu inserted twice");
  if (Index < 0 || Index > Count())
    throw EListError("Menu index out of bounds (" + std::to_string(Index) + ")");
  FItems.insert(FItems.begin() + Index, Item);
  Item->FParent = this;
  // No Qt objects are made for an item that has neither an action nor a container yet.
  if (FAction || FContainer) InsertAction(Index);
}

void TMenuItem::Remove(TMenuItem* Item) {
  auto it = std::find(FItems.begin(), FItems.end(), Item);
  // An unknown item is ignored; a removed item is not deleted and keeps its action.
  if (it == FItems.end()) return;
  FItems.erase(it);
  Item->FParent = nullptr;
  if (FContainer && Item->FAction) FContainer->removeAction(Item->FAction);
}

void TMenuItem::Click() {
  if (FOnClick) FOnClick(this);
}

// Places an item read from form data under a TMenu's root item or under another item; any other
// parent is an error.
void TMenuItem::SetParentComponent(TComponent* AParent) {
  if (auto* menu = dynamic_cast<TMenu*>(AParent))
    menu->Items()->Add(this);
  else if (auto* item = dynamic_cast<TMenuItem*>(AParent))
    item->Add(this);
  else
    throw EFormDataError("a TMenuItem cannot be placed inside a " + AParent->ClassName());
}

std::vector<TComponent*> TMenuItem::ChildComponents(const TComponent* Root) const {
  std::vector<TComponent*> r;
  for (TMenuItem* i : FItems)
    if (i->Owner() == Root) r.push_back(i);
  return r;
}

QAction* TMenuItem::Action() {
  if (!FAction) {
    FAction = new QAction();
    // Qt flips a checkable action before it emits triggered, so the stored state is restored
    // before OnClick runs.
    QObject::connect(FAction, &QAction::triggered, FAction, [this] {
      qt::Guard([this] {
        // The library does not toggle check marks by itself; handlers decide.
        FAction->setChecked(FChecked);
        Click();
      });
    });
    SyncAction();
    if (!FItems.empty()) EnsureSubMenu();
  }
  return FAction;
}

void TMenuItem::SyncAction() {
  if (!FAction) return;
  FAction->setText(qt::ToQ(FCaption));
  // Only a checked item is checkable, so an unchecked one shows no check mark at all.
  FAction->setCheckable(FChecked);
  FAction->setChecked(FChecked);
  FAction->setEnabled(FEnabled);
  FAction->setVisible(FVisible);
}

void TMenuItem::EnsureSubMenu() {
  // A TMenu's root item never gets a submenu; its container comes from AttachContainer.
  if (FSubMenu || FMenu) return;
  FSubMenu = new QMenu();
  FAction->setMenu(FSubMenu);
  FContainer = FSubMenu;
  for (int i = 0; i < Count(); ++i) FSubMenu->addAction(FItems[static_cast<std::size_t>(i)]->Action());
}

void TMenuItem::InsertAction(int Index) {
  if (!FContainer) {
    EnsureSubMenu();  // creates the container and adds every item, this one included
    return;
  }
  // The new action goes before the next item's action, which is made if needed; a null before
  // appends it.
  QAction* before = Index + 1 < Count() ? FItems[static_cast<std::size_t>(Index) + 1]->Action() : nullptr;
  FContainer->insertAction(before, FItems[static_cast<std::size_t>(Index)]->Action());
}

// Moves each child's action from the old container to the new one, making missing actions; a null
// Container only detaches them.
void TMenuItem::AttachContainer(QWidget* Container) {
  if (FContainer)
    for (TMenuItem* i : FItems)
      if (i->FAction) FContainer->removeAction(i->FAction);
  FContainer = Container;
  if (FContainer)
    for (TMenuItem* i : FItems) FContainer->addAction(i->Action());
}

TMenu::TMenu(TComponent* AOwner) : TComponent(AOwner), FItems(new TMenuItem(this)) {
  FItems->FMenu = this;
}

std::vector<TComponent*> TMenu::ChildComponents(const TComponent* Root) const {
  return FItems->ChildComponents(Root);
}

void TMainMenu::AttachToMenuBar(QWidget* MenuBar) { Items()->AttachContainer(MenuBar); }

// ---- Published properties ---------------------------------------------------------------

VCL_REGISTER_CLASS(TMainMenu, TComponent, {});

VCL_REGISTER_CLASS(TMenuItem, TComponent, {
    StrProp<TMenuItem>("Caption", &TMenuItem::Caption, &TMenuItem::SetCaption, std::string()),
    BoolProp<TMenuItem>("Checked", &TMenuItem::Checked, &TMenuItem::SetChecked, false),
    BoolProp<TMenuItem>("Enabled", &TMenuItem::Enabled, &TMenuItem::SetEnabled, true),
    BoolProp<TMenuItem>("Visible", &TMenuItem::Visible, &TMenuItem::SetVisible, true),
    EventProp<TMenuItem>("OnClick", &TMenuItem::OnClick, &TMenuItem::SetOnClick),
});

}  // namespace vcl
