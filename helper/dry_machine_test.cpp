/*
 * Pins down how a simulated machine answers when the helper's work runs against a folder instead
 * of the real system. Tests put small text files and marker files into a temporary folder, call
 * the machine, and compare its answers with what it appended to commands.log there. Commands to
 * tools are recorded and answered from a script, lookups are answered from dns.txt and running
 * programs from programs.txt, which a kill rewrites. The log is the shared state: it grows with
 * the calls, so a test that compares it whole needs a fresh folder or must delete it between
 * cases.
 */
#include "helper/dry_machine.h"

#include <gtest/gtest.h>
#include <plist/plist.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/shieldhelper/helper_install.h"
#include "helper/system_info.h"
#include "helper/test_support.h"

namespace kova {

namespace {

using testing::TestFolder;
using Arguments = std::vector<std::string>;

// The folder has to stay declared before the machine: members are built in order, and the
// machine's initializer reads folder.path(). Being quiet keeps the machine's log lines off the
// test output while they still reach commands.log.
struct DryFolder {
  TestFolder folder;
  DryMachine machine{folder.path()};
  DryFolder() { machine.quiet = true; }
  std::string log() const { return folder.read("commands.log"); }
  // A marker is an empty file whose presence alone switches an answer, so its content does not
  // matter.
  void touch(const std::string& marker) const { folder.write(marker, ""); }
};

TEST(DryMachine, RecordsCommandsWithTheirInput) {
  struct Case {
    const char* name;
    std::string tool;
    Arguments arguments;
    std::optional<std::string> input;
    std::string logged;
  };
  // No input and empty input are recorded differently: without input the entry ends after the
  // command line, while "" adds one more line break. Input made of line breaks alone is recorded
  // like "", because its empty lines are dropped and nothing is left to print after the "  | "
  // prefix.
  const Case cases[] = {
      {"no arguments", "/usr/bin/dscacheutil", {}, std::nullopt, "$ /usr/bin/dscacheutil\n"},
      {"arguments joined unquoted", "/usr/bin/killall", {"-HUP", "mDNSResponder"}, std::nullopt,
       "$ /usr/bin/killall -HUP mDNSResponder\n"},
      {"input lines, empty ones left out", "/sbin/pfctl", {"-a", "x", "-f", "-"},
       std::string("table <t> persist { 1.2.3.4 }\n\nblock all\n"),
       "$ /sbin/pfctl -a x -f -\n  | table <t> persist { 1.2.3.4 }\n  | block all\n"},
      {"input without a final line break", "/bin/cat", {}, std::string("one\ntwo"),
       "$ /bin/cat\n  | one\n  | two\n"},
      {"input with no line at all", "/bin/cat", {}, std::string("\n\n"), "$ /bin/cat\n\n"},
      {"empty input", "/bin/cat", {}, std::string(""), "$ /bin/cat\n\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each case, so that the log holds this one command and can be compared
    // whole.
    DryFolder dry;
    EXPECT_EQ(dry.machine.run(c.tool, c.arguments, c.input), (RunResult{0, ""}));
    EXPECT_EQ(dry.log(), c.logged);
  }
}

TEST(DryMachine, MissingToolsAreRecordedNotRun) {
  DryFolder dry;
  // If the command were really run, touch would create this file, so its absence afterwards proves
  // that the command was only recorded.
  std::string marker = dry.folder / "ran";
  EXPECT_EQ(dry.machine.runWithoutInput("/bin/touch", {marker}), (RunResult{0, ""}));
  EXPECT_FALSE(std::filesystem::exists(marker));
  EXPECT_EQ(dry.machine.runWithoutInput("/no/such/tool", {}), (RunResult{0, ""}));
  EXPECT_EQ(dry.log(), "$ /bin/touch " + marker + "\n$ /no/such/tool\n");
}

TEST(DryMachine, PacketFilterAnswersFollowTheMarkers) {
  const std::string withAnchor =
      "scrub-anchor \"com.apple/*\" all fragment reassemble\nanchor \"com.apple/*\" all\n";
  const std::string withoutAnchor =
      "scrub-anchor \"com.apple/*\" all fragment reassemble\nblock drop in all\n";
  const std::string state = std::string("ALL tcp 192.168.1.2:50000 -> ") + DryMachine::simulatedRemote +
                            ":443 ESTABLISHED:ESTABLISHED\n";
  struct Case {
    std::vector<std::string> markers;
    Arguments arguments;
    std::string output;
  };
  // Arguments have to match as a whole: {"-s", "-s"} is not taken for "-ss" and {"-E", "-E"} not
  // for "-E", and both answer nothing. When both rule markers are present, no-anchor wins over
  // no-rules, so the listing without the anchor comes back instead of an empty one.
  const Case cases[] = {
      {{}, {"-E"}, std::string("pf enabled\nToken : ") + DryMachine::simulatedToken + "\n"},
      {{}, {"-s", "info"}, "Status: Enabled for 0 days 00:10:00\n"},
      {{}, {"-sr"}, withAnchor},
      {{"no-rules"}, {"-sr"}, ""},
      {{"no-anchor"}, {"-sr"}, withoutAnchor},
      {{"no-anchor", "no-rules"}, {"-sr"}, withoutAnchor},
      {{}, {"-ss"}, ""},
      {{"states"}, {"-ss"}, state},
      {{"states"}, {"-s", "-s"}, ""},
      {{}, {"-X", DryMachine::simulatedToken}, ""},
      {{}, {"-a", "com.apple/250.KovaVariro", "-F", "rules"}, ""},
      {{}, {"-E", "-E"}, ""},
      {{}, {"-k", "0.0.0.0/0", "-k", "203.0.113.80"}, ""},
  };
  for (const Case& c : cases) {
    DryFolder dry;
    std::string shown;
    for (const std::string& m : c.markers) {
      dry.touch(m);
      shown += m + " ";
    }
    // The trace shows markers and arguments together, because several cases differ in just one of
    // the two.
    for (const std::string& a : c.arguments) shown += a + " ";
    SCOPED_TRACE(shown);
    EXPECT_EQ(dry.machine.runWithoutInput("/sbin/pfctl", c.arguments), (RunResult{0, c.output}));
  }

  // The same arguments to another tool answer nothing.
  DryFolder other;
  EXPECT_EQ(other.machine.runWithoutInput("/usr/sbin/pfctl", {"-s", "info"}), (RunResult{0, ""}));
}

TEST(DryMachine, ReloadingTheMainRulesetRemovesTheNoRulesMarker) {
  DryFolder dry;
  // A marker counts whatever it is: here a folder.
  std::filesystem::create_directories(dry.folder / "no-rules/inside");
  // The empty answer first proves that the marker is in effect; without this step the later
  // listing would say nothing about the reload.
  EXPECT_EQ(dry.machine.runWithoutInput("/sbin/pfctl", {"-sr"}).output, "");
  EXPECT_EQ(dry.machine.runWithoutInput("/sbin/pfctl", {"-f", "/etc/pf.conf"}), (RunResult{0, ""}));
  EXPECT_FALSE(std::filesystem::exists(dry.folder / "no-rules"));
  // The listing is back to the one with the anchor line, as the reload took the marker away along
  // with the folder inside it.
  EXPECT_EQ(dry.machine.runWithoutInput("/sbin/pfctl", {"-sr"}).output,
            "scrub-anchor \"com.apple/*\" all fragment reassemble\nanchor \"com.apple/*\" all\n");
  // Reloading again, with nothing to remove, is fine.
  EXPECT_EQ(dry.machine.runWithoutInput("/sbin/pfctl", {"-f", "/etc/pf.conf"}), (RunResult{0, ""}));
}

TEST(DryMachine, LookUpsAreRecordedAndAnsweredFromDnsTxt) {
  DryFolder dry;
  dry.folder.write("dns.txt",
                   "a.example 8.8.8.8  1.1.1.1\n"
                   "\n"
                   "b.example\t9.9.9.9 10.0.0.1\r\n"
                   "c.example 2A00:1450::AB ::1 not-an-address\n"
                   "a.example 8.8.8.8 203.0.113.5\n"
                   "   d.example 4.4.4.4\n"
                   "A.example 5.5.5.5\n");
  struct Case {
    std::vector<std::string> names;
    std::string logged;
    std::vector<std::string> addresses;
  };
  const Case cases[] = {
      {{"a.example"}, "# look up 1 names: a.example\n", {"1.1.1.1", "203.0.113.5", "8.8.8.8"}},
      // The tab is no separator: "b.example\t9.9.9.9" is one field, a name nobody asks for.
      {{"b.example"}, "# look up 1 names: b.example\n", {}},
      {{"c.example", "d.example"}, "# look up 2 names: c.example d.example\n", {"2a00:1450::ab", "4.4.4.4"}},
      {{"x1", "x2", "x3", "a.example"}, "# look up 4 names: x1 x2 x3 a.example\n",
       {"1.1.1.1", "203.0.113.5", "8.8.8.8"}},
      {{"x1", "x2", "x3", "x4", "a.example"}, "# look up 5 names: x1 x2 x3 x4 \xE2\x80\xA6\n",
       {"1.1.1.1", "203.0.113.5", "8.8.8.8"}},
      // Names are compared as they stand, without the real machine's filter.
      {{"A.example"}, "# look up 1 names: A.example\n", {"5.5.5.5"}},
      {{}, "# look up 0 names: \n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.logged);
    // The folder is shared by the cases because dns.txt stays the same, so the log has to go
    // before each lookup to hold one line.
    std::remove((dry.folder / "commands.log").c_str());
    EXPECT_EQ(dry.machine.lookUp(c.names), c.addresses);
    EXPECT_EQ(dry.log(), c.logged);
  }
}

TEST(DryMachine, UnreadableDnsTxtAnswersNothing) {
  DryFolder dry;
  EXPECT_EQ(dry.machine.lookUp({"a.example"}), std::vector<std::string>{});
  // The byte 0xFF cannot occur in UTF-8. One such byte makes the whole file unreadable, so even
  // the well-formed address before it is not answered.
  dry.folder.write("dns.txt", "a.example 8.8.8.8 \xFF\n");
  EXPECT_EQ(dry.machine.lookUp({"a.example"}), std::vector<std::string>{});
  EXPECT_EQ(dry.log(), "# look up 1 names: a.example\n# look up 1 names: a.example\n");
}

TEST(DryMachine, RealNamesAskDigAndRecordOnlyTheLookUp) {
  DryFolder dry;
  // Stands in for dig: it appends the arguments it was given to dig.log and prints one fixed
  // address. That address differs from the one in dns.txt, so the answer shows which source was
  // used.
  std::string dig = dry.folder.script("fake-dig", "echo \"$*\" >> '" + dry.folder.path() + "/dig.log'\necho 8.8.4.4");
  dry.folder.write("dns.txt", "ok.example 1.1.1.1\n");
  dry.machine.realNames = true;
  dry.machine.digPath = dig;
  // Bad.example, with its capital letter, is missing from the arguments in dig.log although the
  // lookup line in commands.log names it: the filter works after the recording. The remaining name
  // is asked for both A and AAAA in a single call of dig.
  EXPECT_EQ(dry.machine.lookUp({"ok.example", "Bad.example"}), std::vector<std::string>{"8.8.4.4"});
  EXPECT_EQ(dry.log(), "# look up 2 names: ok.example Bad.example\n");
  EXPECT_EQ(dry.folder.read("dig.log"), "+short +time=2 +tries=1 ok.example A ok.example AAAA\n");
}

// Rows as a person might type them, good and bad mixed. A double tab counts as one separator,
// 2147483648 is one more than a signed 32-bit pid can hold, and 4294967295 is the largest unsigned
// 32-bit user id.
const char* const programsText =
    "101\t501\t/Applications/Game.app/Contents/MacOS/Game\n"
    "short\tline\n"
    "102\t\t501\t/Applications/Chat.app/Contents/MacOS/Chat\tcom.example.chat\n"
    "x7\t501\t/Applications/Bad.app/Contents/MacOS/Bad\n"
    "103\t-1\t/Applications/Neg.app/Contents/MacOS/Neg\n"
    "\r\n"
    "0104\t501\t/Applications/Zero.app/Contents/MacOS/Zero\n"
    "+105\t0\t/Applications/Root.app/Contents/MacOS/Root\tstubborn\n"
    "2147483648\t501\t/Applications/Big.app/Contents/MacOS/Big\n"
    "106\t4294967295\t/Applications/Web.app/Contents/MacOS/Web\tcom.example.web\tstubborn\n";

TEST(DryMachine, ProgramsAreTheReadableRowsOfProgramsTxt) {
  DryFolder dry;
  // A missing programs.txt means that nothing is running; it is no error.
  EXPECT_EQ(dry.machine.programs(), std::vector<RunningProgram>{});
  dry.folder.write("programs.txt", programsText);
  // Numbers are read by value, so "0104" gives 104 and "+105" gives 105. The rows with pid x7,
  // user -1 and the pid that is too large are left out, as are the short and the blank row.
  EXPECT_EQ(dry.machine.programs(), (std::vector<RunningProgram>{
                                        {101, 501, "/Applications/Game.app/Contents/MacOS/Game"},
                                        {102, 501, "/Applications/Chat.app/Contents/MacOS/Chat"},
                                        {104, 501, "/Applications/Zero.app/Contents/MacOS/Zero"},
                                        {105, 0, "/Applications/Root.app/Contents/MacOS/Root"},
                                        {106, 4294967295u, "/Applications/Web.app/Contents/MacOS/Web"},
                                    }));
}

TEST(DryMachine, KillsRewriteProgramsTxt) {
  // What a kill makes of programsText when no row is removed: rows are split and joined again with
  // single tabs, and rows of fewer than three fields disappear. Rows that programs() refuses, such
  // as the one with x7, are kept, since the rewrite does not check their numbers.
  const std::string cleaned =
      "101\t501\t/Applications/Game.app/Contents/MacOS/Game\n"
      "102\t501\t/Applications/Chat.app/Contents/MacOS/Chat\tcom.example.chat\n"
      "x7\t501\t/Applications/Bad.app/Contents/MacOS/Bad\n"
      "103\t-1\t/Applications/Neg.app/Contents/MacOS/Neg\n"
      "0104\t501\t/Applications/Zero.app/Contents/MacOS/Zero\n"
      "+105\t0\t/Applications/Root.app/Contents/MacOS/Root\tstubborn\n"
      "2147483648\t501\t/Applications/Big.app/Contents/MacOS/Big\n"
      "106\t4294967295\t/Applications/Web.app/Contents/MacOS/Web\tcom.example.web\tstubborn\n";
  // Gives the cleaned text less one row, cut from the start of the row through its line break. The
  // row start has to occur in the text, or erase would throw.
  auto without = [&](const std::string& rowStart) {
    std::string text = cleaned;
    size_t at = text.find(rowStart);
    text.erase(at, text.find('\n', at) + 1 - at);
    return text;
  };
  struct Case {
    const char* name;
    int32_t pid;
    bool hard;
    std::string left;
  };
  // The pid is compared as text here, unlike in programs(): a kill of 104 does not find the row
  // "0104", though programs() reports that row as pid 104.
  const Case cases[] = {
      {"soft kill of an unmarked row", 101, false, without("101\t")},
      {"soft kill of a stubborn row", 106, false, cleaned},
      {"hard kill of a stubborn row", 106, true, without("106\t")},
      {"a pid written with leading zeros or a sign is not matched", 104, true, cleaned},
      {"a sign is not matched either", 105, true, cleaned},
      {"no such pid still rejoins the rows", 999, true, cleaned},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DryFolder dry;
    dry.folder.write("programs.txt", programsText);
    ::chmod((dry.folder / "programs.txt").c_str(), 0640);
    // The path given is in none of the rows, so a removed row was found by its pid alone. The log
    // line repeats the path as it was passed in.
    dry.machine.kill(RunningProgram{c.pid, 501, "/some/path"}, c.hard);
    EXPECT_EQ(dry.folder.read("programs.txt"), c.left);
    EXPECT_EQ(dry.log(), std::string("# kill ") + (c.hard ? "-KILL " : "-TERM ") +
                             std::to_string(c.pid) + " /some/path\n");
    struct stat status {};
    ASSERT_EQ(::stat((dry.folder / "programs.txt").c_str(), &status), 0);
    // The rewrite has to carry over the permissions of the old file; a new file with default ones
    // would not show 0640.
    EXPECT_EQ(status.st_mode & 0777, 0640u);
    // No temporary file is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dry.folder.path()),
                            std::filesystem::directory_iterator()),
              2);
  }
}

TEST(DryMachine, KillOfTheLastRowLeavesALineBreak) {
  DryFolder dry;
  // With the only row gone, what remains is the final line break, and that has to read back as no
  // programs at all.
  dry.folder.write("programs.txt", "7\t501\t/A.app/Contents/MacOS/A\n");
  dry.machine.kill(RunningProgram{7, 501, "/A.app/Contents/MacOS/A"}, false);
  EXPECT_EQ(dry.folder.read("programs.txt"), "\n");
  EXPECT_EQ(dry.machine.programs(), std::vector<RunningProgram>{});
}

TEST(DryMachine, KillKeepsAProgramsTxtItCannotRead) {
  DryFolder dry;
  // As the text cannot be decoded, the rewrite is skipped and the file stays byte for byte the
  // same, while the kill itself is still recorded.
  const std::string notText = "7\t501\t/A.app/Contents/MacOS/A\xFF\n";
  dry.folder.write("programs.txt", notText);
  dry.machine.kill(RunningProgram{7, 501, "/A.app/Contents/MacOS/A"}, true);
  EXPECT_EQ(dry.folder.read("programs.txt"), notText);
  EXPECT_EQ(dry.log(), "# kill -KILL 7 /A.app/Contents/MacOS/A\n");
}

// Builds a minimal Info.plist. The dictionary takes ownership of the string node, so freeing the
// root frees both, but the XML buffer is separate and has to be freed on its own after it was
// copied.
std::string xmlPlistWithID(const char* id) {
  plist_t root = plist_new_dict();
  plist_dict_set_item(root, "CFBundleIdentifier", plist_new_string(id));
  char* bytes = nullptr;
  uint32_t length = 0;
  plist_to_xml(root, &bytes, &length);
  std::string result(bytes, length);
  std::free(bytes);
  plist_free(root);
  return result;
}

TEST(DryMachine, IdentifiersComeFromTheRowOrTheRealInfoPlist) {
  DryFolder dry;
  TestFolder apps;  // the real bundles lie outside the dry folder
  apps.write("Game.app/Contents/Info.plist", xmlPlistWithID("com.example.game"));
  apps.write("Other.app/Contents/Info.plist", xmlPlistWithID("com.example.other"));
  apps.write("Stub.app/Contents/Info.plist", xmlPlistWithID("com.example.stub"));
  apps.write("Bad.app/Contents/Info.plist", xmlPlistWithID("not valid"));
  std::string game = apps / "Game.app";
  std::string stub = apps / "Stub.app";
  std::string tool = apps / "Tool.app";
  // The first row that lies in a bundle decides, so com.row.later and com.row.second are never
  // used. A fourth field is taken unchecked, while an identifier from an Info.plist is checked:
  // "not valid" yields none.
  dry.folder.write("programs.txt",
                   "1\t501\t" + game + "/Contents/MacOS/Game\n" +
                   "2\t501\t" + game + "/Contents/MacOS/Game\tcom.row.later\n" +
                   "3\t501\t" + stub + "/Contents/MacOS/Stub\tstubborn\n" +
                   "4\t501\t" + tool + "/Contents/MacOS/Tool\tnot checked at all\n" +
                   "5\t501\t" + tool + "/Contents/MacOS/Tool\tcom.row.second\n");
  struct Case {
    std::string bundle;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {game, "com.example.game"},  // the first row has three fields: the real Info.plist
      {stub, "stubborn"},          // the fourth field, whatever it says
      {tool, "not checked at all"},
      {apps / "Other.app", "com.example.other"},  // no row
      {apps / "Bad.app", std::nullopt},
      {apps / "Gone.app", std::nullopt},
      {game + "/", "com.example.game"},  // no row matches as text; the real file answers
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bundle);
    EXPECT_EQ(dry.machine.identifier(c.bundle), c.expected);
  }
  // Asking for identifiers leaves no trace in the log.
  EXPECT_EQ(dry.log(), "");
}

TEST(DryMachine, LogLinesGoToTheCommandLogAndStandardOutput) {
  DryFolder dry;
  dry.machine.quiet = false;
  ::testing::internal::CaptureStdout();
  dry.machine.log("Closing a blocked app.");
  dry.machine.quiet = true;
  dry.machine.log("Quiet line.");
  // Standard output gets the bare line, and only while the machine is not quiet; the command log
  // gets both lines, with "# " in front.
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Closing a blocked app.\n");
  EXPECT_EQ(dry.log(), "# Closing a blocked app.\n# Quiet line.\n");
}

TEST(DryMachine, RecordAppendsWholeLinesFromManyThreads) {
  DryFolder dry;
  dry.machine.record("first\n");
  // A line break is added where the text lacks one and not doubled where it has one.
  dry.machine.record("second");
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // The loop counter is captured by value, since it changes while the threads run. The folder is
    // captured by reference and outlives them because they are joined below.
    threads.emplace_back([&dry, t] {
      for (int i = 0; i < 100; ++i) dry.machine.record("thread " + std::to_string(t));
    });
  }
  for (std::thread& t : threads) t.join();
  std::string log = dry.log();
  EXPECT_EQ(log.rfind("first\nsecond\n", 0), 0u);
  size_t lines = 0;
  for (char c : log) lines += c == '\n';
  // Two lines from before the threads plus 4 times 100 from them. Together with the count per
  // thread this shows that no line was lost or torn apart by another.
  EXPECT_EQ(lines, 402u);
  for (int t = 0; t < 4; ++t) {
    std::string line = "thread " + std::to_string(t) + "\n";
    size_t count = 0;
    for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++count;
    EXPECT_EQ(count, 100u);
  }
}

TEST(DryMachine, ACommandLogThatCannotBeWrittenIsIgnored) {
  TestFolder folder;
  // The folder is never created, so appending to the log fails on each call. The calls still have
  // to answer as usual, and none may create the folder on the way.
  DryMachine machine(folder / "missing-folder");
  machine.quiet = true;
  EXPECT_EQ(machine.runWithoutInput("/sbin/pfctl", {"-s", "info"}).status, 0);
  machine.log("nowhere");
  machine.kill(RunningProgram{5, 501, "/x"}, true);
  EXPECT_EQ(machine.lookUp({"a"}), std::vector<std::string>{});
  EXPECT_FALSE(std::filesystem::exists(folder / "missing-folder"));
}

TEST(DryMachine, ClockCalendarAndPlaces) {
  DryFolder dry;
  dry.machine.now = Date(800000000);
  dry.machine.uptime = 1234.5;
  dry.machine.boot = "boot-1";
  dry.machine.zone = Calendar::named("Europe/Berlin");
  VariroDaemon::Clock fixed{Date(800000000), 1234.5, "boot-1"};
  EXPECT_EQ(dry.machine.clock(), fixed);
  // Asked twice, because a clock with fixed values must not move on between readings.
  EXPECT_EQ(dry.machine.clock(), fixed);
  EXPECT_EQ(dry.machine.calendar().identifier(), "Europe/Berlin");

  // With none of the values set, the machine reads the real clock, boot session and time zone. The
  // comparisons allow equality, since two quick readings can be the same.
  DryMachine live(dry.folder.path());
  Date before = Date::now();
  VariroDaemon::Clock first = live.clock();
  VariroDaemon::Clock second = live.clock();
  EXPECT_GE(first.wall, before);
  EXPECT_GE(second.uptime, first.uptime);
  EXPECT_EQ(first.boot, SystemInfo::bootSession());
  EXPECT_EQ(live.calendar(), Calendar::system());

  const std::string& root = dry.folder.path();
  EXPECT_EQ(dry.machine.hostsPath(), root + "/etc/hosts");
  EXPECT_EQ(dry.machine.statePath(), root + "/state/state.json");
  // The real absolute path is appended to the folder as it stands, so the dry folder mirrors the
  // layout of the real system.
  EXPECT_EQ(dry.machine.helperPath(), root + VariroHelper::helperPath());
  EXPECT_EQ(dry.machine.plistPath(), root + VariroHelper::plistPath());
}

}  // namespace
}  // namespace kova
