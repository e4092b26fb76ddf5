// The coach's evidence: histograms in, verdict out; and the record's files written whole.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "CliFixture.h"
#include "card/AtomicFile.h"
#include "cli/CoachScreen.h"
#include "cli/CoachSession.h"

namespace {

TEST(CoachScreen, ShowsTheEvidenceAndTheVerdict) {
  // Two of the four codes are 1, so the share of code 1 comes out as 50 %.
  std::deque<card::TConversion> window{{true, 0}, {true, 1}, {true, 1}, {true, 0}};
  const cli::TWindowStats s = cli::Analyse(window, 0);
  // The screen must show the window of 4 against the 50 given last, as "the last 4 of 50".
  const std::string screen = cli::CoachScreen(4, card::CalibrationStep(4), s, -4.9976, true, 50);
  for (const char* part : {"step 4: Analog Converter Negative Full Scale Adjust - RP2", "Apply -4.9988 V",
                           "Codes over the last 4 of 50", "Share of code 1:", "50 %", ">>> IN BAND <<<",
                           "+ - turn RP2"})
    EXPECT_NE(screen.find(part), std::string::npos) << part << "\n" << screen;
  EXPECT_EQ(screen.find('`'), std::string::npos);  // the wizard's marks are taken out
}

TEST(CoachScreen, BigDigitsAreFiveRowsOfEqualGlyphs) {
  const std::string big = cli::BigText("-4.9");
  // Five newlines, one for each glyph row.
  EXPECT_EQ(std::count(big.begin(), big.end(), '\n'), 5);
  // Each block character takes 3 bytes in UTF-8, so the first 18 bytes are six blocks, which makes
  // three cells of two blocks each.
  EXPECT_EQ(cli::BigText("8").substr(0, 6 * 3), "██████");  // the top bar of an 8: three cells
}

struct RecordFiles : ::testing::Test {
  // The name includes the process id and the test name, so parallel runs and tests do not share a
  // folder.
  std::filesystem::path Folder = std::filesystem::temp_directory_path() /
                                 ("rt16-record-" + std::to_string(getpid()) + "-" +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
  RecordFiles() { std::filesystem::create_directories(Folder); }
  // It removes the folder and everything in it, including files left by a failing test.
  ~RecordFiles() override { std::filesystem::remove_all(Folder); }
  std::string Read(const std::filesystem::path& P) {
    std::ifstream in(P);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Counts every entry in the folder, including any temporary file left behind.
  int FilesIn() { return static_cast<int>(std::distance(std::filesystem::directory_iterator(Folder), {})); }
};

TEST_F(RecordFiles, ANewFileIsWrittenWholeAndAnOldOneOnlyReplacedWhenAllowed) {
  const std::string path = (Folder / "cal.json").string();
  // The last argument allows replacing an existing file. With false the first write works because
  // nothing is there yet.
  card::WriteFileAtomically(path, "first\n", false);
  EXPECT_EQ(Read(path), "first\n");
  // A second write without permission to replace must throw and leave the old content as it was.
  EXPECT_THROW(card::WriteFileAtomically(path, "second\n", false), card::EFileError);
  EXPECT_EQ(Read(path), "first\n");
  card::WriteFileAtomically(path, "third\n", true);
  EXPECT_EQ(Read(path), "third\n");
  EXPECT_EQ(FilesIn(), 1);  // no temporary file left behind
}

// record judges its files before it measures anything.
TEST_F(RecordFiles, AFolderThatCannotTakeTheFileIsNamedBeforeAnyWork) {
  // An empty answer means the folder can take the file.
  EXPECT_EQ(card::CannotWriteBeside((Folder / "cal.json").string()), "");
  EXPECT_NE(card::CannotWriteBeside((Folder / "missing" / "cal.json").string()).find("missing cannot be reached"),
            std::string::npos);
  std::ofstream((Folder / "plain").string()) << "x";
  EXPECT_NE(card::CannotWriteBeside((Folder / "plain" / "cal.json").string()).find("plain is not a folder"),
            std::string::npos);
  // Root ignores the permission bits, so this part is checked only for other users.
  if (geteuid() != 0) {  // root may write anywhere
    std::filesystem::permissions(Folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    EXPECT_NE(card::CannotWriteBeside((Folder / "cal.json").string()).find("is not writable"), std::string::npos);
    // Write access is restored so the destructor's remove_all can delete the folder.
    std::filesystem::permissions(Folder, std::filesystem::perms::owner_all);
  }
}

// The output path is judged before anything else, so no port is opened and nothing is printed on
// standard output.
TEST_F(CliFixture, RecordIntoAMissingFolderFailsBeforeTheFirstStep) {
  EXPECT_EQ(Run({"record", "--out", "/nonexistent/x.json"}), cli::kNoCard);
  EXPECT_EQ(Out.str(), "");
  EXPECT_NE(Err.str().find("rt16-4k record: cannot write /nonexistent/x.json: the folder /nonexistent cannot be "
                           "reached"),
            std::string::npos)
      << Err.str();
  EXPECT_FALSE(EnvironmentAsked);  // no port was opened
}

// The error text has to name the full path, and no temporary file may be left in the folder.
TEST_F(RecordFiles, AFolderThatIsNotThereIsAnErrorNamingTheFile) {
  const std::string path = (Folder / "missing" / "cal.json").string();
  try {
    card::WriteFileAtomically(path, "x", true);
    FAIL() << "no error";
  } catch (const card::EFileError& E) {
    EXPECT_NE(std::string(E.what()).find("cannot write " + path), std::string::npos) << E.what();
  }
  EXPECT_EQ(FilesIn(), 0);
}

// A ".json" ending is swapped for ".txt". Any other name, including a bare ".json", gets ".txt"
// appended.
TEST(RecordPaths, TheReportSitsBesideTheRecord) {
  EXPECT_EQ(cli::ReportPath("cal.json"), "cal.txt");
  EXPECT_EQ(cli::ReportPath("/tmp/2026-12-12.rec"), "/tmp/2026-12-12.rec.txt");
  EXPECT_EQ(cli::ReportPath(".json"), ".json.txt");
}

}  // namespace
