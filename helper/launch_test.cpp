#include "helper/launch.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "core/base/date.h"
#include "core/base/json.h"
#include "core/shieldhelper/helper_install.h"
#include "helper/test_support.h"

namespace kova {
namespace {

using Arguments = std::vector<std::string>;

struct OptionCase {
  const char* label;
  Arguments arguments;
  std::optional<std::string> value;
  Arguments left;
};

TEST(LaunchTest, OptionTakesTheFirstOccurrenceWithItsValue) {
  const std::vector<OptionCase> cases = {
      {"before the command", {"--tz", "UTC", "tick"}, "UTC", {"tick"}},
      {"after the command", {"apply", "in.json", "--tz", "UTC"}, "UTC", {"apply", "in.json"}},
      {"second copy left over", {"--tz", "UTC", "--tz", "Europe/Berlin", "tick"}, "UTC", {"--tz", "Europe/Berlin", "tick"}},
      {"last argument has no value", {"tick", "--tz"}, std::nullopt, {"tick", "--tz"}},
      {"absent", {"tick"}, std::nullopt, {"tick"}},
      {"value that looks like an option", {"--tz", "--now", "x"}, "--now", {"x"}},
      {"empty value", {"--tz", "", "tick"}, "", {"tick"}},
      {"only a prefix of the name", {"--tzone", "UTC"}, std::nullopt, {"--tzone", "UTC"}},
  };
  for (const OptionCase& c : cases) {
    Arguments arguments = c.arguments;
    EXPECT_EQ(Launch::option("--tz", arguments), c.value) << c.label;
    EXPECT_EQ(arguments, c.left) << c.label;
  }
}

// Sets $HOME for the life of the value and puts the old value back.
class ScopedHome {
 public:
  explicit ScopedHome(const char* home) {
    if (const char* old = std::getenv("HOME")) old_ = old;
    ::setenv("HOME", home, 1);
  }
  ~ScopedHome() {
    if (old_) {
      ::setenv("HOME", old_->c_str(), 1);
    } else {
      ::unsetenv("HOME");
    }
  }

 private:
  std::optional<std::string> old_;
};

TEST(LaunchTest, StandardizedPath) {
  ScopedHome home("/home/tester");
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/tmp/dry", "/tmp/dry"},
      {"/tmp//dry/", "/tmp/dry"},
      {"/tmp/./dry/.", "/tmp/dry"},
      {"/tmp/a/../dry", "/tmp/dry"},
      {"/../../tmp", "/tmp"},
      {"/", "/"},
      {"//", "/"},
      {"/..", "/"},
      {"~", "/home/tester"},
      {"~/dry//x/", "/home/tester/dry/x"},
      {"~root/dry", "/root/dry"},
      {"~no-such-user-kova/dry", "~no-such-user-kova/dry"},
      {"dry/./x//", "dry/x"},
      {"a/../dry", "a/../dry"},
      {"./", "."},
      {"", ""},
      {"/tmp/~/dry", "/tmp/~/dry"},
  };
  for (const auto& [given, expected] : cases) {
    EXPECT_EQ(Launch::standardizedPath(given), expected) << given;
  }
}

TEST(LaunchTest, UptimeReadsOnlyWholeFiniteNumbers) {
  const std::vector<std::pair<std::string, std::optional<double>>> cases = {
      {"100", 100.0},
      {"0.25", 0.25},
      {"-3", -3.0},
      {"1e3", 1000.0},
      {"nan", std::nullopt},
      {"NaN", std::nullopt},
      {"inf", std::nullopt},
      {"-infinity", std::nullopt},
      {"1e999", std::nullopt},
      {" 5", std::nullopt},
      {"5 ", std::nullopt},
      {"5s", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(Launch::uptimeSeconds(text), expected) << text;
  }
}

TEST(LaunchTest, RunSecondsAlwaysMakeATimerDuration) {
  const std::vector<std::pair<std::optional<std::string>, double>> cases = {
      {std::nullopt, 30},
      {"12.5", 12.5},
      {"0", 0},
      {"soon", 30},
      {"nan", 30},
      {"-5", 0},
      {"-inf", 0},
      {"inf", Launch::longestRunSeconds},
      {"1e300", Launch::longestRunSeconds},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(Launch::runSeconds(text), expected) << text.value_or("(none)");
  }
}

TEST(LaunchTest, UsageTextLinesAndColumns) {
  const std::string& text = Launch::usage();
  ASSERT_FALSE(text.empty());
  EXPECT_NE(text.back(), '\n');
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 18u);
  EXPECT_EQ(lines[0], "Kova Variro helper, version 2.");
  EXPECT_EQ(lines[2], "As root, without arguments, it runs as the launch daemon " + VariroHelper::label() + ".");
  for (int blank : {1, 3, 7, 15}) EXPECT_EQ(lines[blank], "") << blank;
  // Each command's description starts in column 40; the continuation line is 39 blanks.
  for (int i = 8; i <= 14; ++i) {
    ASSERT_GT(lines[i].size(), 40u) << i;
    EXPECT_EQ(lines[i].substr(0, 2), "  ") << i;
    EXPECT_EQ(lines[i][38], ' ') << i;
    EXPECT_NE(lines[i][39], ' ') << i;
  }
  EXPECT_EQ(lines[13], std::string(39, ' ') + "from files dropped into <folder>/inbox");
  EXPECT_EQ(lines[17].substr(0, 10), std::string(9, ' ') + "-");
  EXPECT_EQ(&Launch::usage(), &text);
}

TEST(LaunchTest, DryStartReadsTheOptionsWhereverTheyStand) {
  testing::TestFolder folder;
  auto start = Launch::dryStart(folder.path() + "/./", {"tick", "--boot", "b7", "--real-names", "--uptime", "12.5",
                                                         "--now", "2026-12-17T10:00:00+01:00", "--tz", "Europe/Berlin"});
  ASSERT_TRUE(std::holds_alternative<Launch::DryStart>(start));
  const auto& dry = std::get<Launch::DryStart>(start);
  EXPECT_EQ(dry.arguments, Arguments{"tick"});
  EXPECT_EQ(dry.machine.root, folder.path());
  EXPECT_EQ(dry.machine.now, parseISO8601("2026-12-17T09:00:00Z"));
  EXPECT_EQ(dry.machine.uptime, 12.5);
  EXPECT_EQ(dry.machine.boot, "b7");
  ASSERT_TRUE(dry.machine.zone.has_value());
  EXPECT_EQ(dry.machine.zone->identifier(), "Europe/Berlin");
  EXPECT_TRUE(dry.machine.realNames);
  EXPECT_FALSE(dry.machine.quiet);

  auto bare = Launch::dryStart(folder.path(), {"status", "--real-names", "--real-names"});
  ASSERT_TRUE(std::holds_alternative<Launch::DryStart>(bare));
  const auto& plain = std::get<Launch::DryStart>(bare);
  EXPECT_EQ(plain.arguments, (Arguments{"status", "--real-names"}));
  EXPECT_FALSE(plain.machine.now || plain.machine.uptime || plain.machine.boot || plain.machine.zone);
}

TEST(LaunchTest, DryStartRefusals) {
  testing::TestFolder folder;
  std::string file = folder.write("file", "x");
  const std::vector<std::pair<Arguments, std::string>> cases = {
      {{"--now", "2026-12-17T09:00:00"}, "--now takes a time like 2026-12-17T09:00:00Z."},
      {{"--now", "tomorrow"}, "--now takes a time like 2026-12-17T09:00:00Z."},
      {{"--uptime", "nan"}, "--uptime takes seconds."},
      {{"--uptime", "inf"}, "--uptime takes seconds."},
      {{"--tz", "Mars/Olympus"}, "--tz takes a time zone like Europe/Berlin."},
      // The options are read before the folder is looked at.
      {{"--uptime", "x", "--tz", "Mars/Olympus"}, "--uptime takes seconds."},
  };
  for (const auto& [arguments, message] : cases) {
    auto start = Launch::dryStart(folder.path(), arguments);
    ASSERT_TRUE(std::holds_alternative<Launch::DryRefusal>(start)) << message;
    EXPECT_EQ(std::get<Launch::DryRefusal>(start).message, message);
  }
  auto missing = Launch::dryStart(folder.path() + "/a/../missing/", {"tick"});
  ASSERT_TRUE(std::holds_alternative<Launch::DryRefusal>(missing));
  EXPECT_EQ(std::get<Launch::DryRefusal>(missing).message, folder.path() + "/missing is not a folder.");
  auto notFolder = Launch::dryStart(file, {"tick"});
  ASSERT_TRUE(std::holds_alternative<Launch::DryRefusal>(notFolder));
  EXPECT_EQ(std::get<Launch::DryRefusal>(notFolder).message, file + " is not a folder.");
}

VariroHold sampleHold() {
  BlockList list;
  list.id = "games";
  list.name = "Games";
  list.domains = {"chess.com"};
  list.macApps = {MacApp{"com.example.chess", "Chess"}};
  list.phone = PhoneChoice{1, 0, 2};
  list.modifiedAt = *parseISO8601("2026-12-01T08:30:15Z");
  return VariroHold{"morning", "Morning \"focus\"", {list}, *parseISO8601("2026-12-17T09:00:00.750Z"),
                    *parseISO8601("2026-12-17T10:00:00Z")};
}

TEST(LaunchTest, StatusTextIsPrettySortedWithISODates) {
  VariroHelper::Status status{2, {sampleHold()}, 3, 1, "The shield could not save what it holds."};
  EXPECT_EQ(Launch::statusText(status),
            "{\n"
            "  \"apps\": 1,\n"
            "  \"holds\": [\n"
            "    {\n"
            "      \"lists\": [\n"
            "        {\n"
            "          \"domains\": [\n"
            "            \"chess.com\"\n"
            "          ],\n"
            "          \"id\": \"games\",\n"
            "          \"macApps\": [\n"
            "            {\n"
            "              \"bundleID\": \"com.example.chess\",\n"
            "              \"name\": \"Chess\"\n"
            "            }\n"
            "          ],\n"
            "          \"modifiedAt\": \"2026-12-01T08:30:15Z\",\n"
            "          \"name\": \"Games\",\n"
            "          \"phone\": {\n"
            "            \"apps\": 1,\n"
            "            \"categories\": 0,\n"
            "            \"sites\": 2\n"
            "          }\n"
            "        }\n"
            "      ],\n"
            "      \"name\": \"Morning \\\"focus\\\"\",\n"
            "      \"scheduleID\": \"morning\",\n"
            "      \"start\": \"2026-12-17T09:00:00Z\",\n"
            "      \"until\": \"2026-12-17T10:00:00Z\"\n"
            "    }\n"
            "  ],\n"
            "  \"hosts\": 3,\n"
            "  \"problem\": \"The shield could not save what it holds.\",\n"
            "  \"version\": 2\n"
            "}");
  EXPECT_EQ(Launch::statusText(VariroHelper::Status{}),
            "{\n  \"apps\": 0,\n  \"holds\": [],\n  \"hosts\": 0,\n  \"version\": 2\n}");
}

// The status text is the status's JSON as a tree keeps it (keys in byte order) with its points
// in time as ISO 8601 text, whatever the status holds.
TEST(LaunchTest, StatusTextIsItsJSONSortedWithISODates) {
  auto reference = [](const VariroHelper::Status& status) {
    nlohmann::json tree = nlohmann::json::parse(json::encode(status));
    for (auto& hold : tree["holds"]) {
      for (const char* key : {"start", "until"}) hold[key] = formatISO8601(Date(hold[key].get<double>()));
      for (auto& list : hold["lists"]) list["modifiedAt"] = formatISO8601(Date(list["modifiedAt"].get<double>()));
    }
    return json::writeTree(tree, true);
  };
  VariroHold plain = sampleHold();
  plain.lists[0].phone.reset();
  BlockList other;
  other.id = "w\xc3\xa9" "b";
  other.name = "Bad \xff byte, tab\t and \u2028";
  other.domains = {"a.test", "b.test", "m.a.test"};
  other.modifiedAt = Date(-0.0);
  VariroHold two{"evening", "", {other, sampleHold().lists[0], BlockList{}}, Date(-86400.5), Date(1e9)};
  VariroHold none{"none", "No lists", {}, Date(0), Date(60)};
  const VariroHelper::Status statuses[] = {
      {},
      {2, {sampleHold()}, 3, 1, "The shield could not save what it holds."},
      {2, {plain, two, none}, 30000, 5000, std::nullopt},
      {7, {none}, 0, 0, ""},
  };
  for (const auto& status : statuses) EXPECT_EQ(Launch::statusText(status), reference(status));
}

TEST(LaunchTest, StatusThatCannotBeEncodedGivesNoText) {
  VariroHold hold = sampleHold();
  hold.until = Date(std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(Launch::statusText(VariroHelper::Status{2, {hold}, 1, 0, std::nullopt}), std::nullopt);
  hold.until = Date(std::numeric_limits<double>::infinity());
  EXPECT_EQ(Launch::statusText(VariroHelper::Status{2, {hold}, 1, 0, std::nullopt}), std::nullopt);
}

}  // namespace
}  // namespace kova
