// rt16-4k allow against a stand-in machine: what it changes, in which order, and that a
// refusal changes nothing.
#include <functional>

#include "CliFixture.h"
#include "cli/Administration.h"
#include "card/AtomicFile.h"

namespace {

// The machine as allow sees it, recording every change.
struct FakeAdministration : cli::TAdministration {
  // IsRoot reports this flag, so the NotRoot refusal and the last part of
  // RemoveTakesOnlyThatBaseOff only have to clear it to be refused before any change.
  bool Root = true;
  // The tests build this aggregate as {present, text, problem}. WriteList replaces it, so a later
  // ReadList in the same test sees what the previous Allow wrote.
  kelto32::TCardListText List;  // missing
  // It is thrown before Writes records anything, so a failed write leaves Changed() false.
  std::string WriteError;       // WriteList raises this when set
  // Anything other than empty is a problem HelperProblem reports, and the HelperNotInstalled case
  // expects it to stop allow before any change.
  std::string Helper;           // HelperProblem
  // GrantCapability sets this as well as Granted, so a second Allow in the same test finds the
  // capability already there.
  bool Capability = false;
  std::string GrantError;
  // Only bob starts InGroup, so GroupMembers yields just bob. A name missing here, such as
  // mallory, gets a value-initialised TUserState from User.
  std::map<std::string, cli::TUserState> Users{{"alice", {true, false}}, {"bob", {true, true}}};
  std::string GroupError;

  // Each text WriteList accepted, in call order. Tests compare whole entries to check that the
  // administrator's lines are kept.
  std::vector<std::string> Writes;
  // Granted records a change made by this fake. Capability may be set beforehand to mean the
  // machine already had it.
  bool Granted = false;
  std::vector<std::string> Added;

  bool IsRoot() const override { return Root; }
  std::string ListPath() const override { return "/etc/rt16-4k/cards.conf"; }
  std::string HelperPath() const override { return "/usr/libexec/h"; }
  // Returns a copy of the current List, which holds whatever the last successful WriteList stored.
  kelto32::TCardListText ReadList() const override { return List; }
  void WriteList(const std::string& Text) override {
    if (!WriteError.empty()) throw card::EFileError(WriteError);
    Writes.push_back(Text);
    // The written list reads back as present with no problem, as a real file just written would.
    List = {true, Text, ""};
  }
  std::string HelperProblem() const override { return Helper; }
  bool HelperHasCapability() const override { return Capability; }
  // When a GrantError is set, it is returned instead of granting, and neither Granted nor
  // Capability is touched.
  std::string GrantCapability() override {
    if (!GrantError.empty()) return GrantError;
    Granted = Capability = true;
    return "";
  }
  cli::TUserState User(const std::string& Name) const override {
    const auto u = Users.find(Name);
    // An unknown name yields a default TUserState instead of an exception.
    return u == Users.end() ? cli::TUserState{} : u->second;
  }
  // It walks the std::map in key order, so members come out sorted by name.
  std::vector<std::string> GroupMembers() const override {
    std::vector<std::string> members;
    for (const auto& [name, state] : Users)
      if (state.InGroup) members.push_back(name);
    return members;
  }
  std::string AddToGroup(const std::string& Name) override {
    if (!GroupError.empty()) return GroupError;
    Added.push_back(Name);
    // It marks the user InGroup, so a later run reports the user as a member already and
    // GroupMembers includes them.
    Users[Name].InGroup = true;
    return "";
  }
  // True once any of the three records holds something. The refusal and usage tests rely on it
  // staying false.
  bool Changed() const { return !Writes.empty() || Granted || !Added.empty(); }
};

// Every test here runs as if sudo was used by alice, with the sample /proc/ioports, where 3F8 is
// claimed by serial.
struct AllowFixture : CliFixture {
  FakeAdministration Admin;
  AllowFixture() {
    // Assigning replaces the whole map, so the KELTO32_BACKEND and KELTO32_SIM_BASE defaults from
    // CliFixture are gone.
    Env = {{"SUDO_USER", "alice"}};
    Files["/proc/ioports"] = kPcIoPorts;
  }
  // Args is taken by value so that "allow" can be put in front of it. Admin is installed on each
  // call because Run copies Administration into the context.
  int Allow(std::vector<std::string> Args) {
    Args.insert(Args.begin(), "allow");
    Administration = &Admin;
    return Run(Args);
  }
};

// Fresh means the list is missing, the capability is absent and alice is outside the group, so all
// three steps make a change.
TEST_F(AllowFixture, OnAFreshMachineAllowsTheBaseGrantsTheCapabilityAndAddsWhoRanSudo) {
  EXPECT_EQ(Allow({"300"}), cli::kDone) << Err.str();
  ASSERT_EQ(Admin.Writes.size(), 1u);
  // A new list says what it is, then the base.
  EXPECT_EQ(Admin.Writes[0].substr(0, 2), "# ");
  // Parsing the written text must give exactly one base, 0x300.
  EXPECT_EQ(kelto32::ParseCardList(Admin.Writes[0]).Bases, std::vector<unsigned>{0x300});
  EXPECT_TRUE(Admin.Granted);
  EXPECT_EQ(Admin.Added, std::vector<std::string>{"alice"});
  const std::string out = Out.str();
  // Only presence is checked, not order. The logout advice appears because alice was just added.
  for (const char* said : {"Checked 300-307: no device of this machine claims these ports.",
                           "Added 300 to /etc/rt16-4k/cards.conf; allowed now: 300.",
                           "Gave the port helper /usr/libexec/h the capability cap_sys_rawio.",
                           "Added alice to the group rt16.", "alice logs out and in again",
                           "Set the card's address switch to 300", "Start \"RT16-4K Settings\" from the menu"})
    EXPECT_NE(out.find(said), std::string::npos) << said << "\n" << out;
  EXPECT_EQ(Err.str(), "");
}

// The list already holds 300, the capability is set and bob is InGroup, so each step finds its
// work done.
TEST_F(AllowFixture, AgainChangesNothingAndSaysSo) {
  Admin.List = {true, "# lab\n0x300\n", ""};
  Admin.Capability = true;
  EXPECT_EQ(Allow({"300", "--user", "bob"}), cli::kDone);
  EXPECT_FALSE(Admin.Changed());
  EXPECT_NE(Out.str().find("300 is allowed already"), std::string::npos) << Out.str();
  EXPECT_NE(Out.str().find("has the capability cap_sys_rawio already"), std::string::npos);
  EXPECT_NE(Out.str().find("bob is in the group rt16 already"), std::string::npos);
  // The logout advice belongs only to a run that added someone to the group.
  EXPECT_EQ(Out.str().find("logs out"), std::string::npos);
}

// The new base is appended after the old lines, with their comments kept verbatim. The summary
// lists 300 before 3E8, so it follows numeric order, not file order.
TEST_F(AllowFixture, AnotherBaseKeepsTheAdministratorsLines) {
  Admin.List = {true, "# lab\n3E8 # old card\n", ""};
  EXPECT_EQ(Allow({"300"}), cli::kDone);
  ASSERT_EQ(Admin.Writes.size(), 1u);
  EXPECT_EQ(Admin.Writes[0], "# lab\n3E8 # old card\n300\n");
  EXPECT_NE(Out.str().find("allowed now: 300, 3E8."), std::string::npos) << Out.str();
}

// With SUDO_USER gone there is no one to add, yet the run still succeeds and says how to add
// someone.
TEST_F(AllowFixture, RootWithoutSudoAddsNoOneAndSaysHow) {
  Env.clear();
  EXPECT_EQ(Allow({"300"}), cli::kDone);
  EXPECT_TRUE(Admin.Added.empty());
  EXPECT_NE(Out.str().find("No user was added to the group rt16: 'sudo rt16-4k allow 300 --user NAME' adds one."),
            std::string::npos)
      << Out.str();
  // sudo by root names root, who needs no group.
  Env = {{"SUDO_USER", "root"}};
  EXPECT_EQ(Allow({"300"}), cli::kDone);
  EXPECT_TRUE(Admin.Added.empty());
}

// Every refusal comes before any change.
struct RefusalCase {
  // Used as the test's name suffix by the generator, so it has to be a valid, unique identifier.
  const char* Name;
  // It runs on the fixture before Allow, so it can set failures on Admin or change Env.
  std::function<void(AllowFixture&)> Arrange;
  std::vector<std::string> Args;
  const char* Says;  // on standard error
};

// gtest prints only the name when it reports a failing parameter.
void PrintTo(const RefusalCase& C, std::ostream* Os) { *Os << C.Name; }

struct AllowRefusal : AllowFixture, ::testing::WithParamInterface<RefusalCase> {};

TEST_P(AllowRefusal, ChangesNothing) {
  // Arrange runs after the fixture constructor, so it overrides the sudo user and ioports
  // defaults, not the other way round.
  GetParam().Arrange(*this);
  EXPECT_EQ(Allow(GetParam().Args), cli::kNoCard);
  EXPECT_FALSE(Admin.Changed());
  EXPECT_NE(Err.str().find(GetParam().Says), std::string::npos) << Err.str();
  // An "Added" line would mean a step was reported as done despite the refusal.
  EXPECT_EQ(Out.str().find("Added"), std::string::npos) << Out.str();
}

// ListCannotBeWritten expects Changed() to be false, so the list has to be written before the
// grant and the group step. NoSuchUser and ListWithABadLine use a valid base, so the refusal comes
// from the user or the stored list.
INSTANTIATE_TEST_SUITE_P(
    Cli, AllowRefusal,
    ::testing::Values(
        RefusalCase{"NotRoot", [](AllowFixture& F) { F.Admin.Root = false; }, {"300", "--user", "alice"},
                    "only root may change /etc/rt16-4k/cards.conf, the port helper's capability and the group rt16; "
                    "run: sudo rt16-4k allow 300 --user alice"},
        RefusalCase{"ClaimedBySerialPort", [](AllowFixture&) {}, {"3F8"},
                    "0x3F8-0x3FF overlaps 0x3F8-0x3FF claimed by serial (found in /proc/ioports); the card needs "
                    "another base"},
        RefusalCase{"NoSuchUser", [](AllowFixture&) {}, {"300", "--user", "mallory"}, "there is no user mallory"},
        RefusalCase{"HelperNotInstalled", [](AllowFixture& F) { F.Admin.Helper = "the port helper h is not installed"; },
                    {"300"}, "the port helper h is not installed; nothing was changed"},
        RefusalCase{"ListOthersMayWrite",
                    [](AllowFixture& F) { F.Admin.List = {true, "", "writable by users other than root"}; },
                    {"300"}, "/etc/rt16-4k/cards.conf: writable by users other than root; nothing was changed"},
        RefusalCase{"ListWithABadLine", [](AllowFixture& F) { F.Admin.List = {true, "300\n30O\n", ""}; }, {"308"},
                    "line 2 '30O' is not a card base"},
        RefusalCase{"ListCannotBeWritten", [](AllowFixture& F) { F.Admin.WriteError = "cannot write it: No space"; },
                    {"300"}, "cannot write it: No space; nothing was changed"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// A failed grant must end the run before the group step, so Added stays empty.
TEST_F(AllowFixture, AFailedCapabilityOrGroupEndsWithStatus1AndTheReason) {
  Admin.GrantError = "cannot give /usr/libexec/h the capability cap_sys_rawio: Operation not supported";
  EXPECT_EQ(Allow({"300"}), cli::kNoCard);
  EXPECT_NE(Err.str().find("Operation not supported"), std::string::npos);
  EXPECT_TRUE(Admin.Added.empty());

  // The first run's write put 300 into List, so this run finds the base allowed and goes on to the
  // grant and the group step.
  Admin.GrantError.clear();
  Admin.GroupError = "/usr/sbin/adduser ended with status 1: adduser: The group `rt16' does not exist.";
  EXPECT_EQ(Allow({"300"}), cli::kNoCard);
  EXPECT_NE(Err.str().find("could not add alice to the group rt16: /usr/sbin/adduser ended with status 1"),
            std::string::npos)
      << Err.str();
}

// Only the named base's line goes; the comment and 3E8 stay.
TEST_F(AllowFixture, RemoveTakesOnlyThatBaseOff) {
  Admin.List = {true, "# lab\n300\n3E8\n", ""};
  EXPECT_EQ(Allow({"--remove", "300"}), cli::kDone);
  ASSERT_EQ(Admin.Writes.size(), 1u);
  EXPECT_EQ(Admin.Writes[0], "# lab\n3E8\n");
  EXPECT_NE(Out.str().find("Removed 300 from /etc/rt16-4k/cards.conf; allowed now: 3E8."), std::string::npos);

  // List now lacks 300, so the second removal writes nothing and Writes keeps its one entry.
  EXPECT_EQ(Allow({"--remove", "300"}), cli::kDone);
  EXPECT_EQ(Admin.Writes.size(), 1u);
  EXPECT_NE(Out.str().find("300 is not allowed (allowed: 3E8); nothing was changed."), std::string::npos);

  // Removal also needs root, and the sudo hint repeats the exact arguments.
  Admin.Root = false;
  EXPECT_EQ(Allow({"--remove", "3E8"}), cli::kNoCard);
  EXPECT_NE(Err.str().find("run: sudo rt16-4k allow --remove 3E8"), std::string::npos);
}

// With the list missing, refresh grants nothing. Once the list holds a base it grants again, but
// never writes the list or touches the group.
TEST_F(AllowFixture, RefreshGivesTheCapabilityBackOnlyWhenABaseIsAllowed) {
  EXPECT_EQ(Allow({"--refresh"}), cli::kDone);
  EXPECT_FALSE(Admin.Granted);
  Admin.List = {true, "300\n", ""};
  EXPECT_EQ(Allow({"--refresh"}), cli::kDone);
  EXPECT_TRUE(Admin.Granted);
  EXPECT_TRUE(Admin.Writes.empty());
  EXPECT_TRUE(Admin.Added.empty());
}

// Listing is read-only, so a non-root user may run it. The free check uses the fixture's
// /proc/ioports, where 3F8 is serial's.
TEST_F(AllowFixture, AnyoneMayListWhatIsAllowedAndWhetherItIsFree) {
  Admin.Root = false;
  Admin.List = {true, "300\n3F8\n", ""};
  EXPECT_EQ(Allow({"--list"}), cli::kDone);
  const std::string out = Out.str();
  for (const char* said : {"Allowed bases (/etc/rt16-4k/cards.conf): 300, 3F8", "  300  free",
                           "  3F8  0x3F8-0x3FF overlaps 0x3F8-0x3FF claimed by serial",
                           "lacks the capability cap_sys_rawio", "Group rt16 (may start the helper): bob"})
    EXPECT_NE(out.find(said), std::string::npos) << said << "\n" << out;

  // The JSON form carries the same facts: each base with free and claim, then capability and group
  // members.
  EXPECT_EQ(Allow({"--list", "--format", "json"}), cli::kDone);
  EXPECT_NE(Out.str().find(R"("bases": [{"base": "300", "free": true, "claim": ""}, {"base": "3F8", "free": false)"),
            std::string::npos)
      << Out.str();
  EXPECT_NE(Out.str().find(R"("capability": false, "group": "rt16", "members": ["bob"])"), std::string::npos);

  // A list with a problem still prints, but it is marked as not counting and the run ends with
  // kNoCard.
  Admin.List = {true, "", "not owned by root"};
  EXPECT_EQ(Allow({"--list"}), cli::kNoCard);
  EXPECT_NE(Out.str().find("does not count: not owned by root"), std::string::npos);
  EXPECT_FALSE(Admin.Changed());
}

// The sets cover no operand, a base off the 8-port grid (0x304 is not a multiple of 8),
// conflicting modes, two bases, a missing operand, and options that do not go with the mode.
TEST_F(AllowFixture, ArgumentsThatDoNotFitChangeNothing) {
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{},
                                             {"304"},
                                             {"300", "--list"},
                                             {"--list", "--remove", "300"},
                                             {"--remove", "300", "--user", "alice"},
                                             {"300", "--format", "json"},
                                             {"300", "308"},
                                             {"--remove"}}) {
    EXPECT_EQ(Allow(args), cli::kUsage) << ::testing::PrintToString(args);
    // The fixture is shared by the whole loop, so Changed() staying false proves that none of the
    // earlier runs changed anything either.
    EXPECT_FALSE(Admin.Changed());
  }
}

}  // namespace
