// The wizard's calibration record: "Keep as found" and Finish keep the coach's window of a
// converter step; "Save calibration record..." writes what was kept with the card library's
// record writer, the one rt16-4k record uses.
#include "KELTO32/PortIO.h"
#include "card/AtomicFile.h"
#include "template/MainForm.h"

using namespace vcl;

namespace {

const char* const kSaveCaption = "Save calibration record";

}  // namespace

// A second click in the same step replaces the step's earlier "as found". CoachStats gives nothing
// while no readout runs, so FKept only gains keys of running converter steps.
void TMainForm::AsFoundClick(TObject*) {
  const std::optional<card::TWindowStats> stats = CoachStats();
  if (!stats || !FCoachWindow.Full()) return;  // offered only with a whole window
  FKept[FReadoutStep].AsFound = stats;
  AsFoundL->SetCaption(std::string("As found: ") + card::VerdictName(stats->Verdict));
}

void TMainForm::KeepAsLeft() {
  // Unlike "as found", a partial window is kept here. Only a step with no conversions yet leaves
  // FKept untouched.
  const std::optional<card::TWindowStats> stats = CoachStats();
  if (!stats) return;
  FKept[FReadoutStep].AsLeft = stats;
  SaveRecord1->SetEnabled(true);
}

// Only the menu item is disabled here; SaveRecordClick itself also refuses when no step has an "as
// left".
void TMainForm::ForgetKeptWindows() {
  FKept.clear();
  SaveRecord1->SetEnabled(false);
}

// FKept is ordered by step, so the record lists steps in ascending order. A step with only an "as
// found" is left out.
std::vector<card::TStepRecord> TMainForm::RecordSteps() const {
  std::vector<card::TStepRecord> steps;
  for (const auto& [step, kept] : FKept)
    if (kept.AsLeft) steps.push_back({step, kept.AsFound, *kept.AsLeft});
  return steps;
}

void TMainForm::SaveRecordClick(TObject*) {
  const std::vector<card::TStepRecord> steps = RecordSteps();
  if (steps.empty()) return;  // the menu item and the button are offered only with a finished step
  const std::optional<std::string> path =
      Application->PromptForSaveFileName(kSaveCaption, "calibration-record.json", "Calibration records (*.json)");
  if (!path) return;
  const std::string report = card::ReportPath(*path);
  std::string existing;
  // With both files present, existing reads "P and R" and the question says "already exist". With
  // one, it says "P already exists".
  for (const std::string& p : {*path, report})
    if (card::FileExists(p)) existing += (existing.empty() ? "" : " and ") + p;
  // The writer is told to overwrite only when one of the files already exists and the user has
  // answered Yes below. Any answer but Yes ends the save.
  const bool replace = !existing.empty();
  if (replace &&
      Application->MessageBox(existing + " already exist" + (existing.find(" and ") == std::string::npos ? "s" : "") +
                                  ". Replace with this calibration record?",
                              kSaveCaption, {mbYesNo, miWarning, 2}) != mrYes)
    return;
  card::TRecordHeader header;
  header.Date = card::LocalTime();
  // Only the low 16 bits of the base address go into the header.
  header.Base = static_cast<unsigned>(CardBaseAddress) & 0xFFFFu;
  header.Backend = kelto32::CurrentBackend().Name();
  header.Program = std::string("Settings ") + SETTINGS_VERSION;
  header.Version = SETTINGS_VERSION;
  header.Window = card::kCoachWindow;
  std::string unfinished;
  // Example: with only step 5 finished, unfinished is "4, 6" and EndedEarly reads "no Finish in
  // step 4, 6".
  for (int step = 4; step <= 6; ++step)
    if (!FKept.contains(step) || !FKept.at(step).AsLeft)
      unfinished += (unfinished.empty() ? "" : ", ") + std::to_string(step);
  if (!unfinished.empty()) header.EndedEarly = "no Finish in step " + unfinished;
  try {
    card::WriteRecord(*path, header, steps, replace);
  } catch (const card::EFileError& E) {
    Application->MessageBox(std::string("The calibration record was not saved: ") + E.what(), kSaveCaption,
                            {mbOK, miError});
    return;
  }
  Application->MessageBox("The calibration record was saved to " + *path + ", its report to " + report + ".",
                          kSaveCaption, {mbOK, miInformation});
}
