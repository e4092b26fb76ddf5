// The calibration record's one writer: a step without an as-found window says so, a partial
// record says why, and the record and its report are written both or neither.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "card/AtomicFile.h"
#include "card/CalibrationRecord.h"

namespace {

// std::map puts the codes in ascending order; the final 2 makes the verdict name RP2, as the
// report text expected below shows.
card::TWindowStats Stats(int LowerCode, std::map<int, int> Codes) {
  std::deque<card::TConversion> window;
  for (const auto& [code, n] : Codes)
    for (int i = 0; i < n; ++i) window.push_back({true, code});
  return card::Analyse(window, LowerCode, 2);
}

// Returns the whole file as text, or an empty string when it cannot be opened.
std::string Read(const std::filesystem::path& Path) {
  std::ifstream in(Path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct RecordWriter : ::testing::Test {
  // The process id keeps the folders of test runs that happen at the same time apart; the
  // destructor removes the folder.
  std::filesystem::path Folder =
      std::filesystem::temp_directory_path() / ("record-writer-" + std::to_string(getpid()));
  card::TRecordHeader Header;
  std::vector<card::TStepRecord> Steps;
  RecordWriter() {
    std::filesystem::create_directories(Folder);
    Header.Date = "2026-12-13T07:00:00+0000";
    Header.Base = 0x200;
    Header.Backend = "sim";
    Header.Program = "Settings 9.9";
    Header.Version = "9.9";
    // The second field is the as-found window: step 4 has 50 conversions stuck at code 0, and step
    // 5 has none, with only a window near the top of the range.
    Steps = {{4, Stats(0, {{0, 50}}), Stats(0, {{0, 25}, {1, 25}})},
             {5, std::nullopt, Stats(4094, {{4094, 20}, {4095, 30}})}};
  }
  ~RecordWriter() override { std::filesystem::remove_all(Folder); }
};

TEST_F(RecordWriter, AStepWithoutAnAsFoundWindowSaysSoInTheRecordAndTheReport) {
  const std::string json = card::RecordJson(Header, Steps);
  EXPECT_NE(json.find("\"step\": 4, \"title\": \"Analog Converter Negative Full Scale Adjust - RP2\""), std::string::npos)
      << json;
  EXPECT_NE(json.find("\"as_found\": {\"samples\": 50"), std::string::npos) << json;
  EXPECT_NE(json.find("\"step\": 5,"), std::string::npos);
  EXPECT_NE(json.find("\"as_found\": null"), std::string::npos) << json;
  EXPECT_NE(json.find("\"complete\": true"), std::string::npos);
  const std::string report = card::RecordReport(Header, Steps);
  EXPECT_NE(report.find("Program:  Settings 9.9"), std::string::npos) << report;
  // Step 4's as-found window of 50 at code 0 gives the bottom-of-range verdict with the pot name.
  EXPECT_NE(report.find("  as found: at the bottom of the range, at least 0.5 LSB low: raise the reading with RP2"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("  as found: none kept"), std::string::npos) << report;
  EXPECT_EQ(report.find("PARTIAL"), std::string::npos);
}

TEST_F(RecordWriter, APartialRecordSaysWhy) {
  // A non-empty EndedEarly marks the record incomplete, and the report quotes the reason after
  // PARTIAL RECORD.
  Header.EndedEarly = "no Finish in step 6";
  EXPECT_NE(card::RecordJson(Header, Steps).find("\"complete\": false"), std::string::npos);
  EXPECT_NE(card::RecordReport(Header, Steps).find("PARTIAL RECORD: no Finish in step 6;"), std::string::npos);
}

TEST_F(RecordWriter, WritesBothOrNeitherAndReplacesOnlyWhenAllowed) {
  const std::filesystem::path record = Folder / "cal.json", report = Folder / "cal.txt";
  { std::ofstream(report) << "an older report\n"; }
  // With replacing not allowed, the existing report makes WriteRecord throw EFileError.
  EXPECT_THROW(card::WriteRecord(record.string(), Header, Steps, false), card::EFileError);
  EXPECT_FALSE(std::filesystem::exists(record));  // not left without its report
  EXPECT_EQ(Read(report), "an older report\n");
  // With replacing allowed, both files are overwritten with exactly what RecordJson and
  // RecordReport return.
  card::WriteRecord(record.string(), Header, Steps, true);
  EXPECT_EQ(Read(record), card::RecordJson(Header, Steps));
  EXPECT_EQ(Read(report), card::RecordReport(Header, Steps));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder), {}), 2);  // no temporary left
}

}  // namespace
