/*
 * Turns a calibration session into two texts: a JSON record (RecordJson) and a readable report
 * (RecordReport). Both are built from the header, the per-step records and each step's texts from
 * CalibrationStep. WriteRecord writes them as a pair: it refuses up front if either name is taken,
 * writes the record, then the report. If the report fails, it removes a record it has just
 * created.
 */
#include "card/CalibrationRecord.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include <unistd.h>

#include "card/AtomicFile.h"

namespace card {

namespace {

std::string Fixed(double Value, int Decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", Decimals, Value);
  return text;
}

// Upper-case hexadecimal without leading zeros: 0x200 gives "200".
std::string Hex(unsigned Value) {
  char text[16];
  std::snprintf(text, sizeof text, "%X", Value);
  return text;
}

}  // namespace

std::string PlainText(const char* Text) {
  std::string plain;
  // A null Text gives "".
  for (const char* p = Text ? Text : ""; *p; ++p)
    if (*p != '`') plain += *p;
  return plain;
}

TJson& AddStats(TJson& J, const TWindowStats& S) {
  TJson histogram = TJson::Object();
  // JSON object keys are text, so each code becomes its decimal string; the map hands them over in
  // ascending code order.
  for (const auto& [code, n] : S.Histogram) histogram.Set(std::to_string(code), n);
  J.Set("samples", S.Samples).Set("failed", S.Failed).Set("histogram", std::move(histogram));
  // At the end of the range the mean is only a bound: no mean, but how far at least.
  J.Set("upper_share", S.UpperShare).Set("mean_lsb", S.AtRangeEnd ? TJson() : TJson(S.MeanLsb));
  if (S.AtRangeEnd) J.Set("at_least_lsb", std::abs(S.MeanLsb));
  J.Set("sigma_lsb", S.SigmaLsb);
  J.Set("verdict", VerdictName(S.Verdict)).Set("verdict_text", VerdictText(S));
  return J;
}

TJson StepJson(int Step, const TCalibrationStep& S) {
  TJson j = TJson::Object();
  j.Set("step", Step).Set("title", PlainText(S.Title)).Set("pot", "RP" + std::to_string(S.Pot));
  if (S.Readout) {
    j.Set("calibrator_volts", S.CalibratorVolts);
    j.Set("target_codes", TJson::Array().Add(S.LowerCode).Add(S.LowerCode + 1));
  }
  return j;
}

std::string StatsText(const TWindowStats& S) {
  std::string codes;
  // A histogram {2048: 30, 2049: 20} with Failed 2 gives "2048:30 2049:20 A/D Error:2".
  for (const auto& [code, n] : S.Histogram) codes += (codes.empty() ? "" : " ") + std::to_string(code) + ":" + std::to_string(n);
  if (S.Failed) codes += (codes.empty() ? "" : " ") + std::string("A/D Error:") + std::to_string(S.Failed);
  // An UpperShare of 0.4 prints as "40 %".
  return VerdictText(S) + " (codes " + codes + "; upper share " + Fixed(100 * S.UpperShare, 0) + " %; " +
         (S.AtRangeEnd ? "at the end of the range" : "mean " + Fixed(S.MeanLsb, 2) + " LSB") + "; deviation " +
         Fixed(S.SigmaLsb, 2) + " LSB)";
}

std::string LocalTime() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // localtime_r fills this local tm rather than a shared one; %z appends the offset from UTC, as
  // +0000.
  localtime_r(&now, &local);
  char text[64];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S%z", &local);
  return text;
}

std::string ReportPath(const std::string& RecordPath) {
  const std::string suffix = ".json";
  // The strict size test keeps a name that is only ".json" from becoming ".txt": it becomes
  // ".json.txt", while "run.json" gives "run.txt".
  if (RecordPath.size() > suffix.size() && RecordPath.compare(RecordPath.size() - suffix.size(), suffix.size(), suffix) == 0)
    return RecordPath.substr(0, RecordPath.size() - suffix.size()) + ".txt";
  return RecordPath + ".txt";
}

std::string RecordJson(const TRecordHeader& H, const std::vector<TStepRecord>& Steps) {
  TJson steps = TJson::Array();
  for (const TStepRecord& r : Steps) {
    TJson s = StepJson(r.Step, CalibrationStep(r.Step));
    TJson found = TJson::Object(), left = TJson::Object();
    // A step without a kept as-found window stores null there.
    s.Set("as_found", r.AsFound ? std::move(AddStats(found, *r.AsFound)) : TJson());
    s.Set("as_left", std::move(AddStats(left, r.AsLeft)));
    steps.Add(std::move(s));
  }
  TJson record = TJson::Object();
  record.Set("record", "RT16-4K calibration").Set("date", H.Date).Set("base", Hex(H.Base));
  record.Set("backend", H.Backend).Set("version", H.Version).Set("window", H.Window);
  // "complete" is true exactly when EndedEarly holds no reason.
  record.Set("complete", !H.EndedEarly).Set("steps", std::move(steps));
  return record.Dump() + "\n";
}

std::string RecordReport(const TRecordHeader& H, const std::vector<TStepRecord>& Steps) {
  std::string report = "RT16-4K calibration record\n\nDate:     " + H.Date + "\nCard:     base " + Hex(H.Base) +
                       ", backend " + H.Backend + "\nProgram:  " + H.Program + "\nWindow:   " +
                       std::to_string(H.Window) + " conversions per measurement\n";
  if (H.EndedEarly) report += "\nPARTIAL RECORD: " + *H.EndedEarly + "; only the steps below were finished.\n";
  for (const TStepRecord& r : Steps) {
    const TCalibrationStep& step = CalibrationStep(r.Step);
    report += "\nStep " + std::to_string(r.Step) + ": " + PlainText(step.Title) + "\n  input " +
              Fixed(step.CalibratorVolts, 4) + " V, target codes " + std::to_string(step.LowerCode) + " and " +
              std::to_string(step.LowerCode + 1) + "\n  as found: " +
              (r.AsFound ? StatsText(*r.AsFound) : std::string("none kept in this step")) +
              "\n  as left:  " + StatsText(r.AsLeft) + "\n";
  }
  return report;
}

void WriteRecord(const std::string& Path, const TRecordHeader& Header, const std::vector<TStepRecord>& Steps,
                 bool Overwrite) {
  const std::string report = ReportPath(Path);
  // Neither file is written when either may not be: a record never goes without its report.
  if (!Overwrite)
    for (const std::string& path : {Path, report})
      if (FileExists(path)) throw EFileError(path + " exists");
  // This is taken before the first write, so a failed report removes only a record this call
  // created. An earlier record replaced under Overwrite stays replaced.
  const bool recordExisted = FileExists(Path);
  WriteFileAtomically(Path, RecordJson(Header, Steps), Overwrite);
  try {
    WriteFileAtomically(report, RecordReport(Header, Steps), Overwrite);
  } catch (const EFileError&) {
    if (!recordExisted) unlink(Path.c_str());
    throw;
  }
}

}  // namespace card
