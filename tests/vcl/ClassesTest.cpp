/*
 * Tests for component ownership, naming, string lists, text conversion and lifetime tracking in
 * the vcl library. Each test builds components or lists directly, acts on them and checks the
 * results. Ownership tests count destructor runs through a shared counter. Lifetime tests destroy
 * components and then check that references, bound events and free notifications no longer reach
 * them. StrToInt is driven by a parameter table whose invalid rows must raise EConvertError with
 * an exact message.
 */
#include <gtest/gtest.h>

#include "vcl/Classes.h"
#include "vcl/SysUtils.h"

using namespace vcl;

namespace {

// Counts its own destruction so ownership can be observed.
class TCounted : public TComponent {
 public:
  // Destroyed must outlive the component; the destructor increments it, so a test reads how many
  // instances have died.
  TCounted(TComponent* Owner, int* Destroyed) : TComponent(Owner), FDestroyed(Destroyed) {}
  ~TCounted() override { ++*FDestroyed; }

 private:
  int* FDestroyed;
};

}  // namespace

// Trace: a and the unnamed third component are owned by owner, so its count is 2, and b is owned
// by a. Deleting a destroys a and b (2) and drops owner's count to 1; deleting owner then destroys
// the third (3).
TEST(Component, OwnerFreesOwnedComponentsAndTheyLeaveTheOwnerWhenFreedFirst) {
  int destroyed = 0;
  auto* owner = new TComponent(nullptr);
  auto* a = new TCounted(owner, &destroyed);
  auto* b = new TCounted(a, &destroyed);  // owned by a, freed with it
  // Only the owner keeps this pointer, so only the owner's deletion frees it.
  new TCounted(owner, &destroyed);
  EXPECT_EQ(owner->ComponentCount(), 2);
  EXPECT_EQ(b->Owner(), a);

  delete a;  // frees b too, and leaves the owner's list
  EXPECT_EQ(destroyed, 2);
  EXPECT_EQ(owner->ComponentCount(), 1);
  delete owner;
  EXPECT_EQ(destroyed, 3);
}

// A duplicate that differs only in case, a leading digit and an inner space are all rejected, and
// a rejected name leaves the previous name (here empty) in place.
TEST(Component, NamesAreUniqueWithinTheOwnerWithoutRegardToCase) {
  TComponent owner(nullptr);
  auto* a = new TComponent(&owner);
  a->SetName("BaseEdit");
  EXPECT_EQ(owner.FindComponent("baseedit"), a);
  EXPECT_EQ(owner.FindComponent("Missing"), nullptr);
  // An empty name finds nothing.
  EXPECT_EQ(owner.FindComponent(""), nullptr);

  auto* b = new TComponent(&owner);
  EXPECT_THROW(b->SetName("BASEEDIT"), EComponentError);
  EXPECT_THROW(b->SetName("1abc"), EComponentError);
  EXPECT_THROW(b->SetName("has space"), EComponentError);
  EXPECT_EQ(b->Name(), "");
  b->SetName("Other");
  EXPECT_EQ(b->Name(), "Other");
}

// UniqueName appends the smallest positive number not yet taken. With Settings1 and Settings3
// present, 2 is free. Names compare without case, so calibration1 blocks Calibration1, and the
// result keeps the casing of the base passed in.
TEST(Component, UniqueNameTakesTheSmallestFreeNumber) {
  TComponent owner(nullptr);
  // With no children the numbering starts at 1.
  EXPECT_EQ(owner.UniqueName("Settings"), "Settings1");
  (new TComponent(&owner))->SetName("Settings1");
  (new TComponent(&owner))->SetName("Settings3");
  EXPECT_EQ(owner.UniqueName("Settings"), "Settings2");
  (new TComponent(&owner))->SetName("calibration1");
  EXPECT_EQ(owner.UniqueName("Calibration"), "Calibration2");
}

// Insert at index 2 on a two-item list appends. After that, Get(3), Insert past the count and a
// negative Delete all raise EListError. SetStrings replaces every item but fires OnChange once,
// and IndexOf compares with case.
TEST(StringList, EditsRaiseListErrorOutsideTheListAndReportChangesOnce) {
  TStringList list{"a", "b"};
  int changes = 0;
  list.SetOnChange(TNotifyEvent([&](TObject*) { ++changes; }));
  list.Insert(2, "c");
  EXPECT_EQ(list.ToVector(), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(changes, 1);
  EXPECT_THROW(list.Get(3), EListError);
  EXPECT_THROW(list.Insert(5, "x"), EListError);
  EXPECT_THROW(list.Delete(-1), EListError);

  changes = 0;
  list.SetStrings({"x", "y", "z"});
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(list.IndexOf("y"), 1);
  EXPECT_EQ(list.IndexOf("Y"), -1);
}

// SetText splits on CRLF, LF or a lone CR. Text rejoins with CRLF after every line, the last
// included. A trailing break adds no empty item, but an empty line between two breaks does.
TEST(StringList, TextJoinsWithLineBreaksAndSplitsAnyBreak) {
  TStringList list;
  list.SetText("one\r\ntwo\nthree\rfour");
  EXPECT_EQ(list.ToVector(), (std::vector<std::string>{"one", "two", "three", "four"}));
  EXPECT_EQ(list.Text(), "one\r\ntwo\r\nthree\r\nfour\r\n");
  list.SetText("a\r\n\r\nb\r\n");
  EXPECT_EQ(list.ToVector(), (std::vector<std::string>{"a", "", "b"}));
}

// One row: the input, whether it should convert, and the value expected when it does.
struct StrToIntCase {
  const char* Text;
  bool Valid;
  std::int32_t Value;
};

// Lets gtest name a failing row by its text.
inline void PrintTo(const StrToIntCase& C, std::ostream* Os) { *Os << '"' << C.Text << '"'; }

class StrToIntTest : public ::testing::TestWithParam<StrToIntCase> {};

TEST_P(StrToIntTest, ConvertsOrRaisesTheConversionError) {
  const StrToIntCase& c = GetParam();
  if (c.Valid) {
    EXPECT_EQ(StrToInt(c.Text), c.Value);
  } else {
    // Only EConvertError is caught, so any other exception fails the test, and a missing exception
    // is reported through ADD_FAILURE.
    try {
      StrToInt(c.Text);
      ADD_FAILURE() << "no error for " << c.Text;
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), std::string("'") + c.Text + "' is not a valid integer value");
    }
  }
}

// A leading $ means hexadecimal. Up to eight significant digits are accepted, leading zeros not
// counted, and the result wraps into 32 bits. Decimal input accepts a leading blank and a sign,
// but rejects 2147483648 (one past the int32 maximum), empty text and trailing letters.
INSTANTIATE_TEST_SUITE_P(
    Texts, StrToIntTest,
    ::testing::Values(StrToIntCase{"$200", true, 0x200}, StrToIntCase{"$2a0", true, 0x2A0},
                      StrToIntCase{"$0000000000200", true, 0x200},  // leading zeros are not significant
                      StrToIntCase{"$FFFFFFFF", true, -1},          // 32-bit two's complement
                      StrToIntCase{"$123456789", false, 0},         // nine significant digits
                      StrToIntCase{"$", false, 0}, StrToIntCase{"$ 200", false, 0},
                      StrToIntCase{"$-200", false, 0}, StrToIntCase{"$0x200", false, 0},
                      StrToIntCase{"$2g0", false, 0}, StrToIntCase{"42", true, 42},
                      StrToIntCase{" -42", true, -42}, StrToIntCase{"2147483647", true, 2147483647},
                      StrToIntCase{"2147483648", false, 0}, StrToIntCase{"", false, 0},
                      StrToIntCase{"12a", false, 0}));

// Trim strips spaces and control characters from both ends but keeps inner blanks. SameText
// ignores case but needs equal length. IntToHex with a minimum of 1 still gives all three
// uppercase digits of 0x2A0.
TEST(SysUtils, TrimRemovesBlanksAndControlCharactersAtBothEnds) {
  EXPECT_EQ(Trim("  2a0\t\r\n"), "2a0");
  EXPECT_EQ(Trim("a b"), "a b");
  EXPECT_EQ(Trim("\x01\x1f"), "");
  EXPECT_EQ(UpperCase("2a0x"), "2A0X");
  EXPECT_TRUE(SameText("TBoardImage", "tboardimage"));
  EXPECT_FALSE(SameText("TBoardImage", "TBoardImage1"));
  EXPECT_EQ(IntToHex(0x2A0, 1), "2A0");
}

// ---- Lifetime: references, events and free notification --------------------------------

namespace {

class TTarget : public TComponent {
 public:
  using TComponent::TComponent;
  int Calls = 0;
  // Handle counts calls. Name2 returns a value, so an event with a non-void result can be checked.
  void Handle(TObject*) { ++Calls; }
  std::string Name2(TObject*, int N) { return "n" + std::to_string(N); }
};

// Records what free notification tells it.
class TWatcher : public TComponent {
 public:
  using TComponent::TComponent;
  std::vector<std::string> Removed;

 protected:
  // The component told about is half destroyed: only its TComponent part may be read.
  void Notification(TComponent* AComponent, TOperation Operation) override {
    // Only the removal is recorded, by name, since only the TComponent part is still readable.
    if (Operation == opRemove) Removed.push_back(AComponent->Name());
  }
};

}  // namespace

// A default TRef reads as null. A bound TRef turns null whether its target is deleted directly (a)
// or through its owner (b).
TEST(Lifetime, AReferenceReadsAsNoneOnceItsComponentIsDestroyedDirectlyOrByItsOwner) {
  auto* owner = new TComponent(nullptr);
  auto* a = new TTarget(owner);
  auto* b = new TTarget(owner);
  TRef<TTarget> ra = a, rb = b, none;
  EXPECT_EQ(ra.Get(), a);
  EXPECT_EQ(none.Get(), nullptr);
  delete a;
  EXPECT_EQ(ra.Get(), nullptr);
  EXPECT_EQ(rb.Get(), b);
  delete owner;
  EXPECT_EQ(rb.Get(), nullptr);
}

// Once the target dies, the event and a copy made earlier both test false and report null Data.
// Calling it does nothing, and an event with a result returns a default value (""). The method
// name survives.
TEST(Lifetime, AnEventOfADestroyedComponentIsNotSetAndCallsNothing) {
  auto* target = new TTarget(nullptr);
  TNotifyEvent click(target, &TTarget::Handle, "Handle");
  TEvent<std::string(TObject*, int)> text(target, &TTarget::Name2);
  TNotifyEvent copy = click;
  click(nullptr);
  EXPECT_EQ(target->Calls, 1);
  EXPECT_EQ(text(nullptr, 4), "n4");
  EXPECT_EQ(click.Data(), target);
  delete target;
  EXPECT_FALSE(click);
  EXPECT_FALSE(copy);
  EXPECT_EQ(click.Data(), nullptr);
  copy(nullptr);  // does nothing; under the sanitizers a call into freed memory would fail
  EXPECT_EQ(text(nullptr, 4), "");
  EXPECT_EQ(click.MethodName(), "Handle");
}

// Linking twice still yields one notification, and RemoveFreeNotification unlinks B, so only A is
// reported.
TEST(Lifetime, FreeNotificationTellsEachLinkedComponentOnceAndEndsWithEitherOfThem) {
  auto* watcher = new TWatcher(nullptr);
  auto* a = new TTarget(nullptr);
  auto* b = new TTarget(nullptr);
  a->SetName("A");
  b->SetName("B");
  a->FreeNotification(watcher);
  a->FreeNotification(watcher);  // linked once
  b->FreeNotification(watcher);
  b->RemoveFreeNotification(watcher);
  delete a;
  delete b;
  EXPECT_EQ(watcher->Removed, std::vector<std::string>{"A"});
  // A watcher destroyed first is not told about later deaths (it is gone).
  auto* c = new TTarget(nullptr);
  // Deleting the watcher first must unlink it from c, or deleting c would notify freed memory.
  c->FreeNotification(watcher);
  delete watcher;
  delete c;
}

