#include "cli/Cli.h"

#include <variant>

#include "cli/Arguments.h"
#include "cli/CoachCommand.h"
#include "cli/Probe.h"
#include "cli/Setup.h"
#include "vcl/Forms.h"

namespace cli {

namespace {

int Setup(const TSetupArgs& Args, TContext& Context) {
  const TSetupAnswer answer = SetupAnswer(Args, kelto32::ReadMachineClaims(Context.Files));
  if (!Args.Png.empty()) {
    // Only the sheet needs the program's components: they draw it as Settings draws the page.
    vcl::Application->InitializeWithoutDisplay();
    try {
      const TOffscreenCardPage page(Args);
      vcl::SaveToPngFile(page.Sheet(), Args.Png);
    } catch (const std::exception& E) {
      Context.Err << "rt16-4k setup: cannot write the sheet " << Args.Png << ": " << E.what() << "\n";
      return kNoCard;
    }
  }
  if (Args.Format == TFormat::Json) {
    Context.Out << SetupJson(answer).Dump() << "\n";
  } else {
    Context.Out << SetupText(answer);
    if (!Args.Png.empty()) Context.Out << "Sheet written to " << Args.Png << "\n";
  }
  return kDone;
}

}  // namespace

int Run(const std::vector<std::string>& Args, TContext& Context) {
  TArguments parsed;
  try {
    parsed = ParseArguments(Args);
  } catch (const EUsage& E) {
    Context.Err << "rt16-4k: " << E.what() << "\n";
    return kUsage;
  }
  try {
    if (const auto* help = std::get_if<THelp>(&parsed)) {
      Context.Out << HelpText(help->Command);
      return kDone;
    }
    if (const auto* setup = std::get_if<TSetupArgs>(&parsed)) return Setup(*setup, Context);
    if (const auto* check = std::get_if<TCheckArgs>(&parsed)) return Check(*check, Context);
    if (const auto* scan = std::get_if<TScanArgs>(&parsed)) return Scan(*scan, Context);
    if (const auto* coach = std::get_if<TCoachArgs>(&parsed)) return Coach(*coach, Context);
    if (const auto* record = std::get_if<TRecordArgs>(&parsed)) return Record(*record, Context);
    return Read(std::get<TReadArgs>(parsed), Context);
  } catch (const std::exception& E) {
    Context.Err << "rt16-4k: " << E.what() << "\n";
    return kNoCard;
  }
}

}  // namespace cli
