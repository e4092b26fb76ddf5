/*
 * Implements the component library's core: identifier checks, string lists whose change events can
 * be batched, and the owner tree of components. Destruction runs in this order: operator delete
 * marks the component via SetDestroying, which expires its life token and notifies linked
 * components. The destructors then run, and TComponent's own destructor deletes owned components
 * last first before leaving its owner's list. TRef and events watch the life token, so they go
 * silent at the first of these steps. Exceptions from handlers end at one replaceable global
 * handler.
 */
#include "vcl/Classes.h"

#include <algorithm>
#include <cstdio>

#include "vcl/FormData.h"
#include "vcl/SysUtils.h"

namespace vcl {

bool TObject::ClassNameIs(const std::string& Name) const { return SameText(ClassName(), Name); }

// Only ASCII letters and underscore may start a name; digits may follow. "CH0" passes, while "0CH"
// and "" fail.
bool IsValidIdent(const std::string& S) {
  auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  if (S.empty() || !letter(S[0])) return false;
  return std::all_of(S.begin() + 1, S.end(),
                     [&](char c) { return letter(c) || (c >= '0' && c <= '9'); });
}

// ---- TStrings ---------------------------------------------------------------------------

int TStrings::Add(const std::string& S) {
  // Add goes through the subclass's Insert at Count, so range checks and Changed behave as for any
  // insertion.
  int index = Count();
  Insert(index, S);
  return index;
}

void TStrings::Assign(const TStrings& Source) { SetStrings(Source.ToVector()); }

void TStrings::SetStrings(const std::vector<std::string>& Lines) {
  // The update bracket makes Clear and all the Adds fire OnChange once. An empty list set to no
  // lines fires nothing.
  BeginUpdate();
  Clear();
  for (const auto& line : Lines) Add(line);
  EndUpdate();
}

std::vector<std::string> TStrings::ToVector() const {
  std::vector<std::string> r;
  for (int i = 0; i < Count(); ++i) r.push_back(Get(i));
  return r;
}

int TStrings::IndexOf(const std::string& S) const {
  for (int i = 0; i < Count(); ++i)
    if (Get(i) == S) return i;
  return -1;
}

std::string TStrings::Text() const {
  std::string r;
  // Example: {"a", "b"} gives "a\r\nb\r\n"; an empty list gives "".
  for (int i = 0; i < Count(); ++i) r += Get(i) + "\r\n";
  return r;
}

void TStrings::SetText(const std::string& Value) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < Value.size(); ++i) {
    char c = Value[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      // "\r\n" counts as one break, so "a\r\n\r\nb" gives "a", "", "b".
      if (c == '\r' && i + 1 < Value.size() && Value[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  // A final break adds no empty line, so SetText(Text()) gives back the same lines.
  if (!line.empty()) lines.push_back(line);
  SetStrings(lines);
}

void TStrings::BeginUpdate() { ++FUpdateCount; }

void TStrings::EndUpdate() {
  // An unmatched EndUpdate leaves the count at 0. OnChange fires only at the outermost EndUpdate,
  // and only if something changed.
  if (FUpdateCount > 0 && --FUpdateCount == 0 && FChangedWhileUpdating) {
    FChangedWhileUpdating = false;
    if (FOnChange) FOnChange(this);
  }
}

void TStrings::Changed() {
  if (FUpdateCount > 0)
    FChangedWhileUpdating = true;
  else if (FOnChange)
    FOnChange(this);
}

// ---- TStringList ------------------------------------------------------------------------

void TStringList::CheckIndex(int Index, int Limit) const {
  // Callers pass Count()-1 for reading and writing but Count() for Insert, so inserting at the end
  // is allowed. On an empty list, Get(0) throws.
  if (Index < 0 || Index > Limit)
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
}

std::string TStringList::Get(int Index) const {
  CheckIndex(Index, Count() - 1);
  return FItems[static_cast<std::size_t>(Index)];
}

void TStringList::Put(int Index, const std::string& S) {
  CheckIndex(Index, Count() - 1);
  FItems[static_cast<std::size_t>(Index)] = S;
  Changed();
}

void TStringList::Insert(int Index, const std::string& S) {
  CheckIndex(Index, Count());
  FItems.insert(FItems.begin() + Index, S);
  Changed();
}

void TStringList::Delete(int Index) {
  CheckIndex(Index, Count() - 1);
  FItems.erase(FItems.begin() + Index);
  Changed();
}

void TStringList::Clear() {
  // Clearing an empty list reports no change.
  if (FItems.empty()) return;
  FItems.clear();
  Changed();
}

// ---- TComponent -------------------------------------------------------------------------

TComponent::TComponent(TComponent* AOwner) {
  if (AOwner) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
  // For a heap component, operator delete has already marked it and this call does nothing. A
  // component not on the heap is marked here first.
  SetDestroying();
  DestroyComponents();
  if (FOwner) FOwner->RemoveComponent(this);
}

void TComponent::operator delete(TComponent* C, std::destroying_delete_t) {
  // The most derived address must be taken before any destructor runs, because afterwards the
  // dynamic type is gone.
  void* whole = dynamic_cast<void*>(C);  // the most derived object, as new allocated it
  C->SetDestroying();
  C->~TComponent();  // virtual: the most derived destructor first
  ::operator delete(whole);
}

void TComponent::SetDestroying() {
  if (FComponentState.Contains(csDestroying)) return;
  FComponentState.Include(csDestroying);
  // Dropping the only shared owner expires every weak token that TRef and the events hold.
  FLife.reset();
  // A handler may link or unlink others; each linked component is told once.
  while (!FFreeNotifies.empty()) {
    TComponent* other = FFreeNotifies.back();
    FFreeNotifies.pop_back();
    other->Unlink(this);
    other->Notification(this, opRemove);
  }
}

std::weak_ptr<const void> TComponent::LifeToken() const {
  if (FComponentState.Contains(csDestroying)) return {};
  // The token is created on first request. Once destroying, an empty weak_ptr is returned, which
  // reads as expired.
  if (!FLife) FLife = std::make_shared<const int>(0);
  return FLife;
}

void TComponent::FreeNotification(TComponent* AComponent) {
  if (!AComponent || AComponent == this) return;
  // Links are kept in both lists, and a repeated link is ignored.
  if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end()) {
    FFreeNotifies.push_back(AComponent);
    AComponent->FFreeNotifies.push_back(this);
  }
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
  if (!AComponent) return;
  Unlink(AComponent);
  AComponent->Unlink(this);
}

void TComponent::Unlink(TComponent* C) {
  FFreeNotifies.erase(std::remove(FFreeNotifies.begin(), FFreeNotifies.end(), C), FFreeNotifies.end());
}

void TComponent::DestroyComponents() {
  // Each destroyed component unlinks itself, so the list shrinks as we go; components that
  // destroy others on their way out are handled as well.
  while (!FComponents.empty()) {
    // Removing the child first clears its FOwner, so its destructor does not search this list
    // again.
    TComponent* last = FComponents.back();
    RemoveComponent(last);
    delete last;
  }
}

void TComponent::InsertComponent(TComponent* C) {
  FComponents.push_back(C);
  C->FOwner = this;
}

void TComponent::RemoveComponent(TComponent* C) {
  auto it = std::find(FComponents.begin(), FComponents.end(), C);
  if (it != FComponents.end()) FComponents.erase(it);
  C->FOwner = nullptr;
}

TComponent* TComponent::Components(int Index) const {
  if (Index < 0 || Index >= ComponentCount())
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return FComponents[static_cast<std::size_t>(Index)];
}

TComponent* TComponent::FindComponent(const std::string& AName) const {
  // An empty name never matches, so unnamed components cannot be found.
  if (AName.empty()) return nullptr;
  for (TComponent* c : FComponents)
    if (SameText(c->FName, AName)) return c;
  return nullptr;
}

void TComponent::SetName(const std::string& Value) {
  // Changing only the case ("ch0" to "CH0") finds this component itself, which is allowed.
  if (Value == FName) return;
  if (!Value.empty() && !IsValidIdent(Value))
    throw EComponentError("'" + Value + "' is not a valid component name");
  if (FOwner && !Value.empty()) {
    TComponent* other = FOwner->FindComponent(Value);
    if (other && other != this)
      throw EComponentError("A component named " + Value + " already exists");
  }
  FName = Value;
}

std::string TComponent::UniqueName(const std::string& Stem) const {
  // Example: if Settings1 and Settings2 exist, the result is Settings3. The loop ends because only
  // finitely many components are owned.
  for (int n = 1;; ++n) {
    std::string candidate = Stem + std::to_string(n);
    if (!FindComponent(candidate)) return candidate;
  }
}

void TComponent::SetLoading(bool Value) {
  if (Value)
    FComponentState.Include(csLoading);
  else
    FComponentState.Exclude(csLoading);
}

void TComponent::Loaded() { SetLoading(false); }

void TComponent::SetParentComponent(TComponent* Parent) {
  // A plain component nests only directly in its owner (a menu or a supporter in a form).
  if (Parent == FOwner) return;
  throw EFormDataError("a " + ClassName() + " cannot be placed inside a " + Parent->ClassName());
}

namespace {
std::function<void(const std::exception&)>& ExceptionHandler() {
  // A function-local static exists before its first use, whatever the order of static
  // initialisation.
  static std::function<void(const std::exception&)> handler;
  return handler;
}
}  // namespace

void HandleException(const std::exception& E) {
  // Before a handler is installed, or after an empty one is set, the message goes to stderr.
  if (ExceptionHandler())
    ExceptionHandler()(E);
  else
    std::fprintf(stderr, "%s\n", E.what());
}

void SetExceptionHandler(std::function<void(const std::exception&)> Handler) {
  ExceptionHandler() = std::move(Handler);
}

// ---- Published properties ---------------------------------------------------------------

// The root of the hierarchy: no parent.
VCL_REGISTER_CLASS(TComponent, , {IntProp<TComponent>("Tag", &TComponent::Tag, &TComponent::SetTag, 0)},
                   false);

}  // namespace vcl
