/*
 * Compares the shield object with expected trees for an idle shield, running deep work, schedules,
 * a hard window, a break and a vacation, and checks the list form on its own. The fixture holds a
 * document and a moment that each test changes before asking for the object again. Nothing is
 * cached between calls, so one test can step through several states. Absent keys are checked as
 * well as present ones, since the object leaves out what does not apply.
 */
#include "core/assistant/snapshot_variro.h"

#include <gtest/gtest.h>

#include "core/assistant/snapshot_test_support.h"
#include "core/daily/daily_test_support.h"

namespace kova::Snapshot {
namespace {

using nlohmann::json;
using snapshot_test::sameTree;
using testing::at;
using testing::berlin;

// Start and end are minutes from midnight and weekdays count from 1 = Sunday, so 420, 600 and {4}
// mean Wednesdays from 7:00 to 10:00.
BlockSchedule schedule(std::string id, std::string name, VariroMode mode, std::string listID, int start, int end,
                       std::vector<int> weekdays) {
  BlockSchedule s;
  s.id = std::move(id), s.name = std::move(name), s.mode = mode, s.listID = std::move(listID);
  s.start = start, s.end = end, s.weekdays = std::move(weekdays);
  return s;
}

BlockList list(std::string id, std::string name) {
  BlockList l;
  l.id = std::move(id), l.name = std::move(name);
  return l;
}

// `shield` reads `data` and `now` afresh on each call and uses Berlin for both the engine and the
// texts. Tests therefore change the members first and then call it.
class SnapshotVariro : public ::testing::Test {
 protected:
  // A Wednesday morning.
  Date now = at(2026, 3, 4, 8, 0);
  Formatter formatter{berlin()};
  AppData data;

  void SetUp() override { data.variro = Variro::empty(); }
  json shield() const { return variro(data, formatter, now, berlin()); }

  // An open session on the fixture's day, started at the given moment. Its title differs from
  // "Deep work", so a title leaking into the object would show up as a mismatch.
  FocusSession running(Date start) const {
    FocusSession s;
    s.id = "f1", s.title = "Write essay", s.day = "2026-03-04", s.startedAt = start, s.modifiedAt = start;
    return s;
  }
};

// With an empty shield and untouched settings the fixed keys are still there, the limits at their
// defaults, and no optional key appears.
TEST_F(SnapshotVariro, NothingAtAll) {
  EXPECT_TRUE(sameTree(shield(), {{"active", false},
                                  {"status", "Off: Blocks during deep work"},
                                  {"lists", json::array()},
                                  {"schedules", json::array()},
                                  {"break_wait_seconds", 20},
                                  {"longest_break_minutes", 15},
                                  {"longest_vacation_days", 7}}));
}

TEST_F(SnapshotVariro, RunningDeepWorkIsNamedDeepWork) {
  // Ten minutes in, with no list or schedule: the session alone puts the block in force.
  data.focusSessions = {running(now - 600)};
  EXPECT_TRUE(sameTree(shield(), {{"active", true},
                                  {"status", "Now · Deep work: Variro active"},
                                  {"lists", json::array()},
                                  {"schedules", json::array()},
                                  {"break_wait_seconds", 20},
                                  {"longest_break_minutes", 15},
                                  {"longest_vacation_days", 7},
                                  {"blocking_because", "Deep work"},
                                  {"mode", "soft"}}));

  // A paused session, and one past four hours of work plus its pauses, block nothing.
  FocusSession paused = running(now - 600);
  // Started ten minutes ago and paused for the last one, so it is well within four hours and only
  // the pause can be what stops the block.
  paused.pausedAt = now - 60;
  FocusSession forgotten = running(now - 14400 - 1200);
  // Started 15600 seconds ago; less 1000 of pauses that is 14600 seconds of work, just over the
  // 14400 of four hours.
  forgotten.pausedSeconds = 1000;
  for (const FocusSession& s : {paused, forgotten}) {
    data.focusSessions = {s};
    json object = shield();
    EXPECT_EQ(object["active"], false);
    EXPECT_FALSE(object.contains("blocking_because"));
  }
  // Within four hours of work once its pauses are counted, it still blocks.
  forgotten.pausedSeconds = 1300;
  data.focusSessions = {forgotten};
  EXPECT_EQ(shield()["blocking_because"], "Deep work");
}

TEST_F(SnapshotVariro, SchedulesByTimeWithTheirListsAndDays) {
  data.variro.lists = {list("l1", "Social")};
  // Stored out of order on purpose. All but the evening one start at 540, so the end decides next
  // (600 before 720), and the two that also share the end are told apart by id, "s-a" before
  // "s-c". The list id "gone" matches no list and must read as an empty text.
  data.variro.schedules = {schedule("s-b", "Late morning", VariroMode::soft, "l1", 540, 720, {2, 3, 4, 5, 6}),
                           schedule("s-c", "Short", VariroMode::hard, "gone", 540, 600, {1, 7}),
                           schedule("s-a", "Same times", VariroMode::soft, "l1", 540, 600, {8, 0, 2}),
                           schedule("s-e", "Evening", VariroMode::soft, "l1", 1260, 0, {})};
  // At 6:00 no window has begun, so the object has a next window and no block in force.
  now = at(2026, 3, 4, 6, 0);
  json object = shield();
  EXPECT_TRUE(sameTree(object["schedules"],
                       {{{"id", "s-a"}, {"name", "Same times"}, {"mode", "soft"}, {"list", "Social"}, {"from", "9:00"},
                         {"to", "10:00"}, {"days", {"sun", "mon"}}},
                        {{"id", "s-c"}, {"name", "Short"}, {"mode", "hard"}, {"list", ""}, {"from", "9:00"},
                         {"to", "10:00"}, {"days", {"sun", "sat"}}},
                        {{"id", "s-b"}, {"name", "Late morning"}, {"mode", "soft"}, {"list", "Social"}, {"from", "9:00"},
                         {"to", "12:00"}, {"days", {"mon", "tue", "wed", "thu", "fri"}}},
                        {{"id", "s-e"}, {"name", "Evening"}, {"mode", "soft"}, {"list", "Social"}, {"from", "21:00"},
                         {"to", "0:00"}, {"days", json::array()}}}));
  EXPECT_EQ(object["active"], false);
  // The day is a Wednesday, number 4, and only "Late morning" has it among its weekdays. The other
  // two that start at 9:00 are therefore not next, although they sort before it.
  EXPECT_TRUE(sameTree(object["next"], {{"schedule", "Late morning"}, {"at", "2026-03-04T09:00:00+01:00"}}));
  EXPECT_EQ(object["status"], "Next: Late morning at 9:00");
}

TEST_F(SnapshotVariro, HardWindowInForce) {
  data.variro.lists = {list("l1", "Social")};
  // The window runs from 7:00 to 10:00 on Wednesdays and the fixture's moment is 8:00, so the hard
  // block ends at 10:00.
  data.variro.schedules = {schedule("s1", "Mornings", VariroMode::hard, "l1", 420, 600, {4})};
  json object = shield();
  EXPECT_EQ(object["active"], true);
  EXPECT_EQ(object["status"], "Now · Mornings: Variro active");
  EXPECT_EQ(object["blocking_because"], "Mornings");
  EXPECT_EQ(object["mode"], "hard");
  EXPECT_EQ(object["hard_until"], "2026-03-04T10:00:00+01:00");
  EXPECT_FALSE(object.contains("break_until"));
}

TEST_F(SnapshotVariro, BreakAndVacationEnds) {
  data.variro.lists = {list("l1", "Social")};
  data.variro.schedules = {schedule("s1", "Mornings", VariroMode::soft, "l1", 420, 600, {4})};
  // The break runs from 7:59 to 8:09 inside a soft window that would otherwise block until 10:00,
  // so it is the break that makes "active" false.
  data.variro.currentBreak = VariroBreak{now - 60, now + 540};
  json onBreak = shield();
  EXPECT_EQ(onBreak["active"], false);
  EXPECT_EQ(onBreak["break_until"], "2026-03-04T08:09:00+01:00");
  EXPECT_FALSE(onBreak.contains("hard_until"));
  EXPECT_FALSE(onBreak.contains("vacation_until"));

  // The break has to go before the vacation is set, or "break_until" would still be written.
  data.variro.currentBreak.reset();
  data.variro.vacation = VariroVacation{now - 86400, at(2026, 3, 7, 0, 0)};
  json away = shield();
  EXPECT_EQ(away["vacation_until"], "2026-03-07T00:00:00+01:00");
  EXPECT_FALSE(away.contains("break_until"));
}

TEST(SnapshotVariroList, PhoneChoiceOnlyWithACountAboveZero) {
  BlockList social = list("l1", "Social");
  social.domains = {"example.com", "news.example"};
  social.macApps = {MacApp{"com.example.chat", "Chat"}, MacApp{"com.example.feed", "Feed"}};
  // Present but with all counts at 0, which must give the same tree as no choice at all. The
  // bundle ids above are missing from the expected tree for the same reason: only names are
  // written.
  social.phone = PhoneChoice{0, 0, 0};
  json expected = {{"id", "l1"},
                   {"name", "Social"},
                   {"websites", {"example.com", "news.example"}},
                   {"mac_apps", {"Chat", "Feed"}}};
  EXPECT_TRUE(sameTree(variroList(social), expected));
  social.phone = PhoneChoice{1, 0, 0};
  expected["chosen_on_phone"] = "1 app";
  EXPECT_TRUE(sameTree(variroList(social), expected));
  // The fields hold apps, categories and sites in that order, while the text names categories
  // first.
  social.phone = PhoneChoice{3, 2, 1};
  EXPECT_EQ(variroList(social)["chosen_on_phone"], "2 categories, 3 apps, 1 website");
}

}  // namespace
}  // namespace kova::Snapshot
