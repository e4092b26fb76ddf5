// rt16-4k allow: the one step an administrator takes before the card's ports can be used.
// It allows a base (after checking it against what the machine claims), gives the port
// helper its capability and adds a user to the helper's group; --remove and --list too.

#include <algorithm>
#include <memory>
#include <optional>

#include "KELTO32/MachineClaims.h"
#include "cli/Administration.h"
#include "card/AtomicFile.h"
#include "cli/Command.h"
#include "cli/Json.h"
#include "cli/Text.h"
#include "porthelper/PortHelperSession.h"

namespace cli {

namespace {

// Help text for allow. The refusals it promises are the early returns in RunAllow, RunRemove and
// RunRefresh, each made before any write. Exit status 1 is kNoCard, and bad usage comes from the
// EUsage throws in Parse.
const char* const kHelp =
    "usage: rt16-4k allow BASE [--user NAME]\n"
    "       rt16-4k allow --remove BASE\n"
    "       rt16-4k allow --refresh\n"
    "       rt16-4k allow --list [--format text|json]\n"
    "\n"
    "All but --list need root: run them with sudo ('sudo rt16-4k allow 300').\n"
    "\n"
    "Lets the card be used at BASE through the port helper, in one step: checks that no device\n"
    "of this machine claims BASE's eight ports, adds BASE to the list of allowed bases\n"
    "(/etc/rt16-4k/cards.conf), gives the port helper the capability cap_sys_rawio, and adds\n"
    "the user (--user, else the one who ran sudo) to the group rt16, whose members may start\n"
    "the helper. It says what it did and what is left to do; nothing is changed when a check\n"
    "fails. Run it again for another base or another user.\n"
    "\n"
    "--remove BASE takes a base off the list. --refresh gives the helper its capability again\n"
    "when the list allows a base (a package upgrade replaces the helper without it). --list\n"
    "shows the allowed bases, whether each is free, the helper's capability and the group's\n"
    "members; anyone may run it. Exit status: 0 done, 1 refused or failed, 2 bad usage.\n";

// Which of the four jobs to run. Parse leaves Allow, the default, when none of --remove, --refresh
// or --list was given.
enum class TAction { Allow, Remove, Refresh, List };

// Parsed arguments. Base comes either from the operand or from the value after --remove.
struct TAllowArgs {
  TAction Action = TAction::Allow;
  unsigned Base = 0;
  std::string User;  // "" when not given
  TFormat Format = TFormat::Text;
};

// Declared before Parse because Parse hands it to Work, and it is defined below.
int RunAllow(const TAllowArgs& Args, TContext& Context);

// The loop only collects options and flags, so options may come in any order. The rules between
// them are checked once the loop ends. A second --remove fails the && !remove test and falls
// through to o.Unknown(). Later --user or --format values overwrite earlier ones.
TWork Parse(TOptions& o) {
  TAllowArgs a;
  bool operand = false, remove = false, refresh = false, list = false, format = false;
  while (o.Next()) {
    if (o.Operand(operand)) a.Base = ParseCardBase(o.Current());
    else if (o.Current() == "--user") a.User = o.Value();
    else if (o.Current() == "--remove" && !remove) remove = true, a.Base = ParseCardBase(o.Value());
    else if (o.Current() == "--refresh") refresh = true;
    else if (o.Current() == "--list") list = true;
    else if (o.Current() == "--format") format = true, a.Format = ParseFormat(o.Value(), false);
    else o.Unknown();
  }
  // The bools add up as 0 or 1, so this counts how many of the three flags were given. For
  // example, --remove 300 --list sums to 2 and is refused.
  if (remove + refresh + list > 1) throw EUsage("allow takes one of --remove, --refresh and --list");
  // After the check above at most one flag is set, so the order of these three assignments cannot
  // matter.
  if (list) a.Action = TAction::List;
  if (remove) a.Action = TAction::Remove;
  if (refresh) a.Action = TAction::Refresh;
  // Only plain allow needs the operand; the three flag forms below refuse it.
  if (a.Action == TAction::Allow && !operand) throw EUsage("allow needs a BASE (see rt16-4k allow --help)");
  if (a.Action != TAction::Allow && operand) throw EUsage("allow takes no BASE with --remove, --refresh or --list");
  if (a.Action != TAction::Allow && !a.User.empty()) throw EUsage("--user goes with allow BASE only");
  if (a.Action != TAction::List && format) throw EUsage("--format goes with allow --list only");
  return Work(a, &RunAllow);
}

// Comma-separated bases, each with at least three hex digits. For example, {0x2A0, 0x300} gives
// "2A0, 300" and 0x80 gives "080". An empty list gives "none".
std::string Bases(const std::vector<unsigned>& List) {
  std::string text;
  for (unsigned base : List) text += (text.empty() ? "" : ", ") + Hex(base, 3);
  return text.empty() ? "none" : text;
}

// The opening text of a list that does not exist yet. ReadForEditing returns it as Text, so
// WithBase starts the new file from it.
const char* const kNewListHeader =
    "# The bases at which the RT16-4K card may be used, one hexadecimal base per line.\n"
    "# The port helper serves these alone. 'sudo rt16-4k allow BASE' and\n"
    "# 'sudo rt16-4k allow --remove BASE' edit this file.\n";

// The list, read and parsed for editing; nullopt (the reason on standard error) when its
// words cannot be trusted or it does not parse, so that nothing is changed.
struct TEditableList {
  // The file's whole text, handed to WithBase or WithoutBase to produce the text that is written
  // back.
  std::string Text;
  std::vector<unsigned> Bases;
};

// A read error stops everything. A missing file counts as empty, with the header as its text. A
// parse error is forgiven when at least one base parsed, and "lists no base" is taken as an empty
// list rather than an error.
std::optional<TEditableList> ReadForEditing(const TAdministration& Admin, TContext& Context) {
  const kelto32::TCardListText list = Admin.ReadList();
  const std::string path = Admin.ListPath();
  if (!list.Error.empty()) {
    Context.Err << "rt16-4k allow: " << path << ": " << list.Error
                << "; nothing was changed (the list must be a regular file owned by root that only root may "
                   "write: look at it, then remove or mend it)\n";
    return std::nullopt;
  }
  if (!list.Exists) return TEditableList{kNewListHeader, {}};
  kelto32::TCardList parsed = kelto32::ParseCardList(list.Text);
  // Some bases parsed, so the error is dropped and the list stays editable.
  if (!parsed.Error.empty() && !parsed.Bases.empty()) parsed.Error.clear();
  if (!parsed.Error.empty() && parsed.Error != "lists no base") {
    Context.Err << "rt16-4k allow: " << path << ": " << parsed.Error << "; nothing was changed (mend that line)\n";
    return std::nullopt;
  }
  return TEditableList{list.Text, parsed.Bases};
}

// Only card::EFileError is caught and turned into false; any other exception goes on to the
// caller.
bool Write(TAdministration& Admin, const std::string& Text, TContext& Context) {
  try {
    Admin.WriteList(Text);
    return true;
  } catch (const card::EFileError& E) {
    Context.Err << "rt16-4k allow: " << E.what() << "; nothing was changed\n";
    return false;
  }
}

// Returns true when the caller must stop. Again is the argument text to repeat after "sudo rt16-4k
// allow".
bool NeedsRoot(const TAdministration& Admin, const std::string& Again, TContext& Context) {
  if (Admin.IsRoot()) return false;
  Context.Err << "rt16-4k allow: only root may change " << Admin.ListPath()
              << ", the port helper's capability and the group " << kHelperGroup << "; run: sudo rt16-4k allow "
              << Again << "\n";
  return true;
}

// Gives the helper its capability unless it has it; false (the reason on standard error)
// when that failed.
bool EnsureCapability(TAdministration& Admin, TContext& Context) {
  // Already granted: nothing is changed and it still counts as success.
  if (Admin.HelperHasCapability()) {
    Context.Out << "The port helper " << Admin.HelperPath() << " has the capability cap_sys_rawio already.\n";
    return true;
  }
  // GrantCapability reports success with an empty string and failure with its reason.
  if (const std::string why = Admin.GrantCapability(); !why.empty()) {
    Context.Err << "rt16-4k allow: " << why << "\n";
    return false;
  }
  Context.Out << "Gave the port helper " << Admin.HelperPath() << " the capability cap_sys_rawio.\n";
  return true;
}

// Reads only, so it needs no root. Unlike ReadForEditing, any parse error other than "lists no
// base" is reported here, even when bases parsed. Those bases are still shown and checked against
// the machine's claims.
int RunList(TAdministration& Admin, const TAllowArgs& Args, TContext& Context) {
  const kelto32::TCardListText list = Admin.ReadList();
  kelto32::TCardList parsed;
  std::string error = list.Error;
  if (error.empty() && list.Exists) {
    parsed = kelto32::ParseCardList(list.Text);
    if (parsed.Error != "lists no base") error = parsed.Error;
  }
  const kelto32::TMachineClaims claims = kelto32::ReadMachineClaims(Context.Files);
  const bool capability = Admin.HelperHasCapability();
  const std::vector<std::string> members = Admin.GroupMembers();
  if (Args.Format == TFormat::Json) {
    TJson bases = TJson::Array(), group = TJson::Array();
    // A base is free when ClaimRefusal gives no reason; the reason itself goes under "claim".
    for (unsigned base : parsed.Bases) {
      const std::string claimed = porthelper::ClaimRefusal(base, claims);
      bases.Add(TJson::Object().Set("base", Hex(base, 3)).Set("free", claimed.empty()).Set("claim", claimed));
    }
    for (const std::string& m : members) group.Add(m);
    TJson j = TJson::Object();
    // "error" is "" when the list counts.
    j.Set("list", Admin.ListPath()).Set("exists", list.Exists).Set("error", error).Set("bases", std::move(bases));
    j.Set("helper", Admin.HelperPath()).Set("capability", capability).Set("group", kHelperGroup);
    j.Set("members", std::move(group));
    Context.Out << j.Dump() << "\n";
  } else {
    if (!error.empty())
      Context.Out << "The list " << Admin.ListPath() << " does not count: " << error << ".\n";
    else if (parsed.Bases.empty())
      Context.Out << "No base is allowed yet (" << Admin.ListPath() << (list.Exists ? " lists none" : " does not exist")
                  << "); 'sudo rt16-4k allow BASE' allows one.\n";
    else
      Context.Out << "Allowed bases (" << Admin.ListPath() << "): " << Bases(parsed.Bases) << "\n";
    for (unsigned base : parsed.Bases) {
      const std::string claimed = porthelper::ClaimRefusal(base, claims);
      Context.Out << "  " << Hex(base, 3) << "  "
                  << (claimed.empty() ? "free" : claimed + ": the port helper does not serve it") << "\n";
    }
    Context.Out << "Port helper " << Admin.HelperPath() << ": "
                << (capability ? "has the capability cap_sys_rawio"
                               : "lacks the capability cap_sys_rawio ('sudo rt16-4k allow BASE' gives it)")
                << "\n";
    std::string names;
    for (const std::string& m : members) names += (names.empty() ? "" : ", ") + m;
    Context.Out << "Group " << kHelperGroup << " (may start the helper): " << (names.empty() ? "no member" : names)
                << "\n";
  }
  // Only a list error fails. An empty or missing list still exits 0.
  return error.empty() ? kDone : kNoCard;
}

int RunRemove(TAdministration& Admin, const TAllowArgs& Args, TContext& Context) {
  // The root check comes before the list is read, so a non-root run reads nothing.
  if (NeedsRoot(Admin, "--remove " + Hex(Args.Base, 3), Context)) return kNoCard;
  const std::optional<TEditableList> list = ReadForEditing(Admin, Context);
  if (!list) return kNoCard;
  // Removing a base that is not listed is not an error: it returns kDone without writing.
  if (std::find(list->Bases.begin(), list->Bases.end(), Args.Base) == list->Bases.end()) {
    Context.Out << Hex(Args.Base, 3) << " is not allowed (allowed: " << Bases(list->Bases)
                << "); nothing was changed.\n";
    return kDone;
  }
  if (!Write(Admin, kelto32::WithoutBase(list->Text, Args.Base), Context)) return kNoCard;
  // The "allowed now" message is built from the bases already parsed, not from a reread of the
  // file.
  std::vector<unsigned> left = list->Bases;
  // std::erase drops every entry equal to Base, matching a list that might hold it twice.
  std::erase(left, Args.Base);
  Context.Out << "Removed " << Hex(Args.Base, 3) << " from " << Admin.ListPath() << "; allowed now: " << Bases(left)
              << (left.empty() ? " (the port helper serves nothing)" : "")
              << ". Programs already running keep what their helper took until they end.\n";
  return kDone;
}

int RunRefresh(TAdministration& Admin, TContext& Context) {
  if (NeedsRoot(Admin, "--refresh", Context)) return kNoCard;
  const std::optional<TEditableList> list = ReadForEditing(Admin, Context);
  if (!list) return kNoCard;
  // With no base allowed, no capability is granted and the run still succeeds.
  if (list->Bases.empty()) {
    Context.Out << "No base is allowed: the port helper needs no capability.\n";
    return kDone;
  }
  // HelperProblem must be empty before the capability is granted.
  if (const std::string problem = Admin.HelperProblem(); !problem.empty()) {
    Context.Err << "rt16-4k allow: " << problem << "\n";
    return kNoCard;
  }
  return EnsureCapability(Admin, Context) ? kDone : kNoCard;
}

// Uses Context.Administration when one is supplied. Otherwise it builds the system one, which the
// unique_ptr keeps alive until this call returns.
int RunAllow(const TAllowArgs& Args, TContext& Context) {
  std::unique_ptr<TAdministration> system;
  TAdministration* admin = Context.Administration;
  if (!admin) admin = (system = SystemAdministration()).get();
  if (Args.Action == TAction::List) return RunList(*admin, Args, Context);
  if (Args.Action == TAction::Remove) return RunRemove(*admin, Args, Context);
  if (Args.Action == TAction::Refresh) return RunRefresh(*admin, Context);

  // The user to add: named, or the one who ran sudo. Root needs no group.
  const char* sudoUser = Context.Environment ? Context.Environment("SUDO_USER") : nullptr;
  // --user wins, then SUDO_USER; with neither, user stays "". A null Context.Environment counts as
  // no SUDO_USER.
  std::string user = !Args.User.empty() ? Args.User : sudoUser ? sudoUser : "";
  // The arguments to repeat in the sudo hint. For example, base 0x300 with --user NAME gives "300
  // --user NAME".
  const std::string again = Hex(Args.Base, 3) + (Args.User.empty() ? "" : " --user " + Args.User);
  if (NeedsRoot(*admin, again, Context)) return kNoCard;
  // Root is treated as no user: the group step is skipped and the "No user was added" note is
  // printed.
  if (user == "root") user.clear();

  // Every check before any change: a refusal changes nothing.
  const TUserState state = user.empty() ? TUserState{} : admin->User(user);
  // The user, the helper, the list and the claims are all checked before the first write.
  if (!user.empty() && !state.Exists) {
    Context.Err << "rt16-4k allow: there is no user " << user << "; nothing was changed\n";
    return kNoCard;
  }
  if (const std::string problem = admin->HelperProblem(); !problem.empty()) {
    Context.Err << "rt16-4k allow: " << problem << "; nothing was changed\n";
    return kNoCard;
  }
  const std::optional<TEditableList> list = ReadForEditing(*admin, Context);
  if (!list) return kNoCard;
  const kelto32::TMachineClaims claims = kelto32::ReadMachineClaims(Context.Files);
  if (const std::string claimed = porthelper::ClaimRefusal(Args.Base, claims); !claimed.empty()) {
    Context.Err << "rt16-4k allow: " << claimed << "; the card needs another base (set its address switch to a "
                << "free one: 'rt16-4k setup BASE' shows how); nothing was changed\n";
    return kNoCard;
  }
  // The card's eight ports. For example, base 0x300 shows "300-307".
  Context.Out << "Checked " << Hex(Args.Base, 3) << "-" << Hex(Args.Base + 7, 3)
              << ": no device of this machine claims these ports.\n";

  // A base already listed is not written again, but the capability and group steps below still
  // run.
  const bool listed = std::find(list->Bases.begin(), list->Bases.end(), Args.Base) != list->Bases.end();
  if (listed) {
    Context.Out << Hex(Args.Base, 3) << " is allowed already (" << admin->ListPath() << ").\n";
  } else {
    // The list is written before the capability and group steps. If either of them fails
    // afterwards, the run returns kNoCard with the base already in the file.
    if (!Write(*admin, kelto32::WithBase(list->Text, Args.Base), Context)) return kNoCard;
    std::vector<unsigned> now = list->Bases;
    now.push_back(Args.Base);
    // Sorted only for the message below.
    std::sort(now.begin(), now.end());
    Context.Out << "Added " << Hex(Args.Base, 3) << " to " << admin->ListPath() << "; allowed now: " << Bases(now)
                << ".\n";
  }
  if (!EnsureCapability(*admin, Context)) return kNoCard;
  // The group step runs only for a named user who is not yet in the group.
  if (!user.empty() && state.InGroup) {
    Context.Out << user << " is in the group " << kHelperGroup << " already.\n";
  } else if (!user.empty()) {
    if (const std::string why = admin->AddToGroup(user); !why.empty()) {
      Context.Err << "rt16-4k allow: could not add " << user << " to the group " << kHelperGroup << ": " << why << "\n";
      return kNoCard;
    }
    Context.Out << "Added " << user << " to the group " << kHelperGroup << ".\n";
  }

  Context.Out << "\nLeft to do:\n";
  // A new login is asked for only when the user was added by this run.
  if (!user.empty() && !state.InGroup)
    Context.Out << "  - " << user << " logs out and in again (a new login brings the group " << kHelperGroup
                << ").\n";
  if (user.empty())
    Context.Out << "  - No user was added to the group " << kHelperGroup << ": 'sudo rt16-4k allow "
                << Hex(Args.Base, 3) << " --user NAME' adds one.\n";
  // Printed on every success, whether or not anything changed.
  Context.Out << "  - Set the card's address switch to " << Hex(Args.Base, 3) << " ('rt16-4k setup "
              << Hex(Args.Base, 3) << "' shows the switch).\n"
              << "  - Start \"RT16-4K Settings\" from the menu, or check the card with 'KELTO32_BACKEND=hw rt16-4k "
                 "check --base "
              << Hex(Args.Base, 3) << "'.\n";
  return kDone;
}

}  // namespace

extern const TCommand kAllowCommand{"allow", "BASE",
                                    "(root) let the card be used at BASE: the helper's list, capability and group",
                                    kHelp, Parse};

}  // namespace cli
