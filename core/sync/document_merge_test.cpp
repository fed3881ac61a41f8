#include "core/sync/document_merge.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "core/base/errors.h"
#include "core/model/tombstone.h"
#include "core/sync/log_merge.h"
#include "core/sync/merge_value.h"

namespace kova::Sync {
namespace {

// A point in time on one day in May 2026, by hour and minute.
Date at(int hour, int minute) { return Date(799545600.0 + hour * 3600.0 + minute * 60.0); }

DayTask task(std::string id, std::string day, double order, Date modifiedAt = at(7, 0)) {
  return DayTask{std::move(id), "Write the report", std::move(day), 30, order, std::nullopt, modifiedAt};
}

FocusSession focus(std::string id, Date startedAt, std::optional<Date> endedAt) {
  FocusSession session;
  session.id = std::move(id);
  session.title = "Deep work";
  session.day = "2026-05-04";
  session.startedAt = startedAt;
  session.endedAt = endedAt;
  session.modifiedAt = startedAt;
  return session;
}

FavoriteMeal favorite(std::string id, Date modifiedAt) {
  return FavoriteMeal{std::move(id), "Porridge", 350, 12, 60, 6, modifiedAt};
}

// The copy both sides last agreed on: onboarded, with a day, tasks, a favourite list and a
// finished workout.
const AppData& agreed() {
  static const AppData document = [] {
    Settings settings;
    settings.name = "Ada";
    settings.hasOnboarded = true;
    settings.calorieTarget = 2200;
    settings.longestVacationDays = 8;
    AppData d = AppData::make(settings);
    DayRecord day;
    day.cards = 40;
    day.bodyWeight = 71.5;
    day.plan = DayPlan{120, true, 1380, at(6, 0)};
    d.days.emplace("2026-05-04", day);
    d.tasks = {task("t1", "2026-05-04", 1), task("t2", "2026-05-04", 2), task("t3", "2026-05-05", 0)};
    d.favoriteMeals = {favorite("x", at(1, 0)), favorite("y", at(2, 0)), favorite("z", at(3, 0))};
    d.sessions = {WorkoutSession::make("5A1E0000-0000-4000-8000-000000000001", "full-body-a", "Full Body A",
                                       at(6, 0), at(7, 0), {}, std::nullopt)};
    return d;
  }();
  return document;
}

template <class T>
std::vector<std::string> ids(const std::vector<T>& records) {
  std::vector<std::string> out;
  for (const T& record : records) out.push_back(record.id);
  return out;
}

TEST(DocumentMergeTest, EarlyReturnsGiveACopyWholeWhateverItsVersion) {
  const AppData& base = agreed();
  AppData changed = base;
  changed.settings.calorieTarget = 2500;
  AppData newer = changed;
  newer.version = 4;
  AppData newerBase = base;
  newerBase.version = 4;

  // Equal copies: local, even from a newer system and whatever the base.
  EXPECT_EQ(merge(&base, newer, newer), newer);
  EXPECT_EQ(merge(nullptr, newer, newer), newer);
  // Only one side changed since the base: that side, also at version 4.
  EXPECT_EQ(merge(&base, newer, base), newer);
  EXPECT_EQ(merge(&base, base, newer), newer);
  EXPECT_EQ(merge(&newerBase, changed, newerBase), changed);

  // A version-2 copy takes the current number before anything is compared.
  AppData older = changed;
  older.version = 2;
  EXPECT_EQ(merge(&base, older, changed), changed);
  EXPECT_EQ(merge(&base, older, base).version, 3);

  // A version-1 copy also has its tasks brought over: the task its ended session finished.
  AppData first = base;
  first.version = 1;
  first.focusSessions = {focus("f1", at(8, 0), at(8, 30))};
  first.focusSessions[0].taskID = "t1";
  AppData migrated = first;
  migrated.upgrade();
  ASSERT_TRUE(migrated.tasks[0].doneAt.has_value());
  EXPECT_EQ(merge(&base, first, migrated), migrated);
}

TEST(DocumentMergeTest, ACopyFromANewerSystemIsRefusedOnlyWhenAMergeIsNeeded) {
  const AppData& base = agreed();
  AppData local = base, server = base;
  local.settings.calorieTarget = 2500;
  server.settings.bedtimeMinutes = 1350;
  server.version = 4;
  for (const AppData* b : {&base, static_cast<const AppData*>(nullptr)}) {
    try {
      merge(b, local, server);
      ADD_FAILURE() << "a version-4 copy was merged";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.message(), newerVersionMessage);
      EXPECT_EQ(failure.message(), "The data comes from a newer version of Kova. Update Kova on this device.");
    }
  }
}

TEST(DocumentMergeTest, FirstSyncPrefersOneSideWhereTheyDiffer) {
  struct Case {
    const char* name;
    bool localOnboarded, serverOnboarded;
    bool localWins;
  };
  const Case cases[] = {
      {"a fresh device takes the account's data", false, true, false},
      {"both onboarded: the server", true, true, false},
      {"neither onboarded: the server", false, false, false},
      {"an account not yet set up takes this device's", true, false, true},
  };
  for (const Case& c : cases) {
    AppData local = agreed(), server = agreed();
    local.settings.hasOnboarded = c.localOnboarded;
    server.settings.hasOnboarded = c.serverOnboarded;
    local.settings.calorieTarget = 1800;
    server.settings.calorieTarget = 2500;
    local.settings.proteinTarget = 140;  // only here: kept either way
    server.settings.carbTarget = 260;    // only on the server: kept either way
    local.days["2026-05-04"].cards = 10;
    server.days["2026-05-04"].cards = 90;
    local.days["2026-05-06"].cards = 5;  // a day only this device holds
    local.tasks.push_back(task("t9", "2026-05-06", 0));

    const AppData merged = merge(nullptr, local, server);
    EXPECT_EQ(merged.settings.calorieTarget, c.localWins ? 1800 : 2500) << c.name;
    EXPECT_EQ(merged.settings.hasOnboarded, c.localWins ? c.localOnboarded : c.serverOnboarded) << c.name;
    EXPECT_EQ(merged.settings.proteinTarget, 140) << c.name;
    EXPECT_EQ(merged.settings.carbTarget, 260) << c.name;
    EXPECT_EQ(merged.record("2026-05-04").cards, c.localWins ? 10 : 90) << c.name;
    EXPECT_EQ(merged.record("2026-05-06").cards, 5) << c.name;
    EXPECT_EQ(ids(merged.tasks), (std::vector<std::string>{"t1", "t2", "t3", "t9"})) << c.name;
  }
}

TEST(DocumentMergeTest, ABaseIsSetAsideWhenOnlyTheServerIsOnboarded) {
  AppData base = agreed();
  AppData local = base, server = base;
  local.settings.hasOnboarded = false;
  local.settings.calorieTarget = 1800;      // changed here since the base
  server.settings.bedtimeMinutes = 1350;    // changed on the server
  server.tasks.erase(server.tasks.begin());  // t1 removed on the server, left alone here

  const AppData merged = merge(&base, local, server);
  // As a first sync with the server first: its value where it has one, t1 joined back in.
  EXPECT_EQ(merged.settings.calorieTarget, 2200);
  EXPECT_TRUE(merged.settings.hasOnboarded);
  EXPECT_EQ(merged.settings.bedtimeMinutes, 1350);
  EXPECT_EQ(ids(merged.tasks), (std::vector<std::string>{"t1", "t2", "t3"}));

  // With the base taking part (this device onboarded too) the same edits go the other way.
  local.settings.hasOnboarded = true;
  const AppData threeWay = merge(&base, local, server);
  EXPECT_EQ(threeWay.settings.calorieTarget, 1800);
  EXPECT_EQ(ids(threeWay.tasks), (std::vector<std::string>{"t2", "t3"}));
}

TEST(DocumentMergeTest, SettingsMergeOneByOne) {
  const AppData& base = agreed();
  struct Case {
    const char* name;
    void (*editLocal)(Settings&);
    void (*editServer)(Settings&);
    void (*check)(const Settings&);
  };
  const Case cases[] = {
      {"one setting changed on each side: both kept",
       [](Settings& s) { s.calorieTarget = 2500; }, [](Settings& s) { s.bedtimeMinutes = 1350; },
       [](const Settings& s) {
         EXPECT_EQ(s.calorieTarget, 2500);
         EXPECT_EQ(s.bedtimeMinutes, 1350);
       }},
      {"the same setting changed on both: the text \"9\" sorts after \"10\"",
       [](Settings& s) { s.longestVacationDays = 9; }, [](Settings& s) { s.longestVacationDays = 10; },
       [](const Settings& s) { EXPECT_EQ(s.longestVacationDays, 9); }},
      {"cleared here, unchanged on the server: cleared",
       [](Settings& s) { s.calorieTarget.reset(); }, [](Settings& s) { s.name = "Ada L."; },
       [](const Settings& s) {
         EXPECT_EQ(s.calorieTarget, std::nullopt);
         EXPECT_EQ(s.name, "Ada L.");
       }},
      {"cleared here, changed on the server: the server's value",
       [](Settings& s) { s.calorieTarget.reset(); }, [](Settings& s) { s.calorieTarget = 2000; },
       [](const Settings& s) { EXPECT_EQ(s.calorieTarget, 2000); }},
      {"weekdays changed here, another setting there",
       [](Settings& s) { s.trainingWeekdays = {1, 4, 6}; }, [](Settings& s) { s.sessionMinutes = 45; },
       [](const Settings& s) {
         EXPECT_EQ(s.trainingWeekdays, (std::set<int64_t>{1, 4, 6}));
         EXPECT_EQ(s.sessionMinutes, 45);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AppData local = base, server = base;
    c.editLocal(local.settings);
    c.editServer(server.settings);
    c.check(merge(&base, local, server).settings);
  }
}

TEST(DocumentMergeTest, WeekdaysInAnotherOrderCountAsUnchanged) {
  using nlohmann::json;
  EXPECT_EQ(*normalizedSettings(json::parse(R"({"trainingWeekdays":[6,2,4],"w":[3.0,1.0],"e":[],)"
                                            R"("mixed":[3,2.5],"texts":["b","a"],"n":7})")),
            json::parse(R"({"trainingWeekdays":[2,4,6],"w":[1.0,3.0],"e":[],"mixed":[3,2.5],)"
                        R"("texts":["b","a"],"n":7})"));
  EXPECT_EQ(normalizedSettings(json::parse("[1,2]")), std::nullopt);

  // Written in another order here, changed on the server: the server's days, not a tie.
  const auto b = normalizedSettings(json::parse(R"({"trainingWeekdays":[2,4,6]})"));
  const auto l = normalizedSettings(json::parse(R"({"trainingWeekdays":[6,4,2]})"));
  const auto s = normalizedSettings(json::parse(R"({"trainingWeekdays":[1,4,6]})"));
  EXPECT_EQ(mergeFields(maybe(b), maybe(l), maybe(s), {}, Preference::none),
            json::parse(R"({"trainingWeekdays":[1,4,6]})"));
}

TEST(DocumentMergeTest, DaysMergeFieldByField) {
  const AppData& base = agreed();
  AppData local = base, server = base;
  local.days["2026-05-04"].bodyWeight = 72.0;
  server.days["2026-05-04"].cards = 55;
  server.days["2026-05-04"].plan = DayPlan{60, false, 1400, at(9, 0)};
  server.days["2026-05-07"].cards = 3;
  const AppData merged = merge(&base, local, server);
  DayRecord expected = base.days.at("2026-05-04");
  expected.bodyWeight = 72.0;
  expected.cards = 55;
  expected.plan = DayPlan{60, false, 1400, at(9, 0)};
  EXPECT_EQ(merged.record("2026-05-04"), expected);
  EXPECT_EQ(merged.record("2026-05-07").cards, 3);
  EXPECT_EQ(merged.days.size(), 2u);
}

TEST(DocumentMergeTest, TombstonesOfBothSidesAreJoinedAtTheLaterTime) {
  const AppData& base = agreed();
  AppData local = base, server = base;
  local.deleted = {{"task:t1", at(9, 0)}, {"meal:m1", at(8, 0)}};
  server.deleted = {{"task:t1", at(10, 0)}, {"focus:f1", at(7, 0)}};
  local.tasks.erase(local.tasks.begin());
  const TombstoneMap expected = {{"task:t1", at(10, 0)}, {"meal:m1", at(8, 0)}, {"focus:f1", at(7, 0)}};
  EXPECT_EQ(joinedTombstones(local.deleted, server.deleted), expected);
  EXPECT_EQ(joinedTombstones(server.deleted, local.deleted), expected);
  const AppData merged = merge(&base, local, server);
  EXPECT_EQ(merged.deleted, expected);
  EXPECT_EQ(ids(merged.tasks), (std::vector<std::string>{"t2", "t3"}));
}

TEST(DocumentMergeTest, ARebuiltDocumentDifferingOnlyInOrderIsLocalItself) {
  const AppData& base = agreed();
  AppData local = base, server = base;
  local.settings.calorieTarget = 2500;
  local.tasks = {base.tasks[2], base.tasks[0], base.tasks[1]};   // stored out of order here
  server.tasks = {base.tasks[1], base.tasks[0], base.tasks[2]};  // only reordered on the server
  const AppData merged = merge(&base, local, server);
  EXPECT_EQ(merged, local);
  EXPECT_EQ(ids(merged.tasks), (std::vector<std::string>{"t3", "t1", "t2"}));

  // The same with the sides swapped gives the server's copy itself.
  EXPECT_EQ(merge(&base, server, local), local);

  // Content from both sides gives the rebuilt document, in its own order.
  server.settings.bedtimeMinutes = 1350;
  const AppData both = merge(&base, local, server);
  EXPECT_NE(both, local);
  EXPECT_NE(both, server);
  EXPECT_EQ(ids(both.tasks), (std::vector<std::string>{"t1", "t2", "t3"}));
}

TEST(DocumentMergeTest, SameContentSortsOnlyTheListsKeyedById) {
  const AppData& base = agreed();
  AppData reordered = base;
  std::swap(reordered.tasks[0], reordered.tasks[2]);
  reordered.sessions.push_back(WorkoutSession::make("b0000000", std::nullopt, "Legs", at(5, 0), at(6, 0), {},
                                                    std::nullopt));
  AppData other = reordered;
  std::swap(other.sessions[0], other.sessions[1]);
  std::swap(other.tasks[1], other.tasks[2]);
  EXPECT_FALSE(sameContent(base, reordered));  // a workout more
  EXPECT_TRUE(sameContent(reordered, other));

  AppData favorites = base;
  std::swap(favorites.favoriteMeals[0], favorites.favoriteMeals[1]);
  EXPECT_FALSE(sameContent(base, favorites));  // favourites keep their order
  AppData changed = base;
  changed.tasks[1].title = "Other";
  EXPECT_FALSE(sameContent(base, changed));
}

TEST(DocumentMergeTest, AWorkoutFinishedOnOneSideIsNoLongerInProgress) {
  AppData base = agreed();
  const WorkoutSession workout = WorkoutSession::make("5A1E0000-0000-4000-8000-000000000002", "full-body-a",
                                                      "Full Body A", at(17, 0), std::nullopt, {},
                                                      std::nullopt);
  base.activeSession = workout;
  AppData local = base, server = base;
  local.settings.calorieTarget = 2500;
  server.activeSession.reset();
  WorkoutSession finished = workout;
  finished.finishedAt = at(18, 0);
  server.sessions.push_back(finished);
  // Here the workout is still in progress and was changed since the base (a later activity).
  local.activeSession->startedAt = at(17, 5);

  const AppData merged = merge(&base, local, server);
  EXPECT_EQ(merged.activeSession, std::nullopt);
  ASSERT_EQ(merged.sessions.size(), 2u);
  EXPECT_EQ(merged.sessions[1], finished);
}

TEST(DocumentMergeTest, ANumberJsonCannotHoldFailsWithTheEncoderError) {
  const AppData& base = agreed();
  AppData local = base, server = base;
  local.settings.bodyweight = std::numeric_limits<double>::quiet_NaN();
  server.settings.bedtimeMinutes = 1350;
  EXPECT_THROW(merge(&base, local, server), EncodeError);

  // In a merged record: a task this device added.
  local = base;
  local.tasks.push_back(task("t9", "2026-05-06", std::numeric_limits<double>::infinity()));
  EXPECT_THROW(merge(&base, local, server), EncodeError);
}

TEST(DocumentMergeTest, ARebuiltDocumentThatDoesNotReadBackFailsTheMerge) {
  const AppData& base = agreed();
  AppData local = base, server = base;
  // A workout id that is no UUID is held in memory but cannot be read back from JSON.
  local.sessions.push_back(WorkoutSession::make("not-a-uuid", std::nullopt, "Legs", at(5, 0), at(6, 0), {},
                                                std::nullopt));
  server.settings.bedtimeMinutes = 1350;
  try {
    merge(&base, local, server);
    ADD_FAILURE() << "the merge gave a document that does not read back";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.message(), "The two copies of the data could not be brought together.");
  }
}

TEST(DocumentMergeTest, TheMergedDocumentIsWhatItsTextReadsBack) {
  const AppData& base = agreed();
  AppData local = base, server = base;
  server.settings.bedtimeMinutes = 1350;
  // Held in lower case here, read in upper case from any text.
  local.sessions.push_back(WorkoutSession::make("5a1e0000-0000-4000-8000-00000000000b", std::nullopt, "Legs",
                                                at(5, 0), at(6, 0), {}, std::nullopt));
  const AppData merged = merge(&base, local, server);
  ASSERT_EQ(merged.sessions.size(), 2u);
  EXPECT_EQ(merged.sessions[0].id, "5A1E0000-0000-4000-8000-00000000000B");  // the earlier start
  EXPECT_EQ(merged.sessions[1], base.sessions[0]);

  // A part that does not read back and a later one that cannot be written: the writing fails
  // first, as it does when the whole text is written before it is read.
  local.sessions.back().id = "not-a-uuid";
  local.claudeLog.push_back(ClaudeChange{"c1", Date(std::numeric_limits<double>::infinity()), "Added", true});
  EXPECT_THROW(merge(&base, local, server), EncodeError);
}

TEST(DocumentMergeTest, TheListsOfTheMergedDocumentInTheirOrders) {
  AppData base = agreed();
  base.variro.lists.push_back(BlockList{"work", "Work", {"example.com"}, {}, std::nullopt, at(3, 0)});
  base.variro.lists.push_back(BlockList{"games", "Games", {"example.org"}, {}, std::nullopt, at(4, 0)});
  AppData local = base, server = base;

  // Focus: a session running on each side; the later start keeps running.
  local.focusSessions.push_back(focus("fa", at(9, 0), std::nullopt));
  server.focusSessions.push_back(focus("fb", at(10, 0), std::nullopt));
  // Favourites: Y deleted here, W added on the server.
  local.favoriteMeals.erase(local.favoriteMeals.begin() + 1);
  local.deleted.emplace(Tombstone::favorite("y"), at(9, 0));
  server.favoriteMeals.insert(server.favoriteMeals.begin(), favorite("w", at(9, 0)));
  // Block lists: a new one here; "news" edited on the server; schedules at the same start.
  local.variro.lists.insert(local.variro.lists.begin(),
                            BlockList{"late", "Late", {"example.net"}, {}, std::nullopt, at(9, 0)});
  server.variro.lists[1].modifiedAt = at(9, 0);
  server.variro.lists[1].domains.push_back("example.com");
  local.variro.schedules = {BlockSchedule("s2", "B", VariroMode::soft, "news", 480, 600, {2}, at(9, 0))};
  server.variro.schedules = {BlockSchedule("s1", "A", VariroMode::soft, "news", 480, 540, {2}, at(9, 0))};
  // The log: 50 entries here, 20 others on the server.
  for (int i = 0; i < 50; ++i) {
    local.claudeLog.push_back(ClaudeChange{"l" + std::to_string(i), at(8, i), "Added a task", true});
  }
  for (int i = 0; i < 20; ++i) {
    server.claudeLog.push_back(ClaudeChange{"s" + std::to_string(i), at(8, 40 + i), "Moved a task", true});
  }
  // Tasks: new ones on both sides, on two days.
  local.tasks.push_back(task("t0", "2026-05-05", 1));
  server.tasks.push_back(task("t4", "2026-05-04", 0));

  const AppData merged = merge(&base, local, server);

  ASSERT_EQ(ids(merged.focusSessions), (std::vector<std::string>{"fa", "fb"}));
  EXPECT_EQ(merged.focusSessions[0].endedAt, at(10, 0));
  EXPECT_EQ(merged.focusSessions[0].modifiedAt, at(10, 0));
  EXPECT_EQ(merged.focusSessions[1].endedAt, std::nullopt);

  EXPECT_EQ(ids(merged.favoriteMeals), (std::vector<std::string>{"x", "z", "w"}));
  EXPECT_EQ(ids(merged.variro.lists), (std::vector<std::string>{"social", "news", "work", "games", "late"}));
  EXPECT_EQ(merged.variro.lists[1], server.variro.lists[1]);
  EXPECT_EQ(ids(merged.variro.schedules), (std::vector<std::string>{"s1", "s2"}));

  ASSERT_EQ(merged.claudeLog.size(), logLimit);
  EXPECT_EQ(merged.claudeLog.front().id, "l10");  // the ten oldest of the 70 are gone
  EXPECT_EQ(merged.claudeLog.back().id, "s19");

  EXPECT_EQ(ids(merged.tasks), (std::vector<std::string>{"t4", "t1", "t2", "t3", "t0"}));
}

}  // namespace
}  // namespace kova::Sync
