// The live readout's period and processor use on the simulated card: 100 cycles of
// calibration step 6 in the real main window, timed by the card's own clock of conversion
// starts, with the coach off and then on. With the coach on each cycle converts
// readout::kConversionsPerCycleWithCoach times, the shown conversion first: the period is
// taken between the shown ones. Run: build/bench/readout_bench
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "KELTO32/SimulatedCard.h"
#include "template/MainForm.h"
#include "template/Readout.h"

using namespace vcl;
using Clock = std::chrono::steady_clock;

namespace {

// The simulated card, noting when each conversion starts; Finish after Cycles of them.
class TTimedCard final : public kelto32::TPortBackend {
 public:
  TTimedCard(int Cycles, TMainForm*& Form) : FCycles(Cycles), FForm(Form) {}
  std::vector<Clock::time_point> Starts;
  int PerCycle = 1;  // conversions a cycle; the first of each is the shown one
  std::uint16_t Read(std::uint16_t Port) override { return FSim.Read(Port); }
  void Write(std::uint16_t Port, std::uint8_t Value) override {
    // Steps 4 and 5 read out until Finish: end them at their first conversion.
    if (Port == 0x201 && Value == 0 && CalibStep < 6) FForm->FinishClick(FForm->Finish);
    if (Port == 0x201 && Value == 0 && CalibStep == 6) {
      Starts.push_back(Clock::now());
      if (static_cast<int>(Starts.size()) == FCycles * PerCycle + 1) FForm->FinishClick(FForm->Finish);
    }
    FSim.Write(Port, Value);
  }
  std::string Name() const override { return "timed sim"; }

 private:
  kelto32::TSimulatedCard FSim{{0x200, 0.0012, 1}};
  int FCycles;
  TMainForm*& FForm;
};

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

struct TFigures {
  std::vector<double> Periods;  // ms between shown conversions, sorted
  double CpuPercent;            // of one core, over the readout
};

TFigures Measure(TMainForm* Form, TTimedCard* Card, TCoaching Coaching) {
  Form->SetCoaching(Coaching);
  Card->PerCycle = Coaching == TCoaching::On ? readout::kConversionsPerCycleWithCoach : 1;
  Card->Starts.clear();
  Form->CalibButtonClick(Form->CalibButton);
  for (int i = 0; i < 5; ++i) Form->NextClick(Form->Next);
  const double cpu0 = CpuSeconds();
  const auto t0 = Clock::now();
  Form->NextClick(Form->Next);  // step 6: the measured readout
  const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
  const double cpu = CpuSeconds() - cpu0;
  TFigures f{{}, 100.0 * cpu / wall};
  for (std::size_t i = Card->PerCycle; i < Card->Starts.size(); i += Card->PerCycle)
    f.Periods.push_back(
        std::chrono::duration<double, std::milli>(Card->Starts[i] - Card->Starts[i - Card->PerCycle]).count());
  std::sort(f.Periods.begin(), f.Periods.end());
  return f;
}

void Print(const char* Mode, const TFigures& F) {
  const std::vector<double>& p = F.Periods;
  double mean = 0, var = 0;
  for (double v : p) mean += v / p.size();
  for (double v : p) var += (v - mean) * (v - mean) / p.size();
  std::printf("%s readout cycles            %zu\n", Mode, p.size());
  std::printf("%s period median             %.2f ms\n", Mode, p[p.size() / 2]);
  std::printf("%s period min .. max         %.2f .. %.2f ms\n", Mode, p.front(), p.back());
  std::printf("%s period standard deviation %.3f ms\n", Mode, std::sqrt(var));
  std::printf("%s cpu per second of readout %.2f %% of one core\n", Mode, F.CpuPercent);
}

}  // namespace

int main() {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  Application->Initialize();
  Application->SetMessageBoxResponder([](const TMessageBoxCall&) { return static_cast<int>(mrOk); });
  const int cycles = 100;
  TMainForm* form = nullptr;
  auto* card = new TTimedCard(cycles, form);
  kelto32::SetPortBackend(std::unique_ptr<kelto32::TPortBackend>(card));
  form = new TMainForm(Application);
  Application->SetOnIdle({});
  form->BaseEdit->SetText("200");
  form->Show();  // the coach is drawn as on the screen
  Print("coach off", Measure(form, card, TCoaching::Off));
  Print("coach on ", Measure(form, card, TCoaching::On));
  Application->Shutdown();
  return 0;
}
