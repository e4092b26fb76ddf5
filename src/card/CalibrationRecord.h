// The calibration record: for each converter step the coach's window as found (before the
// pot was turned) and as left, kept as a JSON record and a printable text report beside it.
// rt16-4k record and the program's wizard write it through this one writer, so a record
// reads the same whichever made it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "card/CalibrationSteps.h"
#include "card/CoachStatistics.h"
#include "card/Json.h"

namespace card {

struct TStepRecord {
  int Step = 0;
  std::optional<TWindowStats> AsFound;  // none: no as-found window was kept in the step
  TWindowStats AsLeft;
};

struct TRecordHeader {
  std::string Date;     // LocalTime()
  unsigned Base = 0;
  std::string Backend;  // the port backend's name
  std::string Program;  // "rt16-4k 1.2.0", "Settings 1.2.0"
  std::string Version;
  int Window = kCoachWindow;
  std::optional<std::string> EndedEarly;  // a partial record: why the session ended
};

// A step's text without the wizard's marks (`RP2` becomes RP2).
std::string PlainText(const char* Text);
// Adds the statistics to a JSON object: samples, failed, histogram, upper_share, mean_lsb
// (null at the end of the range, with at_least_lsb), sigma_lsb, verdict, verdict_text.
TJson& AddStats(TJson& Object, const TWindowStats& Stats);
// A step as JSON: step, title, pot, and for a converter step the calibrator's volts and the
// target codes.
TJson StepJson(int Step, const TCalibrationStep& S);
// A window's statistics in one line: the verdict, then codes, share, mean and deviation.
std::string StatsText(const TWindowStats& S);
// Now, as 2026-12-13T04:40:00+0000.
std::string LocalTime();
// The text report's file beside the JSON record: .json becomes .txt, anything else gains .txt.
std::string ReportPath(const std::string& RecordPath);

std::string RecordJson(const TRecordHeader& Header, const std::vector<TStepRecord>& Steps);
std::string RecordReport(const TRecordHeader& Header, const std::vector<TStepRecord>& Steps);

// Writes the JSON record to Path and the report to ReportPath(Path), each whole or not at all
// (WriteFileAtomically); without Overwrite an existing file is refused with EFileError.
void WriteRecord(const std::string& Path, const TRecordHeader& Header, const std::vector<TStepRecord>& Steps,
                 bool Overwrite);

}  // namespace card
