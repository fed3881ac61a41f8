#include "helper/keeper.h"

#include <gtest/gtest.h>
#include <asio/executor_work_guard.hpp>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/shieldhelper/hosts_file.h"
#include "helper/dry_machine.h"
#include "helper/files.h"
#include "helper/test_support.h"

namespace kova::VariroHelper {
// Readable statuses in failure messages.
inline void PrintTo(const Status& s, std::ostream* os) {
  *os << "{version " << s.version << ", " << s.holds.size() << " holds, " << s.hosts << " hosts, " << s.apps
      << " apps, problem " << (s.problem ? "\"" + *s.problem + "\"" : std::string("none")) << "}";
}
}  // namespace kova::VariroHelper

namespace kova {
namespace {

namespace fs = std::filesystem;
using testing::TestFolder;
using Texts = std::vector<std::string>;

const Date kNow = *parseISO8601("2026-12-17T10:00:00Z");  // a Thursday, 11:00 in Berlin
const std::string kChatPath = "/Applications/Chat.app/Contents/MacOS/Chat";
const std::string kLoadLine = "$ /sbin/pfctl -a com.apple/250.KovaVariro -f -";
const std::string kFlushLines =
    "$ /sbin/pfctl -a com.apple/250.KovaVariro -F rules\n$ /sbin/pfctl -a com.apple/250.KovaVariro -F Tables\n";

BlockList list(const Texts& domains, std::vector<MacApp> apps = {}) {
  BlockList l;
  l.id = "l1";
  l.name = "Work";
  l.domains = domains;
  l.macApps = std::move(apps);
  return l;
}

// An input whose deep work blocks one list for an hour from `kNow`.
VariroInput deepWork(const Texts& domains, std::vector<MacApp> apps = {}) {
  VariroInput input;
  input.variro = Variro::empty();
  input.variro.lists = {list(domains, std::move(apps))};
  input.deepWork = DeepWork{"Essay", kNow + 3600};
  return input;
}

// An input whose hard schedule blocks one list every day from 10:30 to 12:00 in Berlin.
VariroInput hardSchedule(const Texts& domains) {
  VariroInput input;
  input.variro = Variro::empty();
  input.variro.lists = {list(domains)};
  input.variro.schedules = {BlockSchedule("s1", "Mornings", VariroMode::hard, "l1", 630, 720,
                                          {1, 2, 3, 4, 5, 6, 7}, Date(0))};
  return input;
}

VariroInput nothing() {
  VariroInput input;
  input.variro = Variro::empty();
  return input;
}

// A dry-run folder, its machine at a fixed clock, and a keeper over it.
struct DryKeeper {
  TestFolder folder;
  std::shared_ptr<DryMachine> machine = std::make_shared<DryMachine>(folder.path());
  asio::io_context queue;
  std::shared_ptr<Keeper> keeper;
  std::size_t seen = 0;  // how much of the command log `fresh` has handed out

  explicit DryKeeper(LookUps lookUps = LookUps::inPass) {
    // The folder of the hosts file exists, as it does on the computer; the keeper makes only
    // the state file's folder.
    fs::create_directories(folder / "etc");
    machine->quiet = true;
    machine->boot = "boot-1";
    machine->zone = *Calendar::named("Europe/Berlin");
    at(0);
    start(lookUps);
  }

  // A new keeper over the same folder, as after a restart of the helper.
  Keeper& start(LookUps lookUps = LookUps::inPass) {
    keeper = std::make_shared<Keeper>(machine, queue, lookUps);
    return *keeper;
  }

  // Moves both clocks `seconds` past `kNow` (uptime 1000 at `kNow`).
  void at(double seconds) {
    machine->now = kNow + seconds;
    machine->uptime = 1000 + seconds;
  }

  void pass(const std::optional<VariroInput>& input = std::nullopt, const Keeper::Reply& reply = nullptr) {
    runOnQueue(queue, [&] { keeper->pass(input, reply); });
  }
  VariroHelper::Status status() {
    return runOnQueue(queue, [&] { return keeper->status(); });
  }

  std::string log() const { return folder.read("commands.log"); }
  // The command log written since the last call.
  std::string fresh() {
    std::string all = log();
    std::string part = all.substr(std::min(seen, all.size()));
    seen = all.size();
    return part;
  }
  std::string hosts() const { return folder.read("etc/hosts"); }
  StateFile state() const { return StateFile::decoded(folder.read("state/state.json")); }
};

TEST(Keeper, APassCarriesOutItsEffectsInTheirOrder) {
  DryKeeper dry;
  dry.folder.write("dns.txt", "a.test 203.0.113.5\nwww.a.test 2001:db8::1 10.0.0.1\n");
  dry.folder.write("programs.txt", "501\t501\t" + kChatPath + "\tcom.example.chat\n");
  dry.folder.write("states", "");

  std::optional<std::string> logAtReply;
  std::optional<StateFile> stateAtReply;
  std::optional<VariroHelper::Status> answer;
  dry.pass(deepWork({"a.test"}, {MacApp{"com.example.chat", "Chat"}}), [&](const VariroHelper::Status& s) {
    logAtReply = dry.log();
    stateAtReply = dry.state();
    answer = s;
  });

  const std::string hostsPart =
      "# Wrote 3 names to the hosts file.\n"
      "$ /usr/bin/dscacheutil -flushcache\n"
      "$ /usr/bin/killall -HUP mDNSResponder\n";
  // The first pass since the keeper was made logs no "Blocking" line.
  EXPECT_EQ(dry.log(), hostsPart +
                           "# look up 3 names: a.test m.a.test www.a.test\n" + kLoadLine + "\n"
                           "  | table <kova_variro> persist { 2001:db8::1, 203.0.113.5 }\n"
                           "  | block return out quick proto tcp to <kova_variro>\n"
                           "  | block return out quick proto udp to <kova_variro>\n"
                           "$ /sbin/pfctl -s info\n"
                           "$ /sbin/pfctl -E\n"
                           "$ /sbin/pfctl -sr\n"
                           "$ /sbin/pfctl -ss\n"
                           "$ /sbin/pfctl -k ::/0 -k 2001:db8::1\n"
                           "$ /sbin/pfctl -k 0.0.0.0/0 -k 203.0.113.5\n"
                           "# kill -TERM 501 " + kChatPath + "\n"
                           "# Closing a blocked app.\n");
  // The answer comes once the hosts file is written and the state saved, before any look-up.
  EXPECT_EQ(logAtReply, hostsPart);
  ASSERT_TRUE(stateAtReply);
  EXPECT_EQ(stateAtReply->kept.hosts, (Texts{"a.test", "m.a.test", "www.a.test"}));
  EXPECT_TRUE(stateAtReply->kept.cutAddresses.empty());  // not yet looked up
  EXPECT_EQ(answer, (VariroHelper::Status{2, {}, 3, 1, std::nullopt}));

  EXPECT_EQ(dry.hosts(), std::string(Files::defaultHosts) + "# BEGIN KOVA VARIRO\n"
                             "0.0.0.0\ta.test\n::\ta.test\n0.0.0.0\tm.a.test\n::\tm.a.test\n"
                             "0.0.0.0\twww.a.test\n::\twww.a.test\n# END KOVA VARIRO\n");
  StateFile state = dry.state();
  EXPECT_EQ(state, dry.keeper->file());
  EXPECT_EQ(state.kept.hosts, (Texts{"a.test", "m.a.test", "www.a.test"}));
  EXPECT_EQ(state.kept.cutAddresses, (Texts{"2001:db8::1", "203.0.113.5"}));
  EXPECT_EQ(state.filterToken, DryMachine::simulatedToken);
  EXPECT_EQ(state.filterBoot, "boot-1");
  EXPECT_EQ(state.kept.clock, (VariroDaemon::Clock{kNow, 1000, "boot-1"}));
  // The pass remembered holds the addresses its look-up found, as the keeper does.
  ASSERT_TRUE(dry.keeper->last());
  EXPECT_EQ(dry.keeper->last()->kept, dry.keeper->file().kept);
}

TEST(Keeper, LogsAChangeOfTheBlockingOnlyWhenItsShapeChanges) {
  DryKeeper dry;
  dry.pass(deepWork({"a.test"}));
  dry.fresh();
  auto blockingLines = [&] {
    std::string part = dry.fresh();
    Texts lines;
    for (std::size_t at = part.find("# Blocking"); at != std::string::npos; at = part.find("# Blocking", at + 1)) {
      lines.push_back(part.substr(at, part.find('\n', at) - at));
    }
    return lines;
  };
  dry.at(1);
  dry.pass();
  EXPECT_EQ(blockingLines(), Texts{});
  // Other names, as many of them: nothing logged.
  dry.at(2);
  dry.pass(deepWork({"b.test"}));
  EXPECT_EQ(blockingLines(), Texts{});
  dry.at(3);
  dry.pass(deepWork({"b.test", "c.test"}));
  EXPECT_EQ(blockingLines(), Texts{"# Blocking 6 names and 0 apps."});
  dry.at(4);
  dry.pass(hardSchedule({"b.test"}));
  EXPECT_EQ(blockingLines(), Texts{"# Blocking 3 names and 0 apps, held."});
  // The schedule is gone from the input, but the hold keeps the block.
  dry.at(5);
  dry.pass(nothing());
  EXPECT_EQ(blockingLines(), Texts{});
  dry.at(3600);  // the hold's end
  dry.pass();
  EXPECT_EQ(blockingLines(), Texts{"# Blocking 0 names and 0 apps."});
}

TEST(Keeper, TheHostsSectionIsWrittenRepairedAndLeftAloneWhenCurrent) {
  DryKeeper dry;
  const std::string user = "127.0.0.1\tlocalhost\n# mine\n";
  std::string path = dry.folder.write("etc/hosts", user + "# BEGIN KOVA VARIRO\n0.0.0.0\told.test\n::\told.test\n\n  \n");
  ::chmod(path.c_str(), 0640);
  dry.pass(deepWork({"a.test"}));
  const std::string section = HostsFile::render({"a.test", "m.a.test", "www.a.test"}, "");
  EXPECT_EQ(dry.hosts(), user + section);
  struct stat status {};
  ::stat(path.c_str(), &status);
  EXPECT_EQ(status.st_mode & 0777, 0640u);

  // Unchanged: no write, no line, no flush.
  dry.fresh();
  dry.at(10);
  dry.pass();
  std::string part = dry.fresh();
  EXPECT_EQ(part.find("Wrote"), std::string::npos);
  EXPECT_EQ(part.find("dscacheutil"), std::string::npos);

  // Someone edits the file between passes: the next pass puts the section back.
  dry.folder.write("etc/hosts", user);
  dry.at(20);
  dry.pass();
  EXPECT_EQ(dry.hosts(), user + section);
  EXPECT_NE(dry.fresh().find("# Wrote 3 names to the hosts file.\n$ /usr/bin/dscacheutil -flushcache\n"),
            std::string::npos);

  // Nothing blocked any more: the section goes, the user's lines stay.
  dry.at(30);
  dry.pass(nothing());
  EXPECT_EQ(dry.hosts(), user);
  EXPECT_NE(dry.fresh().find("# Wrote 0 names to the hosts file.\n"), std::string::npos);
}

TEST(Keeper, NoHostsFileIsMadeToHoldNothing) {
  DryKeeper dry;
  dry.pass();
  EXPECT_FALSE(fs::exists(dry.folder / "etc/hosts"));
  // All the first pass does is clear what an earlier run may have left in the anchor.
  EXPECT_EQ(dry.log(), kFlushLines);
  EXPECT_TRUE(fs::exists(dry.folder / "state/state.json"));
}

TEST(Keeper, AHostsFileReadAsLatin1IsWrittenBackInLatin1) {
  DryKeeper dry;
  const std::string user = "# caf\xe9 de l'h\xf4tel\n127.0.0.1\tlocalhost\n";
  dry.folder.write("etc/hosts", user);
  dry.pass(deepWork({"a.test"}));
  EXPECT_EQ(dry.hosts(), user + HostsFile::render({"a.test", "m.a.test", "www.a.test"}, ""));
  EXPECT_EQ(dry.status().problem, std::nullopt);
  // Read back as it was written, the file is current: the next pass leaves it alone.
  dry.fresh();
  dry.at(10);
  dry.pass();
  EXPECT_EQ(dry.fresh().find("Wrote"), std::string::npos);
  EXPECT_EQ(dry.hosts(), user + HostsFile::render({"a.test", "m.a.test", "www.a.test"}, ""));
}

TEST(Keeper, ProblemsAreReportedHostsFirstThenStateThenFilter) {
  DryKeeper dry;
  fs::create_directories(dry.folder / "etc/hosts");  // a folder where the hosts file belongs
  dry.folder.write("state", "a file where the state folder belongs");
  dry.folder.write("no-anchor", "");
  dry.folder.write("dns.txt", "a.test 203.0.113.5\n");

  std::optional<VariroHelper::Status> answer;
  auto reply = [&](const VariroHelper::Status& s) { answer = s; };
  dry.pass(deepWork({"a.test"}), reply);
  EXPECT_EQ(answer->problem, std::string(Keeper::hostsProblemText));
  // A failed hosts write is reported, not logged.
  EXPECT_EQ(dry.log().find("Wrote"), std::string::npos);
  EXPECT_EQ(dry.log().find("hosts file"), std::string::npos);

  fs::remove_all(dry.folder / "etc/hosts");
  dry.at(1);
  dry.pass(std::nullopt, reply);
  EXPECT_EQ(answer->problem, std::string(Keeper::stateProblemText));
  EXPECT_FALSE(fs::is_directory(dry.folder / "state"));

  fs::remove(dry.folder / "state");
  dry.at(2);
  dry.pass(std::nullopt, reply);
  EXPECT_EQ(answer->problem, std::string(PacketFilterRunner::anchorUnseen));
  EXPECT_EQ(dry.status().problem, std::string(PacketFilterRunner::anchorUnseen));
  // Logged once, when it arose.
  std::string log = dry.log();
  std::string line = "# " + std::string(PacketFilterRunner::anchorUnseen) + "\n";
  EXPECT_EQ(log.find(line), log.rfind(line));
}

TEST(Keeper, AFilterProblemOfThisPassReachesOnlyTheNextAnswer) {
  DryKeeper dry;
  dry.folder.write("no-anchor", "");
  dry.folder.write("dns.txt", "a.test 203.0.113.5\n");
  std::vector<std::optional<std::string>> problems;
  auto reply = [&](const VariroHelper::Status& s) { problems.push_back(s.problem); };
  dry.pass(deepWork({"a.test"}), reply);
  dry.at(1);
  dry.pass(std::nullopt, reply);
  EXPECT_EQ(problems, (std::vector<std::optional<std::string>>{
                          std::nullopt, std::string(PacketFilterRunner::anchorUnseen)}));
}

TEST(Keeper, TheStateFileIsSavedWhenItChangesOrAMinuteHasPassed) {
  DryKeeper dry;
  dry.pass(deepWork({"a.test"}));
  EXPECT_EQ(dry.state().kept.clock->uptime, 1000);
  const std::string mode = "state/state.json";
  struct stat status {};
  ::stat((dry.folder / mode).c_str(), &status);
  EXPECT_EQ(status.st_mode & 0777, 0600u);

  // Only the clock changed: the file waits.
  dry.at(30);
  dry.pass();
  EXPECT_EQ(dry.state().kept.clock->uptime, 1000);
  // A new input is written at once.
  dry.at(40);
  dry.pass(deepWork({"b.test"}));
  EXPECT_EQ(dry.state().kept.clock->uptime, 1040);
  EXPECT_EQ(dry.state().kept.hosts, (Texts{"b.test", "m.b.test", "www.b.test"}));
  // A minute after the last write the clock reaches the file too.
  dry.at(99);
  dry.pass();
  EXPECT_EQ(dry.state().kept.clock->uptime, 1040);
  dry.at(100);
  dry.pass();
  EXPECT_EQ(dry.state().kept.clock->uptime, 1100);
}

TEST(Keeper, AfterARestartTheLoadedStateCountsAsSaved) {
  DryKeeper dry;
  dry.machine->uptime = 50;
  dry.pass();
  EXPECT_EQ(dry.state().kept.clock->uptime, 50);

  dry.start();
  dry.machine->uptime = 59;
  dry.pass();
  EXPECT_EQ(dry.state().kept.clock->uptime, 50);

  dry.start();
  dry.machine->uptime = 60;
  dry.pass();
  EXPECT_EQ(dry.state().kept.clock->uptime, 60);
}

TEST(Keeper, LoadsTheStateFileItCanRead) {
  StateFile held;
  held.filterToken = "7";
  held.filterBoot = "boot-1";
  const std::string text = held.encoded();
  const std::string unreadable = "# The state file could not be read. Starting with nothing held.\n";
  struct Case {
    const char* what;
    std::string content;
    std::optional<std::string> token;
    std::string logged;
  };
  const Case cases[] = {
      {"a state", text, "7", ""},
      {"exactly the largest size", text + std::string(Files::stateLimit - text.size(), ' '), "7", ""},
      {"one byte more", text + std::string(Files::stateLimit + 1 - text.size(), ' '), std::nullopt,
       "# " + Keeper::unreadStateLine(Files::Failure::tooLarge) + "\n"},
      {"no JSON", "{\"kept\":", std::nullopt, unreadable},
      {"no kept state", "{\"filterToken\":\"7\"}", std::nullopt, unreadable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DryKeeper dry;
    dry.folder.write("state/state.json", c.content);
    Keeper& keeper = dry.start();
    EXPECT_EQ(keeper.file().filterToken, c.token);
    EXPECT_EQ(dry.log(), c.logged);
  }
  // A folder in the state file's place is not read, and the log says why.
  DryKeeper dry;
  fs::create_directories(dry.folder / "state/state.json");
  EXPECT_EQ(dry.start().file(), StateFile::empty());
  EXPECT_EQ(dry.log(), "# The state file could not be read: it is not a regular file. Starting with nothing held.\n");
}

TEST(Keeper, ThePacketFilterReferenceLivesThroughTheCutWindow) {
  DryKeeper dry;
  dry.folder.write("dns.txt", "a.test 203.0.113.5\n");
  dry.folder.write("no-rules", "");
  dry.pass(deepWork({"a.test"}));
  std::string first = dry.fresh();
  EXPECT_NE(first.find("$ /sbin/pfctl -E\n$ /sbin/pfctl -sr\n$ /sbin/pfctl -f /etc/pf.conf\n$ /sbin/pfctl -sr\n"),
            std::string::npos);
  EXPECT_FALSE(fs::exists(dry.folder / "no-rules"));  // the reload put the main ruleset in place
  EXPECT_EQ(dry.state().filterToken, DryMachine::simulatedToken);
  EXPECT_EQ(dry.status().problem, std::nullopt);

  // Checked again a minute later: the reference of this boot is kept.
  dry.at(70);
  dry.pass();
  std::string again = dry.fresh();
  EXPECT_NE(again.find(kLoadLine), std::string::npos);
  EXPECT_EQ(again.find("-E"), std::string::npos);

  // After a restart of the computer the kept reference is stale: a new one is taken.
  dry.machine->boot = "boot-2";
  dry.machine->now = kNow + 80;
  dry.machine->uptime = 20;
  dry.pass();
  EXPECT_NE(dry.fresh().find("$ /sbin/pfctl -E\n"), std::string::npos);
  EXPECT_EQ(dry.state().filterBoot, "boot-2");

  // The window ends: the anchor is flushed and the reference given back, though the names stay
  // blocked in the hosts file.
  dry.machine->now = kNow + 90;
  dry.machine->uptime = 30;
  dry.pass();
  EXPECT_EQ(dry.fresh(), kFlushLines + "$ /sbin/pfctl -X " + DryMachine::simulatedToken + "\n");
  EXPECT_EQ(dry.state().filterToken, std::nullopt);
  EXPECT_EQ(dry.state().filterBoot, std::nullopt);
  EXPECT_EQ(HostsFile::listed(dry.hosts()), (Texts{"a.test", "m.a.test", "www.a.test"}));

  // Flushed stays flushed: a quiet pass runs no command at all.
  dry.machine->now = kNow + 95;
  dry.machine->uptime = 35;
  dry.pass();
  EXPECT_EQ(dry.fresh(), "");
}

TEST(Keeper, AStubbornAppIsAskedToQuitThenEndedHard) {
  DryKeeper dry;
  dry.folder.write("programs.txt", "501\t501\t" + kChatPath + "\tcom.example.chat\tstubborn\n"
                                   "0\t0\t/Applications/Root.app/Contents/MacOS/Root\tcom.example.chat\n");
  dry.pass(deepWork({}, {MacApp{"com.example.chat", "Chat"}}));
  EXPECT_NE(dry.fresh().find("# kill -TERM 501 " + kChatPath + "\n# Closing a blocked app.\n"), std::string::npos);
  EXPECT_NE(dry.folder.read("programs.txt").find("501\t"), std::string::npos);  // it survived

  dry.at(4);
  dry.pass();
  EXPECT_EQ(dry.fresh().find("kill"), std::string::npos);
  dry.at(5);
  dry.pass();
  std::string part = dry.fresh();
  EXPECT_NE(part.find("# kill -KILL 501 " + kChatPath + "\n"), std::string::npos);
  EXPECT_EQ(part.find("Closing"), std::string::npos);
  EXPECT_EQ(dry.folder.read("programs.txt").find("501\t"), std::string::npos);
  // Root's process was never signalled.
  EXPECT_EQ(dry.log().find("kill -TERM 0"), std::string::npos);
  dry.at(8);
  dry.pass();
  EXPECT_EQ(dry.fresh().find("kill"), std::string::npos);
}

TEST(Keeper, RemovalIsRefusedUnderAHardHoldAndGrantedAfterIt) {
  DryKeeper dry;
  dry.folder.write("dns.txt", "a.test 203.0.113.5\n");
  const std::string helper = dry.machine->helperPath();
  const std::string plist = dry.machine->plistPath();
  dry.folder.write(helper.substr(dry.folder.path().size() + 1), "helper");
  dry.folder.write(plist.substr(dry.folder.path().size() + 1), "plist");

  dry.pass(hardSchedule({"a.test"}));
  auto refusal = [&] { return runOnQueue(dry.queue, [&] { return dry.keeper->removalRefusal(); }); };
  EXPECT_EQ(refusal(), "A hard block runs until 12:00. The helper can be removed after it.");
  dry.at(3599);
  EXPECT_EQ(refusal(), "A hard block runs until 12:00. The helper can be removed after it.");
  EXPECT_TRUE(fs::exists(helper));

  dry.at(3600);
  EXPECT_EQ(refusal(), std::nullopt);
  dry.fresh();
  runOnQueue(dry.queue, [&] { dry.keeper->remove(); });
  EXPECT_EQ(dry.hosts(), Files::defaultHosts);
  EXPECT_FALSE(fs::exists(dry.folder / "state/state.json"));
  EXPECT_FALSE(fs::exists(dry.folder / "state"));
  EXPECT_FALSE(fs::exists(helper));
  EXPECT_FALSE(fs::exists(plist));
  EXPECT_EQ(dry.fresh(), "# Wrote 0 names to the hosts file.\n"
                         "$ /usr/bin/dscacheutil -flushcache\n"
                         "$ /usr/bin/killall -HUP mDNSResponder\n" +
                             kFlushLines + "$ /sbin/pfctl -X " + DryMachine::simulatedToken + "\n"
                             "# The shield's helper took itself off this Mac.\n");
  EXPECT_EQ(dry.keeper->file(), StateFile::empty());
  EXPECT_EQ(dry.status(), (VariroHelper::Status{2, {}, 0, 0, std::nullopt}));
}

TEST(Keeper, RemovalTakesTheStateFolderWithALeftoverTemporaryFile) {
  DryKeeper dry;
  dry.pass();
  const std::string leftover = Files::temporaryPath(dry.machine->statePath()) + "1";
  dry.folder.write(leftover.substr(dry.folder.path().size() + 1), "{\"kept\":");
  dry.folder.write("kept-by-the-user", "mine");
  runOnQueue(dry.queue, [&] { dry.keeper->remove(); });
  EXPECT_FALSE(fs::exists(dry.folder / "state"));
  EXPECT_EQ(dry.folder.read("kept-by-the-user"), "mine");
}

TEST(Keeper, LookUpsRunInsideThePassOnlyWhenInline) {
  DryKeeper dry(LookUps::inBackground);
  dry.folder.write("dns.txt", "a.test 203.0.113.5\n");
  dry.pass(deepWork({"a.test"}));
  // The pass hands the names to a background look-up and loads nothing itself.
  std::string first = dry.fresh();
  EXPECT_EQ(first.find(kLoadLine), std::string::npos);
  EXPECT_TRUE(dry.state().kept.cutAddresses.empty());

  // What the look-up finds comes back to the queue through `addCut`, whose pass loads it.
  dry.at(5);
  auto guard = asio::make_work_guard(dry.queue);
  dry.queue.restart();
  while (dry.keeper->file().kept.cutAddresses.empty()) {
    ASSERT_EQ(dry.queue.run_one_for(std::chrono::seconds(20)), 1u) << "the look-up never came back";
  }
  EXPECT_NE(dry.log().find("# look up 3 names: a.test m.a.test www.a.test\n"), std::string::npos);
  std::string loaded = dry.fresh();
  EXPECT_NE(loaded.find(kLoadLine + "\n  | table <kova_variro> persist { 203.0.113.5 }\n"), std::string::npos);
  EXPECT_EQ(dry.state().kept.cutAddresses, Texts{"203.0.113.5"});

  // `addCut` takes what it is handed into the open window.
  runOnQueue(dry.queue, [&] { dry.keeper->addCut({"203.0.113.9", "192.168.1.1"}); });
  EXPECT_EQ(dry.state().kept.cutAddresses, (Texts{"203.0.113.5", "203.0.113.9"}));

  // Addresses that come back after the window closed are dropped.
  dry.at(91);
  dry.pass();
  dry.fresh();
  runOnQueue(dry.queue, [&] { dry.keeper->addCut({"198.51.100.7"}); });
  EXPECT_EQ(dry.fresh().find(kLoadLine), std::string::npos);
  EXPECT_TRUE(dry.keeper->file().kept.cutAddresses.empty());
}

TEST(Keeper, StatusEvaluatesTheKeptStateWithoutEffects) {
  DryKeeper dry;
  dry.pass(deepWork({"a.test"}));
  const std::string log = dry.log();
  const std::string state = dry.folder.read("state/state.json");
  const std::string hosts = dry.hosts();

  Keeper& keeper = dry.start();  // never started, as for a one-shot command
  dry.at(60);
  EXPECT_EQ(dry.status(), (VariroHelper::Status{2, {}, 3, 0, std::nullopt}));
  dry.at(3600);  // the deep work has ended
  EXPECT_EQ(dry.status(), (VariroHelper::Status{2, {}, 0, 0, std::nullopt}));
  EXPECT_EQ(dry.log(), log);
  EXPECT_EQ(dry.folder.read("state/state.json"), state);
  EXPECT_EQ(dry.hosts(), hosts);
  EXPECT_EQ(keeper.file(), StateFile::decoded(state));
  EXPECT_EQ(keeper.last(), std::nullopt);
}

TEST(Keeper, StatusRightAfterAPassIsThatOfAPassOverWhatItKept) {
  const VariroInput inputs[] = {hardSchedule({"a.test", "x.com"}),
                                deepWork({"a.test"}, {MacApp{"com.example.chat", "Chat"}}), nothing()};
  for (const VariroInput& input : inputs) {
    DryKeeper dry;
    dry.pass(input);
    VariroHelper::Status after = dry.status();
    // A keeper that starts over the state file has no last pass: it works the status out anew.
    dry.start();
    EXPECT_EQ(dry.status(), after);
  }
  // A moment later the status is worked out again: the hold has ended.
  DryKeeper dry;
  dry.pass(hardSchedule({"a.test"}));
  EXPECT_EQ(dry.status().holds.size(), 1u);
  dry.at(3600);
  EXPECT_EQ(dry.status(), (VariroHelper::Status{2, {}, 0, 0, std::nullopt}));
}

TEST(Keeper, RunOnQueueReturnsAnswersAndErrorsInOrder) {
  asio::io_context queue;
  std::vector<int> order;
  asio::post(queue, [&] { order.push_back(1); });
  EXPECT_EQ(runOnQueue(queue, [&] {
              order.push_back(2);
              // Already on the queue: runs at once rather than waiting for itself.
              return runOnQueue(queue, [] { return 40; }) + 2;
            }),
            42);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_THROW(runOnQueue(queue, [] { throw std::runtime_error("no"); }), std::runtime_error);
  queue.stop();
  runOnQueue(queue, [&] { order.push_back(3); });  // a stopped queue is restarted
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

}  // namespace
}  // namespace kova

namespace kova {
namespace {

// The largest input cleaning lets through: 20 lists of 200 sites of 249 characters each, blocked
// by a deep work (its section, with every site's www name as well, is over 6 MB).
VariroInput hugeInput() {
  VariroInput input;
  input.variro = Variro::empty();
  for (int l = 0; l < 20; ++l) {
    BlockList one = list({});
    one.id = "l" + std::to_string(l);
    for (int d = 0; d < 200; ++d) {
      // Four labels of at most 63 characters, 249 characters in all.
      std::string first = std::to_string(l) + "-" + std::to_string(d) + "-";
      first += std::string(60 - first.size(), 'x');
      one.domains.push_back(first + "." + std::string(60, 'y') + "." + std::string(60, 'z') + "." +
                            std::string(61 - 5, 'w') + ".test");
    }
    input.variro.lists.push_back(std::move(one));
  }
  input.deepWork = DeepWork{"Essay", kNow + 3600};
  return input;
}

TEST(KeeperHosts, TheFileNeverOutgrowsItsReaderAndABlockOfAnySizeIsLifted) {
  DryKeeper dry;
  const std::string user = "127.0.0.1\tlocalhost\n0.0.0.0 my-own-block.test\n";
  const std::string path = dry.folder.write("etc/hosts", user);

  // Too many names for the file: the section holds those that fit, and the status says that
  // not all of them are blocked.
  dry.pass(hugeInput());
  const std::string written = dry.hosts();
  EXPECT_LE(written.size(), Files::hostsLimit);
  EXPECT_EQ(dry.keeper->problem(), std::string(Keeper::hostsProblemText));
  EXPECT_NO_THROW(Files::readHosts(path));
  EXPECT_GT(HostsFile::listed(written).size(), 1000u);
  EXPECT_EQ(written.rfind(user, 0), 0u);
  // The next pass finds the file holding all it can: the names that did not fit are still not
  // blocked, and the problem stays.
  dry.at(1);
  dry.pass();
  EXPECT_EQ(dry.hosts(), written);
  EXPECT_EQ(dry.keeper->problem(), std::string(Keeper::hostsProblemText));

  // A file grown past the reader's limit all the same (by an older helper) still has its
  // section taken out, whole, by the removal.
  std::string big = user + std::string(HostsFile::begin) + "\n";
  for (int i = 0; big.size() <= Files::hostsLimit + 100000; ++i) {
    const std::string name = std::to_string(i) + std::string(50, 'y') + "." + std::string(60, 'z') + ".test";
    big += "0.0.0.0\t" + name + "\n::\t" + name + "\n";
  }
  big += std::string(HostsFile::end) + "\n";
  dry.folder.write("etc/hosts", big);
  EXPECT_TRUE(runOnQueue(dry.queue, [&] { return dry.keeper->remove(); }));
  EXPECT_EQ(dry.hosts(), user);
  EXPECT_NE(dry.log().find(std::string(Keeper::removedText)), std::string::npos);
}

// A section cut to what fits, or left without names it may not hold: the log line, the answer
// and a later status all count the names it holds.
TEST(KeeperHosts, TheCountIsOfTheNamesTheSectionHolds) {
  DryKeeper dry;
  dry.folder.write("etc/hosts", "127.0.0.1\tlocalhost\n");
  std::optional<VariroHelper::Status> answer;
  dry.pass(hugeInput(), [&](const VariroHelper::Status& s) { answer = s; });
  const std::size_t written = HostsFile::listed(dry.hosts()).size();
  ASSERT_GT(written, 1000u);
  ASSERT_LT(written, dry.keeper->last()->hosts.size());
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->hosts, static_cast<int64_t>(written));
  EXPECT_NE(dry.log().find("# Wrote " + std::to_string(written) + " names to the hosts file.\n"), std::string::npos);
  EXPECT_EQ(dry.status().hosts, static_cast<int64_t>(written));
  dry.at(1);
  EXPECT_EQ(dry.status().hosts, static_cast<int64_t>(written)) << "worked out afresh";
  dry.pass(deepWork({"a.test"}), [&](const VariroHelper::Status& s) { answer = s; });
  EXPECT_EQ(answer->hosts, 3) << "all names fit again";

  // A name the section may not hold (its "www." name is 255 characters long) is not counted.
  const std::string longest = std::string(61, 'x') + "." + std::string(61, 'y') + "." + std::string(61, 'z') + "." +
                              std::string(60, 'w') + ".test";
  dry.fresh();
  dry.pass(deepWork({longest}), [&](const VariroHelper::Status& s) { answer = s; });
  EXPECT_EQ(HostsFile::listed(dry.hosts()), (Texts{"m." + longest, longest}));
  EXPECT_EQ(answer->hosts, 2);
  EXPECT_EQ(dry.status().hosts, 2);
  EXPECT_NE(dry.fresh().find("# Wrote 2 names to the hosts file.\n"), std::string::npos);
}

// A stream of passes that each rewrite the section logs a few lines a minute, not one a pass;
// the effects themselves all happen.
TEST(KeeperHosts, RepeatedEffectLinesAreLimited) {
  DryKeeper dry;
  for (int i = 0; i < 40; ++i) dry.pass(deepWork({i % 2 == 0 ? "a.test" : "b.test"}));
  const std::string log = dry.log();
  auto count = [&](const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = log.find(what); at != std::string::npos; at = log.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("# Wrote 3 names to the hosts file.\n"), Keeper::effectLines);
  EXPECT_EQ(count("$ /usr/bin/dscacheutil -flushcache\n"), 40u);
  EXPECT_EQ(HostsFile::listed(dry.hosts()), (Texts{"b.test", "m.b.test", "www.b.test"}));
  // A minute on, the next line is logged again.
  dry.at(60);
  dry.pass(deepWork({"a.test"}));
  EXPECT_NE(dry.fresh().find("# Wrote 3 names to the hosts file.\n"), std::string::npos);
}

TEST(KeeperHosts, ARemovalThatCannotTakeTheSectionOutIsNotDoneAndNotReportedDone) {
  DryKeeper dry;
  dry.pass(deepWork({"a.test"}));
  ASSERT_TRUE(fs::exists(dry.folder / "state/state.json"));
  // Something that is not a file stands in the hosts file's place.
  fs::remove(dry.folder / "etc/hosts");
  fs::create_directories(dry.folder / "etc/hosts");
  EXPECT_FALSE(runOnQueue(dry.queue, [&] { return dry.keeper->remove(); }));
  EXPECT_FALSE(dry.keeper->removed());
  EXPECT_EQ(dry.keeper->problem(), std::string(Keeper::hostsProblemText));
  EXPECT_TRUE(fs::exists(dry.folder / "state/state.json")) << "the helper stays whole";
  EXPECT_EQ(dry.log().find(std::string(Keeper::removedText)), std::string::npos);
  EXPECT_GT(dry.status().hosts, 0);
}

TEST(KeeperHosts, ARemovedKeeperRunsNoPassAnyMore) {
  DryKeeper dry;
  const std::string user = "127.0.0.1\tlocalhost\n";
  dry.folder.write("etc/hosts", user);
  dry.pass(deepWork({"a.test"}));
  ASSERT_TRUE(runOnQueue(dry.queue, [&] { return dry.keeper->remove(); }));
  dry.fresh();
  // An input sent just before the daemon leaves, a timer and a look-up coming back: nothing is
  // written, run or logged.
  dry.pass(deepWork({"b.test"}));
  dry.pass();
  runOnQueue(dry.queue, [&] { dry.keeper->addCut({"203.0.113.5"}); });
  EXPECT_EQ(dry.hosts(), user);
  EXPECT_FALSE(fs::exists(dry.folder / "state"));
  EXPECT_EQ(dry.fresh(), "");
  EXPECT_EQ(dry.status().hosts, 0);
}

}  // namespace
}  // namespace kova

namespace kova {
namespace {

// A year-long hold planted in a state folder that others could write to is never taken up: the
// folder goes aside before anything in it is read, and the removal is not refused.
TEST(Keeper, AStateFolderOthersCouldWriteIsMovedAsideUnread) {
  DryKeeper dry;
  StateFile planted;
  planted.kept.input.holds = {VariroHold{"s1", "Planted", {list({"a.test"})}, kNow - 60, kNow + 365 * 86400.0}};
  dry.folder.write("state/state.json", planted.encoded());
  const std::string state = dry.folder / "state";
  ::chmod(state.c_str(), 0777);

  Keeper& keeper = dry.start();
  EXPECT_TRUE(keeper.file().kept.input.holds.empty());
  EXPECT_EQ(runOnQueue(dry.queue, [&] { return dry.keeper->removalRefusal(); }), std::nullopt);
  EXPECT_EQ(dry.log(), "# Others could write to the state folder: it was moved aside to " + state +
                           ".moved-1 and a fresh one made.\n");
  dry.pass();
  EXPECT_TRUE(dry.state().kept.input.holds.empty()) << "the fresh folder holds what the helper saved";
}

}  // namespace
}  // namespace kova
