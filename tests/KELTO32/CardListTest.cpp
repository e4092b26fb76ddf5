// The administrator's list of the card's bases: what it says, and when its words count.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "KELTO32/CardList.h"

using kelto32::TCardList;

namespace {

// gtest finds this PrintTo by argument lookup and prints a failing case by its Name instead of as
// raw bytes.
struct ListCase {
  const char* Name;
  const char* Text;
  std::vector<unsigned> Bases;
  const char* Error;  // a part of the error, or "" when the list is usable
};

void PrintTo(const ListCase& C, std::ostream* Os) { *Os << C.Name; }

class CardListText : public ::testing::TestWithParam<ListCase> {};

// Bases must match exactly, so the cases fix both order and duplicates: the result is ascending
// with each base once. An expected error is matched as a substring, and the whole error is printed
// when that substring is absent.
TEST_P(CardListText, GivesTheBasesOrWhyNone) {
  const TCardList list = kelto32::ParseCardList(GetParam().Text);
  EXPECT_EQ(list.Bases, GetParam().Bases);
  if (*GetParam().Error == '\0')
    EXPECT_EQ(list.Error, "");
  else
    EXPECT_NE(list.Error.find(GetParam().Error), std::string::npos) << list.Error;
}

// As the cases show, a 0x prefix, either letter case, # comments, blank lines, CR before LF and
// leading blanks are accepted, giving 0x2A0 before 0x3F8. F8 is below the accepted range and 400
// above it, 304 is not a multiple of 8, and every rejected list yields no bases at all.
INSTANTIATE_TEST_SUITE_P(
    Kelto32, CardListText,
    ::testing::Values(
        ListCase{"OneBase", "300\n", {0x300}, ""},
        ListCase{"PrefixCaseCommentsAndBlanks", "# cards in this PC\n\n0x3f8  # the old one\r\n  2A0\n", {0x2A0, 0x3F8}, ""},
        ListCase{"SortedAndEachOnce", "300\n100\n300\n", {0x100, 0x300}, ""},
        ListCase{"NoNewlineAtTheEnd", "100", {0x100}, ""},
        ListCase{"Empty", "", {}, "lists no base"},
        ListCase{"OnlyComments", "# 300\n", {}, "lists no base"},
        // One bad line makes the whole list unusable, naming the line.
        ListCase{"NotAMultipleOf8", "300\n304\n", {}, "line 2 '304' is not a card base"},
        ListCase{"BelowTheRange", "F8\n", {}, "line 1 'F8'"},
        ListCase{"AboveTheRange", "400\n", {}, "line 1 '400'"},
        ListCase{"NotHexadecimal", "300h\n", {}, "line 1 '300h'"},
        ListCase{"TwoOnALine", "300 308\n", {}, "line 1 '300 308'"},
        ListCase{"BarePrefix", "0x\n", {}, "line 1 '0x'"},
        ListCase{"Signed", "-300\n", {}, "line 1 '-300'"},
        ListCase{"Overflow", "1000000300\n", {}, "line 1"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// rt16-4k allow and allow --remove edit the list: what the administrator wrote stays.
struct EditCase {
  // Add chooses WithBase, otherwise WithoutBase; Result is the whole text expected back.
  const char* Name;
  const char* Text;
  bool Add;
  unsigned Base;
  const char* Result;
};

void PrintTo(const EditCase& C, std::ostream* Os) { *Os << C.Name; }

class CardListEdit : public ::testing::TestWithParam<EditCase> {};

// Comparing the whole text checks that comments, line order and a missing final newline survive.
// Adding a base already present in another spelling (0x300 for 300) returns the text unchanged.
// Removing drops every line with that base, its comment too, but not a comment line that only
// mentions the number.
TEST_P(CardListEdit, ChangesOnlyTheBasesLines) {
  const EditCase& c = GetParam();
  EXPECT_EQ(c.Add ? kelto32::WithBase(c.Text, c.Base) : kelto32::WithoutBase(c.Text, c.Base), c.Result);
}

INSTANTIATE_TEST_SUITE_P(
    Kelto32, CardListEdit,
    ::testing::Values(
        EditCase{"AddToNothing", "", true, 0x300, "300\n"},
        EditCase{"AddKeepsCommentsAndOrder", "# lab PC\n3f8 # old card\n", true, 0x300, "# lab PC\n3f8 # old card\n300\n"},
        EditCase{"AddAfterALastLineWithoutNewline", "3F8", true, 0x300, "3F8\n300\n"},
        EditCase{"AddWhatIsThereInAnotherSpelling", "0x300 # bench\n", true, 0x300, "0x300 # bench\n"},
        EditCase{"RemoveEverySpelling", "# lab\n300\n3F8\n0x300 # again\n", false, 0x300, "# lab\n3F8\n"},
        EditCase{"RemoveKeepsAMissingLastNewline", "300\n3F8", false, 0x300, "3F8"},
        EditCase{"RemoveTheLastBaseKeepsComments", "# lab\n300\n", false, 0x300, "# lab\n"},
        EditCase{"RemoveWhatIsNotThere", "3F8\n", false, 0x300, "3F8\n"},
        EditCase{"RemoveOnlyThatBaseNotACommentNamingIt", "# 300 was here\n300\n", false, 0x300, "# 300 was here\n"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// The list counts only when the result is empty. Modes are octal st_mode values: 0100644 and
// 0100600 are regular files that only the owner may write. The group write bit (0664) or the
// others' write bit (0646) is refused, and so is owner uid 1000.
TEST(CardListFile, CountsOnlyWhenRootOwnsItAndAloneMayWriteIt) {
  EXPECT_EQ(kelto32::CardListDistrust(true, 0, 0100644), "");
  EXPECT_EQ(kelto32::CardListDistrust(true, 0, 0100600), "");
  EXPECT_EQ(kelto32::CardListDistrust(false, 0, 0010644), "not a regular file");
  EXPECT_EQ(kelto32::CardListDistrust(true, 1000, 0100644), "not owned by root");
  EXPECT_EQ(kelto32::CardListDistrust(true, 0, 0100664), "writable by users other than root");
  EXPECT_EQ(kelto32::CardListDistrust(true, 0, 0100646), "writable by users other than root");
}

// The real file, as the helper opens it. Only root can make a file root owns.
class CardListOnDisk : public ::testing::Test {
 protected:
  // chmod after writing gives a known mode whatever the umask is. Root is needed because the test
  // later chowns the file away from root and back.
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to make a file owned by root";
    std::ofstream(FPath) << "300\n";
    chmod(FPath.c_str(), 0644);
  }
  void TearDown() override {
    unlink(FPath.c_str());
    unlink(FLink.c_str());
  }
  std::string Error() { return kelto32::ReadCardList(FPath).Error; }
  std::string FPath = testing::TempDir() + "cards-" + std::to_string(getpid()) + ".conf";
  std::string FLink = FPath + ".link";
};

// The steps share one file and each undoes its change (mode back to 0644, owner back to root), so
// every later refusal has a single cause.
TEST_F(CardListOnDisk, EachRefusalNamesTheFileTheReasonAndTheRemedy) {
  EXPECT_EQ(kelto32::ReadCardList(FPath).Bases, std::vector<unsigned>{0x300});
  EXPECT_EQ(Error(), "");

  chmod(FPath.c_str(), 0664);
  // Only this refusal is compared in full: path, reason and the sudo command that makes a proper
  // file. The others check just the reason.
  EXPECT_EQ(Error(), "no base is allowed for the card: " + FPath +
                         ": writable by users other than root; an administrator allows a base with 'sudo "
                         "rt16-4k allow BASE' (which keeps it as a line of " + FPath +
                         ", a file owned by root that only root may write)");
  chmod(FPath.c_str(), 0644);
  ASSERT_EQ(chown(FPath.c_str(), 1000, 1000), 0);
  EXPECT_NE(Error().find(": not owned by root;"), std::string::npos);
  ASSERT_EQ(chown(FPath.c_str(), 0, 0), 0);

  ASSERT_EQ(symlink(FPath.c_str(), FLink.c_str()), 0);
  EXPECT_NE(kelto32::ReadCardList(FLink).Error.find(": a symbolic link;"), std::string::npos);

  // Truncating an existing file keeps its owner and mode, so the bad second line is the only
  // fault.
  std::ofstream(FPath) << "300\nthree hundred\n";
  EXPECT_NE(Error().find(": line 2 'three hundred' is not a card base"), std::string::npos);
  unlink(FPath.c_str());
  EXPECT_NE(Error().find(FPath + ": no such file;"), std::string::npos);
  ASSERT_EQ(mkfifo(FPath.c_str(), 0644), 0);  // would block a reader that waits for a writer
  EXPECT_NE(Error().find(": not a regular file;"), std::string::npos);
}

}  // namespace
