// The helper executable driven from outside, as a person would run it dry: each test makes a
// fresh folder, runs the built kova-variro in it and reads back its output, its exit status and
// the folder's files.
//
// A dry run refuses root, so when the tests run as root the executable is copied into a folder
// that everyone can read and run as the unprivileged user 65534 (nobody), and everything the
// tests put into the folder is given to that user first.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/base/date.h"
#include "core/base/json.h"
#include "helper/dry_machine.h"
#include "helper/launch.h"
#include "helper/process_test_support.h"
#include "helper/state_file.h"
#include "helper/test_support.h"


namespace kova {
namespace {

using testing::Outcome;
using testing::builtHelper;

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// The same number is written out in the setpriv arguments in run(); if the two differ, the helper
// runs as a user that does not own the folder.
constexpr uid_t unprivileged = 65534;
// The hosts file before any block. Tests compare against it again after a block ends, so it also
// proves that the section leaves nothing behind.
constexpr const char* startHosts = "127.0.0.1\tlocalhost\n::1\tlocalhost\n";

// A final line break does not add an empty last line, and empty text gives no lines at all, so a
// log that was not written compares equal to an empty list.
Lines linesOf(const std::string& text) {
  Lines lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string testdata(const std::string& name) { return testing::sourceFolder() + "/helper/testdata/" + name; }

// The status as the helper prints it, for a status with no holds.
std::string calmStatus(int hosts, int apps, const std::optional<std::string>& problem = std::nullopt) {
  // The text is compared byte for byte, so order, indentation and the final line break all count.
  // Keys stand in alphabetical order, which puts "problem" between "hosts" and "version".
  std::string text = "{\n  \"apps\": " + std::to_string(apps) + ",\n  \"holds\": [],\n  \"hosts\": " +
                     std::to_string(hosts) + ",\n";
  // The key is left out altogether when there is no problem; it is not written as null.
  if (problem) text += "  \"problem\": " + json::quoted(*problem) + ",\n";
  return text + "  \"version\": 2\n}\n";
}

// The status while the hard schedule of hard-schedule.json is held from `start` to `until`.
std::string heldStatus(const std::string& start, const std::string& until,
                       const std::optional<std::string>& problem = std::nullopt) {
  std::string text =
      "{\n"
      "  \"apps\": 0,\n"
      "  \"holds\": [\n"
      "    {\n"
      "      \"lists\": [\n"
      "        {\n"
      "          \"domains\": [\n"
      "            \"chess.com\"\n"
      "          ],\n"
      "          \"id\": \"games\",\n"
      "          \"macApps\": [],\n"
      "          \"modifiedAt\": \"1970-01-01T00:00:00Z\",\n"
      "          \"name\": \"Games\"\n"
      "        }\n"
      "      ],\n"
      "      \"name\": \"Morning focus\",\n"
      "      \"scheduleID\": \"morning\",\n"
      "      \"start\": \"" + start + "\",\n"
      "      \"until\": \"" + until + "\"\n"
      "    }\n"
      "  ],\n"
      "  \"hosts\": 3,\n";
  if (problem) text += "  \"problem\": " + json::quoted(*problem) + ",\n";
  return text + "  \"version\": 2\n}\n";
}

// The section follows the text that was already there. Each of the three names, sorted, gets an
// IPv4 and an IPv6 line, so the 3 names reported make six lines.
const std::string chessHosts = std::string(startHosts) +
                               "# BEGIN KOVA VARIRO\n"
                               "0.0.0.0\tchess.com\n"
                               "::\tchess.com\n"
                               "0.0.0.0\tm.chess.com\n"
                               "::\tm.chess.com\n"
                               "0.0.0.0\twww.chess.com\n"
                               "::\twww.chess.com\n"
                               "# END KOVA VARIRO\n";

// What a pass records when it has no addresses to block, either because the lookup found none or
// because the time for cutting connections is over. It is recorded even if nothing had been loaded
// before.
const Lines flushAnchor = {
    "$ /sbin/pfctl -a com.apple/250.KovaVariro -F rules",
    "$ /sbin/pfctl -a com.apple/250.KovaVariro -F Tables",
};

// Puts the parts of an expected log one after another, so that a test can state the order of steps
// in a pass.
Lines joined(std::initializer_list<Lines> parts) {
  Lines all;
  for (const Lines& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The two cache commands belong to a changed hosts file: a pass that finds the text unchanged
// records none of these lines. With 0 it describes the section being taken out.
Lines wrote(int names) {
  return {"# Wrote " + std::to_string(names) + " names to the hosts file.", "$ /usr/bin/dscacheutil -flushcache",
          "$ /usr/bin/killall -HUP mDNSResponder"};
}

// Lays out a work folder per test, with the helper's copy, its input files and a home folder at
// the top and the dry folder "dry" below. The helper is a new process for each command, so
// whatever carries over from one to the next does so through files in the dry folder.
class DryRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed assertion in here also keeps the test body from running, so a helper that was not
    // built shows up as this one message.
    const std::string built = builtHelper();
    ASSERT_TRUE(fs::is_regular_file(built)) << "no built helper at \"" << built << "\"";
    ASSERT_FALSE(work_.path().empty());
    ::chmod(work_.path().c_str(), 0755);
    helper_ = work_ / "kova-variro";
    fs::copy_file(built, helper_);
    ::chmod(helper_.c_str(), 0755);
    root_ = work_ / "dry";
    // The hosts file has to exist before the first command; the state folder is left for the
    // helper to create, and some tests check that it did not.
    fs::create_directories(root_ + "/etc");
    // Serves as HOME for each run, so that a path beginning with ~ leads into the work folder and
    // not to the home of whoever runs the tests.
    fs::create_directories(work_ / "home");
    put("etc/hosts", startHosts);
    for (const char* input : {"deep-work.json", "hard-schedule.json", "nothing.json"}) {
      fs::copy_file(testdata(input), inputPath(input));
    }
  }

  // The path of an input copied into the work folder.
  std::string inputPath(const std::string& name) const { return work_ / name; }

  // Writes a file under the dry folder.
  void put(const std::string& relative, const std::string& content) const {
    std::string full = root_ + "/" + relative;
    fs::create_directories(fs::path(full).parent_path());
    // The stream is a temporary, so it is closed and its content written out at the end of this
    // statement, before a helper can read the file.
    std::ofstream(full, std::ios::binary | std::ios::trunc) << content;
  }
  std::string get(const std::string& relative) const { return testing::readWhole(root_ + "/" + relative); }
  // Looks at the entry itself without following a link, so even a link that leads nowhere counts
  // as present.
  bool has(const std::string& relative) const { return fs::exists(fs::symlink_status(root_ + "/" + relative)); }
  Lines log() const { return linesOf(get("commands.log")); }
  // Removing a log that does not exist is no error, so this can be called at any point.
  void clearLog() const { fs::remove(root_ + "/commands.log"); }
  // Reads the file anew on each call, so it shows what the latest command left on disk.
  StateFile state() const { return StateFile::decoded(get("state/state.json")); }

  // Runs the helper with `arguments` as the unprivileged user (or, `asRoot`, as the test's own
  // user when that is root).
  Outcome run(const Lines& arguments, bool asRoot = false, bool closeOut = false) const {
    std::vector<std::string> argv;
    // Ownership is handed over before each run and not once in SetUp, because tests running as
    // root add files between the commands. When the tests do not run as root, the helper simply
    // runs as the same user.
    if (::geteuid() == 0 && !asRoot) {
      giveAway(work_.path());
      argv = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    }
    argv.push_back(helper_);
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    // The environment is built from nothing, so the locale and home of the person running the
    // tests cannot change the output.
    std::vector<std::string> env = {"PATH=/usr/bin:/bin", "HOME=" + (work_ / "home"), "LC_ALL=C"};
    // Passed on when set, so that a helper built with sanitizers follows the same options as the
    // tests.
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
      if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
    }
    return testing::runProgram(argv, env, std::chrono::seconds(60), closeOut);
  }

  // The dry-run options at one clock reading, in Berlin.
  Lines at(const std::string& now, const std::string& uptime, const std::string& boot = "b1") const {
    // Time passes only through these values. A test that wants an undisturbed clock has to raise
    // the uptime by as many seconds as the wall time; otherwise the helper sees a clock that was
    // set.
    return {"--root", root_, "--tz", "Europe/Berlin", "--now", now, "--uptime", uptime, "--boot", boot};
  }
  Outcome command(const Lines& clock, const Lines& words) const {
    Lines all = clock;
    all.insert(all.end(), words.begin(), words.end());
    return run(all);
  }

  // Hands everything under `folder` to the unprivileged user.
  static void giveAway(const std::string& folder) {
    ::lchown(folder.c_str(), unprivileged, unprivileged);
    // The iterator visits what lies below the folder but not the folder itself, which is why that
    // is handed over separately. Links are changed themselves, not the files they point to.
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
      ::lchown(entry.path().c_str(), unprivileged, unprivileged);
    }
  }

  testing::TestFolder work_;
  // The copy that is run, not the one in the build folder.
  std::string helper_;
  std::string root_;
};

TEST_F(DryRunTest, ApplyWithDeepWorkBlocksItsListsAndKeepsTheState) {
  Outcome first = command(at("2026-12-17T09:00:00Z", "100"), {"apply", inputPath("deep-work.json")});
  EXPECT_EQ(first.status, 0);
  EXPECT_EQ(first.err, "");
  // The first line is the log message and the rest is the status. The one app is counted from the
  // input, as no programs.txt exists and nothing is running.
  EXPECT_EQ(first.out, "Wrote 22 names to the hosts file.\n" + calmStatus(22, 1));
  EXPECT_EQ(get("etc/hosts"), testing::readWhole(testdata("deep-work.hosts")));
  // Without a dns.txt the 22 lookups give no address, so the pass goes on to flush the anchor
  // instead of loading it.
  EXPECT_EQ(log(), joined({wrote(22),
                           {"# look up 22 names: api.twitter.com api.x.com m.reddit.com m.x.com \u2026"},
                           flushAnchor}));

  StateFile kept = state();
  ASSERT_TRUE(kept.kept.input.deepWork.has_value());
  EXPECT_EQ(kept.kept.input.deepWork->title, "Write the chapter");
  EXPECT_EQ(kept.kept.input.deepWork->until, *parseISO8601("2026-12-17T10:30:00Z"));
  ASSERT_EQ(kept.kept.input.variro.lists.size(), 1u);
  // The typed address reached the state as a bare host name.
  EXPECT_EQ(kept.kept.input.variro.lists[0].domains, (Lines{"reddit.com", "x.com"}));
  ASSERT_TRUE(kept.kept.clock.has_value());
  EXPECT_EQ(kept.kept.clock->wall, *parseISO8601("2026-12-17T09:00:00Z"));
  EXPECT_EQ(kept.kept.clock->uptime, 100);
  EXPECT_EQ(kept.kept.clock->boot, "b1");
  EXPECT_EQ(kept.kept.hosts.size(), 22u);
  // Connections are cut for 90 seconds after a block changes: applied at 09:00:00, the window ends
  // at 09:01:30.
  EXPECT_EQ(kept.kept.cutUntil, *parseISO8601("2026-12-17T09:01:30Z"));
  // No address was found, so the packet filter was never enabled and there is no reference to
  // keep.
  EXPECT_EQ(kept.filterToken, std::nullopt);
  struct stat status {};
  ASSERT_EQ(::stat((root_ + "/state/state.json").c_str(), &status), 0);
  // The state is readable by its owner alone, and so is the folder around it.
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat((root_ + "/state").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0700u);

  // The same input again: the hosts text is unchanged, so nothing is written or flushed.
  clearLog();
  // Ten seconds later on both clocks. This is still inside the 90 seconds, yet the log shows no
  // second lookup: unchanged names are not asked for again.
  Outcome again = command(at("2026-12-17T09:00:10Z", "110"), {"apply", inputPath("deep-work.json")});
  EXPECT_EQ(again.status, 0);
  EXPECT_EQ(again.out, calmStatus(22, 1));
  EXPECT_EQ(get("etc/hosts"), testing::readWhole(testdata("deep-work.hosts")));
  EXPECT_EQ(log(), flushAnchor);

  // After the deep work's end the section leaves the hosts file, which is as it was.
  clearLog();
  // The uptime went from 100 to 5500, which is 5400 seconds or the same 90 minutes as the wall
  // clock. The deep work ends at 10:30:00, and at exactly that moment it is already over.
  Outcome after = command(at("2026-12-17T10:30:00Z", "5500"), {"tick"});
  EXPECT_EQ(after.status, 0);
  EXPECT_EQ(after.out, "Wrote 0 names to the hosts file.\n" + calmStatus(0, 0));
  EXPECT_EQ(get("etc/hosts"), startHosts);
  EXPECT_EQ(state().kept.input.deepWork, std::nullopt);
}

TEST_F(DryRunTest, TheExampleInputApplies) {
  // Ties the example to the helper: it has to be readable and block something at this clock
  // reading. The checks ask for a section and a count other than 0, not for an exact number of
  // names.
  fs::copy_file(testing::sourceFolder() + "/examples/deep-work.json", inputPath("example.json"));
  Outcome outcome = command(at("2026-12-17T09:00:00Z", "100"), {"apply", inputPath("example.json")});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.err, "");
  EXPECT_NE(get("etc/hosts").find("# BEGIN KOVA VARIRO\n"), std::string::npos);
  EXPECT_NE(outcome.out.find("\"hosts\": "), std::string::npos);
  EXPECT_EQ(outcome.out.find("\"hosts\": 0,"), std::string::npos);
}

TEST_F(DryRunTest, AHardScheduleHoldsItsBlockAndRefusesRemovalUntilItsEnd) {
  Outcome applied = command(at("2026-12-17T09:00:00Z", "100"), {"apply", inputPath("hard-schedule.json")});
  EXPECT_EQ(applied.status, 0);
  // The hold begins with the pass that found the window open and runs to the window's end at 10:00
  // UTC.
  EXPECT_EQ(applied.out, "Wrote 3 names to the hosts file.\n" +
                             heldStatus("2026-12-17T09:00:00Z", "2026-12-17T10:00:00Z"));
  EXPECT_EQ(get("etc/hosts"), chessHosts);

  // The app deletes the schedule and its list: the begun block stays held.
  Outcome emptied = command(at("2026-12-17T09:10:00Z", "700"), {"apply", inputPath("nothing.json")});
  EXPECT_EQ(emptied.status, 0);
  // No line about the hosts file this time: the held copy of the list gives the same text, so
  // there is nothing to write.
  EXPECT_EQ(emptied.out, heldStatus("2026-12-17T09:00:00Z", "2026-12-17T10:00:00Z"));
  EXPECT_EQ(get("etc/hosts"), chessHosts);

  // Taken before the refusal, as a refused removal must leave the hosts file, the state and the
  // log exactly as they were.
  const std::string hostsBefore = get("etc/hosts");
  const std::string stateBefore = get("state/state.json");
  const std::string logBefore = get("commands.log");
  Outcome refused = command(at("2026-12-17T09:10:00Z", "700"), {"remove"});
  EXPECT_EQ(refused.status, 1);
  // The message gives local time: 10:00 UTC is 11:00 in Berlin in December.
  EXPECT_EQ(refused.out, "A hard block runs until 11:00. The helper can be removed after it.\n");
  EXPECT_EQ(refused.err, "");
  EXPECT_EQ(get("etc/hosts"), hostsBefore);
  EXPECT_EQ(get("state/state.json"), stateBefore);
  EXPECT_EQ(get("commands.log"), logBefore);

  // At the window's end the hold ends; then the helper may go.
  Outcome ended = command(at("2026-12-17T10:00:00Z", "3700"), {"tick"});
  // The uptime of 3700 is 3600 seconds after the first command, so the clock counts as
  // undisturbed. As with deep work, the end itself no longer belongs to the block.
  EXPECT_EQ(ended.status, 0);
  EXPECT_EQ(ended.out, "Wrote 0 names to the hosts file.\n" + calmStatus(0, 0));
  EXPECT_EQ(get("etc/hosts"), startHosts);

  clearLog();
  Outcome granted = command(at("2026-12-17T10:00:05Z", "3705"), {"remove"});
  EXPECT_EQ(granted.status, 0);
  // "Removed." is the command's own answer and stays out of the log; the line before it is a log
  // message and appears in both.
  EXPECT_EQ(granted.out, "The shield's helper took itself off this Mac.\nRemoved.\n");
  EXPECT_EQ(granted.err, "");
  EXPECT_EQ(get("etc/hosts"), startHosts);
  EXPECT_FALSE(has("state/state.json"));
  EXPECT_FALSE(has("state"));
  // The section had already left the hosts file at the tick before, so the removal flushes the
  // anchor but writes no hosts file and clears no cache.
  EXPECT_EQ(log(), joined({flushAnchor, {"# The shield's helper took itself off this Mac."}}));
}

TEST_F(DryRunTest, RemovalTakesTheSectionOutOfTheHostsFile) {
  ASSERT_EQ(command(at("2026-12-17T09:00:00Z", "100"), {"apply", inputPath("deep-work.json")}).status, 0);
  clearLog();
  // The deep work would run until 10:30, but it is not a hard block, so it does not stand in the
  // way of a removal.
  Outcome granted = command(at("2026-12-17T09:05:00Z", "400"), {"remove"});
  EXPECT_EQ(granted.status, 0);
  EXPECT_EQ(granted.out, "Wrote 0 names to the hosts file.\nThe shield's helper took itself off this Mac.\nRemoved.\n");
  EXPECT_EQ(get("etc/hosts"), startHosts);
  EXPECT_FALSE(has("state"));
  // The hosts file is put right first, and the helper takes itself off last. The next test shows
  // why the order matters: a failure at the first step has to leave the helper in place.
  EXPECT_EQ(log(), joined({wrote(0), flushAnchor, {"# The shield's helper took itself off this Mac."}}));
}

TEST_F(DryRunTest, ARemovalThatCannotTakeTheSectionOutIsRefusedNotRemoved) {
  ASSERT_EQ(command(at("2026-12-17T09:00:00Z", "100"), {"apply", inputPath("deep-work.json")}).status, 0);
  // Something that is not a file stands in the hosts file's place.
  fs::remove(root_ + "/etc/hosts");
  // A folder in this place makes the write fail whoever runs the helper, which taking away
  // permissions would not do for root.
  fs::create_directories(root_ + "/etc/hosts");
  giveAway(root_);
  clearLog();
  Outcome refused = command(at("2026-12-17T09:05:00Z", "400"), {"remove"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.out, "The shield could not write to the hosts file.\n");
  EXPECT_TRUE(has("state/state.json")) << "the helper stays whole";
  // The removal stops at the hosts file, so neither the anchor's flush nor the message about
  // taking itself off is recorded.
  EXPECT_EQ(log(), Lines{});
}

// One reading of the clock for the tick, given as the text passed on the command line, and what
// should have become of the hold by then.
struct ClockCase {
  const char* label;
  const char* now;
  const char* uptime;
  const char* boot;
  // The hold's moved start and end, or none when the hold has ended.
  std::optional<std::pair<std::string, std::string>> held;
};

TEST_F(DryRunTest, TickAfterTheClockMoved) {
  // Each case starts from a hold of 09:00 to 10:00 taken at uptime 100. Within one boot the uptime
  // tells how much time really passed: at uptime 200 it is 100 seconds, so the wall should read
  // 09:01:40. Reading 10:30:00 it was set forward by 1:28:20, and the hold moves along to 10:28:20
  // and 11:28:20. After a reboot, or when the uptime went back, there is nothing to measure by and
  // the wall time is taken as it stands.
  const std::vector<ClockCase> cases = {
      {"same boot, wall and uptime moved alike", "2026-12-17T10:30:00Z", "5500", "b1", std::nullopt},
      {"same boot, wall set forward", "2026-12-17T10:30:00Z", "200", "b1",
       std::pair<std::string, std::string>{"2026-12-17T10:28:20Z", "2026-12-17T11:28:20Z"}},
      {"same boot, wall set back", "2026-12-17T08:00:00Z", "200", "b1",
       std::pair<std::string, std::string>{"2026-12-17T07:58:20Z", "2026-12-17T08:58:20Z"}},
      {"same boot, uptime went back", "2026-12-17T10:30:00Z", "50", "b1", std::nullopt},
      {"another boot", "2026-12-17T10:30:00Z", "50", "b2", std::nullopt},
      {"another boot, wall behind the hold", "2026-12-17T09:30:00Z", "50", "b2",
       std::pair<std::string, std::string>{"2026-12-17T09:00:00Z", "2026-12-17T10:00:00Z"}},
  };
  for (const ClockCase& c : cases) {
    SCOPED_TRACE(c.label);
    // The state of the case before has to go, since its kept clock and hold would otherwise be the
    // starting point for this one.
    fs::remove_all(root_ + "/state");
    put("etc/hosts", startHosts);
    ASSERT_EQ(command(at("2026-12-17T09:00:00Z", "100"), {"apply", inputPath("hard-schedule.json")}).status, 0);
    Outcome tick = command(at(c.now, c.uptime, c.boot), {"tick"});
    EXPECT_EQ(tick.status, 0);
    EXPECT_EQ(tick.err, "");
    if (c.held) {
      // A moved hold changes its times but not its names, so no line about the hosts file comes
      // before the status.
      EXPECT_EQ(tick.out, heldStatus(c.held->first, c.held->second));
      EXPECT_EQ(get("etc/hosts"), chessHosts);
    } else {
      // An ended hold takes its section out of the hosts file in the same pass that notices the
      // end.
      EXPECT_EQ(tick.out, "Wrote 0 names to the hosts file.\n" + calmStatus(0, 0));
      EXPECT_EQ(get("etc/hosts"), startHosts);
    }
    // Every pass keeps the clock it read.
    std::optional<VariroDaemon::Clock> clock = state().kept.clock;
    ASSERT_TRUE(clock.has_value());
    EXPECT_EQ(clock->wall, *parseISO8601(c.now));
    EXPECT_EQ(clock->boot, c.boot);
  }
}

TEST_F(DryRunTest, StatusChangesNothingInTheFolder) {
  Outcome empty = command(at("2026-12-17T09:00:00Z", "100"), {"status"});
  EXPECT_EQ(empty.status, 0);
  EXPECT_EQ(empty.err, "");
  EXPECT_EQ(empty.out, calmStatus(0, 0));
  // Neither the folder for the state nor a log may come into being just because somebody asked.
  EXPECT_FALSE(has("state"));
  EXPECT_FALSE(has("commands.log"));
  EXPECT_EQ(get("etc/hosts"), startHosts);

  ASSERT_EQ(command(at("2026-12-17T09:00:00Z", "100"), {"apply", inputPath("hard-schedule.json")}).status, 0);
  const std::string hostsBefore = get("etc/hosts");
  const std::string stateBefore = get("state/state.json");
  const std::string logBefore = get("commands.log");
  Outcome held = command(at("2026-12-17T09:20:00Z", "1300"), {"status"});
  EXPECT_EQ(held.status, 0);
  // The start is still 09:00 at 09:20, read from the kept state rather than worked out anew.
  EXPECT_EQ(held.out, heldStatus("2026-12-17T09:00:00Z", "2026-12-17T10:00:00Z"));
  // Later than the hold: the status tells what a pass would find, and still changes nothing.
  Outcome later = command(at("2026-12-17T12:00:00Z", "10900"), {"status"});
  // The hold is over by this clock, so the status shows none, although the section still stands in
  // the hosts file until the next pass.
  EXPECT_EQ(later.out, calmStatus(0, 0));
  EXPECT_EQ(get("etc/hosts"), hostsBefore);
  EXPECT_EQ(get("state/state.json"), stateBefore);
  EXPECT_EQ(get("commands.log"), logBefore);
}

TEST_F(DryRunTest, AStateFileThatDoesNotReadStartsWithNothingHeld) {
  // Proper JSON of the wrong shape: "kept" should be an object. It has to be treated like a file
  // that is not JSON, with a message and an empty start.
  put("state/state.json", "{\"kept\": 12}");
  Outcome status = command(at("2026-12-17T09:00:00Z", "100"), {"status"});
  EXPECT_EQ(status.status, 0);
  EXPECT_EQ(status.out, "The state file could not be read. Starting with nothing held.\n" + calmStatus(0, 0));
  // The message is the one thing a status command adds to the log here; the state file itself is
  // left as it was found.
  EXPECT_EQ(log(), Lines{"# The state file could not be read. Starting with nothing held."});
  EXPECT_EQ(get("state/state.json"), "{\"kept\": 12}");

  // A state file that cannot be written is reported as the problem, and the command still ends
  // well; the first problem is the state's, as the hosts file could be written. The failed save
  // is logged once, though the pass tried three times.
  fs::remove_all(root_ + "/state");
  // A plain file where the state folder belongs, so the folder cannot be created and saving fails.
  put("state", "not a folder");
  Outcome apply = command(at("2026-12-17T09:00:00Z", "100"), {"apply", inputPath("hard-schedule.json")});
  EXPECT_EQ(apply.status, 0);
  // The failure appears twice in different words: as a log line when it happens, and as the
  // "problem" in the status. The block itself is in force, as the hosts file was written.
  EXPECT_EQ(apply.out, "Wrote 3 names to the hosts file.\nThe state file could not be saved.\n" +
                           heldStatus("2026-12-17T09:00:00Z", "2026-12-17T10:00:00Z",
                                      "The shield could not save what it holds."));
}

TEST_F(DryRunTest, PacketFilterReferenceFollowsTheMarkers) {
  put("dns.txt",
      "chess.com 104.17.1.1 10.0.0.2  2606:4700::6810:1\n"
      "www.chess.com\t104.17.1.2\n"
      "www.chess.com 104.17.1.3\n"
      "example.org 93.184.216.34\n");
  // Makes the listing of open connections answer with a simulated one instead of nothing.
  put("states", "");
  // The addresses of all names go into one table, which the two rules for tcp and udp refer to.
  // The question for the filter's status comes right after, as its answer belongs to the decision
  // about enabling.
  const Lines load = {
      "$ /sbin/pfctl -a com.apple/250.KovaVariro -f -",
      "  | table <kova_variro> persist { 104.17.1.1, 104.17.1.3, 2606:4700::6810:1 }",
      "  | block return out quick proto tcp to <kova_variro>",
      "  | block return out quick proto udp to <kova_variro>",
      "$ /sbin/pfctl -s info",
  };
  const Lines cut = {
      "$ /sbin/pfctl -ss",
      "$ /sbin/pfctl -k 0.0.0.0/0 -k 104.17.1.1",
      "$ /sbin/pfctl -k 0.0.0.0/0 -k 104.17.1.3",
      "$ /sbin/pfctl -k ::/0 -k 2606:4700::6810:1",
  };
  const std::string held = heldStatus("2026-12-17T09:00:00Z", "2026-12-17T10:00:00Z");

  // First apply: the names are looked up, the anchor loaded, the filter enabled with a
  // reference, and the open connection towards each address cut.
  Outcome applied = command(at("2026-12-17T09:00:00Z", "100"), {"apply", inputPath("hard-schedule.json")});
  EXPECT_EQ(applied.status, 0);
  EXPECT_EQ(applied.out, "Wrote 3 names to the hosts file.\n" + held);
  // Loading comes before enabling and cutting comes last, so a connection that is cut meets the
  // new rules when it tries again.
  EXPECT_EQ(log(), joined({wrote(3), {"# look up 3 names: chess.com m.chess.com www.chess.com"}, load,
                           {"$ /sbin/pfctl -E", "$ /sbin/pfctl -sr"}, cut}));
  StateFile first = state();
  EXPECT_EQ(first.kept.cutAddresses, (Lines{"104.17.1.1", "104.17.1.3", "2606:4700::6810:1"}));
  // The token is kept together with the boot it was given in, because a reference does not outlive
  // a reboot. The next steps of this test depend on that pair.
  EXPECT_EQ(first.filterToken, DryMachine::simulatedToken);
  EXPECT_EQ(first.filterBoot, "b1");

  // Same boot, the reference is kept; an empty main ruleset is reloaded once and listed again.
  clearLog();
  put("no-rules", "");
  Outcome reloaded = command(at("2026-12-17T09:00:30Z", "130"), {"tick"});
  EXPECT_EQ(reloaded.out, held);
  // The marker makes the first listing empty, the reload removes it, and the second listing has
  // the anchor line again. No lookup and no "-E" are recorded: the addresses and the reference
  // come from the kept state.
  EXPECT_EQ(log(), joined({load, {"$ /sbin/pfctl -sr", "$ /sbin/pfctl -f /etc/pf.conf", "$ /sbin/pfctl -sr"}, cut}));
  EXPECT_FALSE(has("no-rules"));

  // Another boot: the kept reference is stale and a new one is taken. A main ruleset without
  // the system's anchor line is the problem, logged once and reported.
  clearLog();
  put("no-anchor", "");
  const std::string noAnchor = "The firewall on this Mac does not look at the shield's rules.";
  Outcome rebooted = command(at("2026-12-17T09:00:40Z", "20", "b2"), {"tick"});
  EXPECT_EQ(rebooted.status, 0);
  EXPECT_EQ(rebooted.out, noAnchor + "\n" + heldStatus("2026-12-17T09:00:00Z", "2026-12-17T10:00:00Z", noAnchor));
  // The missing anchor line does not stop the pass: connections are still cut, and the problem is
  // logged at the end.
  EXPECT_EQ(log(), joined({load, {"$ /sbin/pfctl -E", "$ /sbin/pfctl -sr"}, cut, {"# " + noAnchor}}));
  // The simulated machine hands out the same token each time, so the token cannot show that it was
  // renewed; the "-E" in the log and the new boot do.
  EXPECT_EQ(state().filterToken, DryMachine::simulatedToken);
  EXPECT_EQ(state().filterBoot, "b2");

  // The cut window has closed: the anchor is flushed and the reference of this boot given back.
  clearLog();
  fs::remove(root_ + "/no-anchor");
  // The uptime rose from 20 to 100 and the wall time from 09:00:40 to 09:02:00, both 80 seconds,
  // so the clock is undisturbed and the window that closed at 09:01:30 is over.
  Outcome closed = command(at("2026-12-17T09:02:00Z", "100", "b2"), {"tick"});
  EXPECT_EQ(closed.out, held);
  EXPECT_EQ(log(), joined({flushAnchor, {std::string("$ /sbin/pfctl -X ") + DryMachine::simulatedToken}}));
  StateFile last = state();
  EXPECT_TRUE(last.kept.cutAddresses.empty());
  EXPECT_EQ(last.filterToken, std::nullopt);
  EXPECT_EQ(last.filterBoot, std::nullopt);
}

TEST_F(DryRunTest, ATokenFromAnotherBootIsNotGivenBack) {
  put("dns.txt", "chess.com 104.17.1.1\n");
  ASSERT_EQ(command(at("2026-12-17T09:00:00Z", "100"), {"apply", inputPath("hard-schedule.json")}).status, 0);
  ASSERT_EQ(state().filterBoot, "b1");
  clearLog();
  // The window has closed and the boot is another one. The reference went with the old boot, so no
  // "-X" is recorded, but the token is still dropped from the state.
  Outcome closed = command(at("2026-12-17T09:05:00Z", "10", "b2"), {"tick"});
  EXPECT_EQ(closed.status, 0);
  EXPECT_EQ(log(), flushAnchor);
  EXPECT_EQ(state().filterToken, std::nullopt);
}

TEST_F(DryRunTest, AStubbornAppSurvivesTheRequestToQuit) {
  const std::string chat = "/Applications/Chat.app/Contents/MacOS/Chat";
  // Two copies of the blocked app run for user 501, one of them stubborn, and one for root. The
  // app that is not blocked and the rows that cannot be read show that nothing else is touched.
  put("programs.txt",
      "4242\t501\t" + chat + "\tcom.example.chat\tstubborn\n"
      "4343\t501\t" + chat + "\tcom.example.chat\n"
      "\n"
      "77\t0\t" + chat + "\tcom.example.chat\n"
      "short\tline\n"
      "4444\t501\t/Applications/Notes.app/Contents/MacOS/Notes\tcom.example.notes\n");
  Outcome applied = command(at("2026-12-17T09:00:00Z", "100"), {"apply", inputPath("deep-work.json")});
  EXPECT_EQ(applied.status, 0);
  EXPECT_EQ(applied.out,
            "Wrote 22 names to the hosts file.\nClosing a blocked app.\nClosing a blocked app.\n" + calmStatus(22, 1));
  Lines lines = log();
  // Stops here if the log is shorter, because stepping back four lines from its end would leave
  // the list.
  ASSERT_GE(lines.size(), 4u);
  // The root-owned copy and the unblocked app are never signalled.
  EXPECT_EQ(Lines(lines.end() - 4, lines.end()),
            (Lines{"# kill -TERM 4242 " + chat, "# Closing a blocked app.", "# kill -TERM 4343 " + chat,
                   "# Closing a blocked app."}));
  // The copy that quit is gone, and rewriting the file also dropped the blank line and the short
  // row.
  const std::string survivors = "4242\t501\t" + chat + "\tcom.example.chat\tstubborn\n"
                                "77\t0\t" + chat + "\tcom.example.chat\n"
                                "4444\t501\t/Applications/Notes.app/Contents/MacOS/Notes\tcom.example.notes\n";
  EXPECT_EQ(get("programs.txt"), survivors);

  // The next command is asked to close it again; the stubborn row is still there.
  clearLog();
  Outcome tick = command(at("2026-12-17T09:00:10Z", "110"), {"tick"});
  EXPECT_EQ(tick.out, "Closing a blocked app.\n" + calmStatus(22, 1));
  // Ten seconds later the request is again the soft one, and only for the stubborn row that is
  // left.
  EXPECT_EQ(log(), joined({flushAnchor, {"# kill -TERM 4242 " + chat, "# Closing a blocked app."}}));
  EXPECT_EQ(get("programs.txt"), survivors);
}

TEST_F(DryRunTest, InputFilesThatAreNoInput) {
  const std::string large = inputPath("large.json");
  const std::string exact = inputPath("exact.json");
  const std::string minimal = R"({"variro": {"lists": []}, "holds": []})";
  // Trailing spaces are allowed in JSON, so both files hold the same valid input and differ by one
  // byte in length. Exactly the limit is accepted; one byte more is refused for its size alone.
  std::ofstream(exact, std::ios::binary) << minimal << std::string(Launch::inputLimit - minimal.size(), ' ');
  std::ofstream(large, std::ios::binary) << minimal << std::string(Launch::inputLimit + 1 - minimal.size(), ' ');
  ASSERT_EQ(fs::file_size(exact), Launch::inputLimit);
  // The three small files fail in different ways: a missing "holds", text that breaks off, and a
  // list without its id, deep inside an otherwise complete input.
  std::ofstream(inputPath("no-holds.json")) << R"({"variro": {}})";
  std::ofstream(inputPath("broken.json")) << R"({"variro": {}, "holds": [)";
  std::ofstream(inputPath("list.json")) << R"({"variro": {"lists": [{"name": "no id"}]}, "holds": []})";
  fs::create_directories(inputPath("folder.json"));

  Outcome fits = command(at("2026-12-17T09:00:00Z", "100"), {"apply", exact});
  EXPECT_EQ(fits.status, 0);
  EXPECT_EQ(fits.out, calmStatus(0, 0));

  for (const char* name : {"large.json", "no-holds.json", "broken.json", "list.json", "folder.json", "missing.json"}) {
    SCOPED_TRACE(name);
    Outcome refused = command(at("2026-12-17T09:00:00Z", "100"), {"apply", inputPath(name)});
    // The refusal goes to standard error with status 64, and standard output stays empty, so no
    // status is printed for an input that was not applied.
    EXPECT_EQ(refused.status, 64);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err, inputPath(name) + " is not an input the helper can read.\n");
  }
  // The path is named as given, not standardized.
  Outcome named = command(at("2026-12-17T09:00:00Z", "100"), {"apply", work_.path() + "//./missing.json"});
  EXPECT_EQ(named.err, work_.path() + "//./missing.json is not an input the helper can read.\n");
}

// One call of the helper and its complete result, with the folders written as placeholders because
// their paths differ from run to run.
struct CommandLineCase {
  const char* label;
  Lines arguments;  // "$ROOT" stands for the dry folder, "$WORK" for the work folder
  int status;
  // Standard output: the usage text and a newline when `usage`, else `out`.
  bool usage;
  std::string out;
  std::string err;
};

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  // The search goes on behind the inserted text, so a replacement that contains the placeholder
  // cannot make it loop forever.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

TEST_F(DryRunTest, CommandLineErrorsAndUsage) {
  // Two kinds of refusal share status 64: wrong words or a wrong number of them print the usage on
  // standard output, while a value or folder that is no good gives one line on standard error.
  // Values are checked before the folder. A folder's path is tidied as text first, so
  // "$WORK//a/../missing/." is named as "$WORK/missing" although no folder "a" exists.
  const std::vector<CommandLineCase> cases = {
      {"version", {"--version"}, 0, false, "2\n", ""},
      {"no arguments", {}, 0, true, "", ""},
      {"version with another argument", {"--version", "--root", "$ROOT"}, 64, true, "", ""},
      {"command without a root", {"tick"}, 64, true, "", ""},
      {"root as the last argument", {"tick", "--root"}, 64, true, "", ""},
      {"root without a command", {"--root", "$ROOT"}, 64, true, "", ""},
      {"unknown command", {"--root", "$ROOT", "frobnicate"}, 64, true, "", ""},
      {"command with an extra word", {"--root", "$ROOT", "tick", "now"}, 64, true, "", ""},
      {"apply without a file", {"--root", "$ROOT", "apply"}, 64, true, "", ""},
      {"second copy of an option", {"--root", "$ROOT", "--tz", "UTC", "--tz", "UTC", "status"}, 64, true, "", ""},
      {"second real-names", {"--root", "$ROOT", "--real-names", "--real-names", "status"}, 64, true, "", ""},
      {"option without its value", {"--root", "$ROOT", "status", "--tz"}, 64, true, "", ""},
      {"run with two durations", {"--root", "$ROOT", "run", "0", "1"}, 64, true, "", ""},
      {"check with a word", {"--root", "$ROOT", "check", "now"}, 64, true, "", ""},
      {"now without a zone", {"--root", "$ROOT", "--now", "2026-12-17T09:00:00", "status"}, 64, false, "",
       "--now takes a time like 2026-12-17T09:00:00Z.\n"},
      {"now that is no time", {"--root", "$ROOT", "--now", "soon", "status"}, 64, false, "",
       "--now takes a time like 2026-12-17T09:00:00Z.\n"},
      {"uptime nan", {"--root", "$ROOT", "--uptime", "nan", "status"}, 64, false, "", "--uptime takes seconds.\n"},
      {"uptime inf", {"--root", "$ROOT", "--uptime", "inf", "tick"}, 64, false, "", "--uptime takes seconds.\n"},
      {"uptime beyond a double", {"--root", "$ROOT", "--uptime", "1e400", "tick"}, 64, false, "",
       "--uptime takes seconds.\n"},
      {"uptime with a blank", {"--root", "$ROOT", "--uptime", "5 ", "status"}, 64, false, "",
       "--uptime takes seconds.\n"},
      {"unknown zone", {"--root", "$ROOT", "--tz", "Mars/Olympus", "status"}, 64, false, "",
       "--tz takes a time zone like Europe/Berlin.\n"},
      {"options are read before the folder", {"--root", "$WORK/missing", "--tz", "Nowhere", "status"}, 64, false, "",
       "--tz takes a time zone like Europe/Berlin.\n"},
      {"missing folder, standardized", {"--root", "$WORK//a/../missing/.", "status"}, 64, false, "",
       "$WORK/missing is not a folder.\n"},
      {"folder under home", {"--root", "~/missing", "status"}, 64, false, "", "$WORK/home/missing is not a folder.\n"},
      {"root that is a file", {"--root", "$WORK/kova-variro", "status"}, 64, false, "",
       "$WORK/kova-variro is not a folder.\n"},
      {"options after the command", {"status", "--tz", "Europe/Berlin", "--root", "$WORK/./dry/"}, 0, false,
       calmStatus(0, 0), ""},
  };
  for (const CommandLineCase& c : cases) {
    SCOPED_TRACE(c.label);
    Lines arguments;
    for (const std::string& a : c.arguments) arguments.push_back(replaced(replaced(a, "$ROOT", root_), "$WORK", work_.path()));
    // Run without the usual clock options, since the cases bring their own; the last one reads the
    // real clock, which does not matter with nothing held.
    Outcome outcome = run(arguments);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.out, c.usage ? Launch::usage() + "\n" : replaced(c.out, "$WORK", work_.path()));
    EXPECT_EQ(outcome.err, replaced(c.err, "$WORK", work_.path()));
  }
  // None of them left anything in the folder.
  EXPECT_FALSE(has("state"));
  EXPECT_FALSE(has("commands.log"));
}

TEST_F(DryRunTest, ADryRunRefusesRoot) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs to run as root";
  // The refusal comes as soon as a root folder is given, ahead of bad option values, a missing
  // folder or a missing command. Asking for the version is still answered, and a command without a
  // root folder gets the usage as for anybody else.
  const std::vector<CommandLineCase> cases = {
      {"dry command", {"--root", "$ROOT", "tick"}, 64, false, "", "A dry run does not run as root.\n"},
      {"before any other option", {"--now", "soon", "--root", "$ROOT", "--tz", "Nowhere", "status"}, 64, false, "",
       "A dry run does not run as root.\n"},
      {"before the folder is looked at", {"--root", "/no/such/folder"}, 64, false, "",
       "A dry run does not run as root.\n"},
      {"version", {"--version"}, 0, false, "2\n", ""},
      {"arguments without a root", {"status"}, 64, true, "", ""},
      // Without arguments root is the launch daemon, which a test never starts on the computer
      // itself (launch_daemon_test.cpp starts it with paths of its own).
  };
  for (const CommandLineCase& c : cases) {
    SCOPED_TRACE(c.label);
    Lines arguments;
    for (const std::string& a : c.arguments) arguments.push_back(replaced(a, "$ROOT", root_));
    // Skips the change of user, so the helper itself sees that it is root.
    Outcome outcome = run(arguments, true);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.out, c.usage ? Launch::usage() + "\n" : c.out);
    EXPECT_EQ(outcome.err, c.err);
  }
  EXPECT_FALSE(has("state"));
  EXPECT_FALSE(has("commands.log"));
  EXPECT_EQ(get("etc/hosts"), startHosts);
}

TEST_F(DryRunTest, AClosedOutputDoesNotEndTheCommand) {
  // With nobody reading standard output (as when piped into a program that has ended), writing
  // the status fails instead of ending the process, and the work is done all the same.
  Lines arguments = at("2026-12-17T09:00:00Z", "100");
  // The command is put together by hand because command() has no way to ask for a closed output.
  arguments.push_back("apply");
  arguments.push_back(inputPath("hard-schedule.json"));
  // Standard output is not compared, as nobody reads it; the exit status and the files have to
  // tell that the work was done.
  Outcome outcome = run(arguments, false, true);
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(get("etc/hosts"), chessHosts);
  EXPECT_TRUE(has("state/state.json"));
}

}  // namespace
}  // namespace kova
