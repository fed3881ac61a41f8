#include "core/model/app_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/base/errors.h"
#include "core/training/exercise_library.h"
#include "core/training/planner.h"
#include "core/variro/sites.h"

namespace kova {
namespace {

// The keys of the top-level object of a JSON text, in the order written.
std::vector<std::string> topKeys(const std::string& text) {
  json::Document doc = json::Document::parse(text);
  std::vector<std::string> keys;
  for (auto [k, v] : doc.root().object()) keys.emplace_back(k);
  return keys;
}

const std::vector<std::string> kAllKeys = {
    "version", "settings", "program", "sessions", "activeSession", "days", "tunings",
    "claudeLog", "tasks", "focusSessions", "meals", "favoriteMeals", "deleted", "variro"};

std::vector<std::string> keysWithoutActiveSession() {
  std::vector<std::string> keys = kAllKeys;
  std::erase(keys, "activeSession");
  return keys;
}

Program plannerProgram(int days) {
  const auto& kinds = allEquipment();
  return Planner::program(days, std::set<Equipment>(kinds.begin(), kinds.end()),
                          EquipmentPreference::balanced, ExerciseLibrary::all());
}

WorkoutSession workout(const std::string& id, double startedAt, std::optional<double> finishedAt) {
  SessionSet done{"0A1B2C3D-0000-4000-8000-0000000000A1", 80.5, 8,
                  SetTarget{82.5, 8, ClosedRange{6, 10}, 2, false}, Date(startedAt + 300)};
  SessionSet open{"0A1B2C3D-0000-4000-8000-0000000000A2", std::nullopt, 0, std::nullopt, std::nullopt};
  SessionExercise bench = SessionExercise::make(
      "0A1B2C3D-0000-4000-8000-0000000000B1", "bench-press", {done, open}, 150,
      SessionPhase::returning(1, 3, 70, 8), {LoggedSet{77.5, 8, 2, false}}, "Add 2.5 kg", "You made every rep.");
  bench.swappedOut = false;
  WorkoutSession s = WorkoutSession::make(id, "upper-a", "Upper A", Date(startedAt),
                                          finishedAt ? std::optional<Date>(Date(*finishedAt)) : std::nullopt,
                                          {bench}, std::vector<std::string>{"bench-press"});
  s.structure = std::vector<std::string>{"bench-press"};
  return s;
}

// A document with something in every field, every optional member of its records present.
AppData fullDocument() {
  Settings settings = Settings::make("Ada", 200, {1, 3, 5, 7}, 75, 1350, 68.4, "abc", "2026-01-05", true, false);
  settings.pomodoroWorkMinutes = 50;
  settings.calorieTarget = 2200;
  settings.goalWeight = 65.5;
  settings.coach = CoachState{-150, "2026-02-02", "Weight is steady.", 66.0};

  DayRecord day{12.5, 40, 0.9, 360, true, Date(123.25), 80.4, 450, 1390, 180, true, 1320,
                DayPlan{120, false, 1380, Date(99)}};
  DayRecord weighIn;
  weighIn.bodyWeight = 68.4;

  AppData d = AppData::make(settings, std::nullopt,
                            {workout("0A1B2C3D-0000-4000-8000-000000000001", 790000000, 790003600)},
                            workout("0A1B2C3D-0000-4000-8000-000000000002", 790090000, std::nullopt),
                            {{"2026-01-10", day}, {"2026-01-09", weighIn}},
                            {{"bench-press", ExerciseTuning{ClosedRange{5, 8}, 1.25, 20, 60}}});
  d.claudeLog = {ClaudeChange{"c1", Date(790000001.5), "Moved squat to Friday", true}};
  d.tasks = {DayTask{"a1b2c3d4", "Write report", "2026-01-10", 90, 1, Date(790001000), Date(790001000)},
             DayTask{"b1b2c3d4", "Read", "2026-01-10", 30, 2.5, std::nullopt, Date(790000500.25)}};
  Pomodoro pomodoro = Pomodoro::raw(1500, 300, std::vector<Pomodoro::Turn>{{1800, 2, false, 1500, 3000, 600}});
  d.focusSessions = {FocusSession{"f1f2f3f4", "a1b2c3d4", "Write report", "2026-01-10", Date(790000000),
                                  Date(790005400), 120.5, std::nullopt, Date(790005400), "Good flow", pomodoro},
                     FocusSession{"f5f6f7f8", std::nullopt, "Reading", "2026-01-10", Date(790006000),
                                  std::nullopt, 0, Date(790006100), Date(790006100), std::nullopt, std::nullopt}};
  d.meals = {Meal{"m1m2m3m4", "2026-01-10", Date(790002000), "Oats", "", 420, 15, 60, 9, Date(790002000)}};
  d.favoriteMeals = {FavoriteMeal{"v1v2v3v4", "Oats", 420, 15, 60, 9, Date(790002100)}};
  d.deleted = {{"task:deadbeef", Date(790000002.75)}, {"meal:0badf00d", Date(790000003)}};
  d.variro.schedules = {BlockSchedule("s1", "Evenings", VariroMode::hard, d.variro.lists.front().id, 1200, 1380,
                                      {2, 3, 4}, Date(790000004))};
  d.variro.currentBreak = VariroBreak{Date(790000010), Date(790000910)};
  d.variro.vacation = VariroVacation{Date(790100000), Date(790700000)};
  return d;
}

TEST(AppDataTest, EmptyObjectReadsAsVersionOneWithEveryDefault) {
  AppData d = AppData::decode("{}");
  EXPECT_EQ(d.version, 1);
  EXPECT_EQ(d.settings, Settings{});
  EXPECT_EQ(d.program, plannerProgram(3));  // the default settings train on three weekdays
  EXPECT_EQ(d.program.splitName, "Full Body × 3");
  EXPECT_TRUE(d.sessions.empty());
  EXPECT_FALSE(d.activeSession);
  EXPECT_TRUE(d.days.empty());
  EXPECT_TRUE(d.tunings.empty());
  EXPECT_TRUE(d.claudeLog.empty());
  EXPECT_TRUE(d.tasks.empty());
  EXPECT_TRUE(d.focusSessions.empty());
  EXPECT_TRUE(d.meals.empty());
  EXPECT_TRUE(d.favoriteMeals.empty());
  EXPECT_TRUE(d.deleted.empty());
  EXPECT_EQ(d.variro.lists, VariroSites::defaultLists());
  EXPECT_EQ(d.variro, Variro{});

  EXPECT_TRUE(d.migrate());
  EXPECT_EQ(d.version, 3);
  EXPECT_TRUE(d.tasks.empty());
  EXPECT_FALSE(d.migrate());
}

TEST(AppDataTest, NullValuesTakeTheDefaultsAndUnknownKeysAreIgnored) {
  std::string text = "{";
  for (const auto& key : kAllKeys) text += "\"" + key + "\":null,";
  text += R"("somethingNew":{"x":[1,2]}})";
  AppData fromNulls = AppData::decode(text);
  EXPECT_EQ(fromNulls, AppData::decode("{}"));
  EXPECT_FALSE(fromNulls.activeSession);
  EXPECT_EQ(topKeys(fromNulls.encode()), keysWithoutActiveSession());
}

TEST(AppDataTest, DefaultProgramFollowsTheTrainingWeekdaysRead) {
  struct Case {
    const char* weekdays;
    int plannedDays;
    const char* splitName;
  };
  for (const Case& c : {Case{"[]", 1, "Full Body"}, Case{"[3]", 1, "Full Body"},
                        Case{"[2,2,4]", 2, "Full Body × 2"}, Case{"[1,2,3,4]", 4, "Upper / Lower"},
                        Case{"[1,2,3,4,5,6,7]", 6, "Push / Pull / Legs × 2"}}) {
    AppData d = AppData::decode(std::string(R"({"settings":{"trainingWeekdays":)") + c.weekdays + "}}");
    EXPECT_EQ(d.program, plannerProgram(c.plannedDays)) << c.weekdays;
    EXPECT_EQ(d.program.splitName, c.splitName) << c.weekdays;
  }
  // A program that is present is kept as stored, whatever the settings say.
  AppData kept = AppData::decode(
      R"({"settings":{"trainingWeekdays":[]},"program":{"splitName":"Mine","summary":"","workouts":[]}})");
  EXPECT_EQ(kept.program, (Program{"Mine", "", {}}));
}

TEST(AppDataTest, PartialDocumentKeepsWhatItHasAndDefaultsTheRest) {
  AppData d = AppData::decode(
      R"({"version":2,"settings":{"name":"Ada","bodyweight":70},)"
      R"("days":{"2026-01-02":{"cards":4}},"variro":{"lists":[]},)"
      R"("deleted":{"task:abc":790000000.5}})");
  EXPECT_EQ(d.version, 2);
  EXPECT_EQ(d.settings.name, "Ada");
  EXPECT_EQ(d.settings.bodyweight, 70);
  EXPECT_EQ(d.settings.deepWorkGoalMinutes, 180);
  EXPECT_EQ(d.program, plannerProgram(3));
  ASSERT_EQ(d.days.size(), 1u);
  EXPECT_EQ(d.days.at("2026-01-02").cards, 4);
  EXPECT_TRUE(d.variro.lists.empty());  // an empty list of lists stays empty
  EXPECT_EQ(d.deleted, (TombstoneMap{{"task:abc", Date(790000000.5)}}));
  EXPECT_TRUE(d.tasks.empty());
}

// An open task of 25 minutes whose one ended 25-minute session reaches its planned time.
constexpr const char* kOldTasks =
    R"("tasks":[{"id":"t1","title":"Essay","day":"2026-01-02","plannedMinutes":25,"order":0,"modifiedAt":100}],)"
    R"("focusSessions":[{"id":"f1","taskID":"t1","title":"Essay","day":"2026-01-02","startedAt":1000,)"
    R"("endedAt":2500,"pausedSeconds":0,"modifiedAt":2500}])";

TEST(AppDataTest, MigrationByVersion) {
  struct Case {
    std::string versionMember;  // "" for a document without a version key
    bool changed;
    int64_t versionAfter;
    bool tasksMigrated;
  };
  const std::vector<Case> cases = {
      {"", true, 3, true},                 {R"("version":1,)", true, 3, true},
      {R"("version":0,)", true, 3, true},  {R"("version":-4,)", true, 3, true},
      {R"("version":2,)", true, 3, false}, {R"("version":3,)", false, 3, false},
      {R"("version":4,)", false, 4, false},
  };
  for (const Case& c : cases) {
    AppData d = AppData::decode("{" + c.versionMember + kOldTasks + "}");
    ASSERT_EQ(d.tasks.size(), 1u);
    EXPECT_FALSE(d.tasks[0].doneAt) << "decode alone does not migrate: " << c.versionMember;
    AppData before = d;
    EXPECT_EQ(d.migrate(), c.changed) << c.versionMember;
    EXPECT_EQ(d.version, c.versionAfter) << c.versionMember;
    if (c.tasksMigrated) {
      EXPECT_EQ(d.tasks[0].doneAt, Date(2500)) << c.versionMember;
      EXPECT_EQ(d.tasks[0].modifiedAt, Date(2500)) << c.versionMember;
    } else {
      EXPECT_EQ(d.tasks, before.tasks) << c.versionMember;
    }
    // Only the version and the tasks may change.
    before.version = d.version;
    before.tasks = d.tasks;
    EXPECT_EQ(d, before) << c.versionMember;
  }
}

TEST(AppDataTest, MalformedPresentKeyFailsTheWholeRead) {
  struct Case {
    const char* text;
    const char* pathStart;  // the error names where it happened
  };
  const Case cases[] = {
      {R"({"tasks":[{"id":"t1","day":"2026-01-02","plannedMinutes":25,"order":0,"modifiedAt":1}]})", "tasks[0]"},
      {R"({"version":"3"})", "version"},
      {R"({"version":3.5})", "version"},
      {R"({"version":true})", "version"},
      {R"({"settings":[]})", "settings"},
      {R"({"settings":{"bodyweight":"heavy"}})", "settings.bodyweight"},
      {R"({"program":{"splitName":"x","summary":"y"}})", "program"},
      {R"({"sessions":{}})", "sessions"},
      {R"({"activeSession":{"id":"0A1B2C3D-0000-4000-8000-000000000001"}})", "activeSession"},
      {R"({"days":{"2026-01-02":{"cards":"4"}}})", "days.2026-01-02.cards"},
      {R"({"tunings":{"squat":{"repRange":[5,8],"loadStep":2.5}}})", "tunings.squat"},
      {R"({"claudeLog":[{"id":"c","at":1,"text":"t"}]})", "claudeLog[0]"},
      {R"({"focusSessions":[{"id":"f"}]})", "focusSessions[0]"},
      {R"({"meals":[1]})", "meals[0]"},
      {R"({"favoriteMeals":[{"id":"v","name":"n"}]})", "favoriteMeals[0]"},
      {R"({"deleted":{"task:a":"yesterday"}})", "deleted.task:a"},
      {R"({"variro":{"lists":[{"name":"no id"}]}})", "variro.lists[0]"},
      {R"([])", ""},
      {R"({"tasks":[)", ""},
  };
  for (const Case& c : cases) {
    try {
      AppData::decode(c.text);
      ADD_FAILURE() << "read: " << c.text;
    } catch (const DecodeError& e) {
      EXPECT_EQ(std::string(e.what()).rfind(c.pathStart, 0), 0u) << c.text << " → " << e.what();
    }
  }
}

TEST(AppDataTest, WritesEveryKeyInOrderAndLeavesOutOnlyAnAbsentActiveSession) {
  AppData d = fullDocument();
  EXPECT_EQ(topKeys(d.encode()), kAllKeys);
  d.activeSession.reset();
  EXPECT_EQ(topKeys(d.encode()), keysWithoutActiveSession());

  // Empty collections are still written.
  AppData fresh = AppData::make(Settings{});
  EXPECT_EQ(topKeys(fresh.encode()), keysWithoutActiveSession());
  const std::string text = fresh.encode();
  for (const char* empty : {R"("sessions":[],"days":{},"tunings":{},"claudeLog":[],"tasks":[],)",
                            R"("focusSessions":[],"meals":[],"favoriteMeals":[],"deleted":{},)"}) {
    EXPECT_NE(text.find(empty), std::string::npos) << empty;
  }
  EXPECT_EQ(text.rfind(R"({"version":3,"settings":{"name":"",)", 0), 0u);
}

TEST(AppDataTest, RoundTrips) {
  const AppData full = fullDocument();
  const std::string text = full.encode();
  AppData back = AppData::decode(text);
  EXPECT_EQ(back, full);
  EXPECT_EQ(back.encode(), text);

  // Points in time keep their fractions.
  EXPECT_NE(text.find(R"("deleted":{"meal:0badf00d":790000003,"task:deadbeef":790000002.75})"),
            std::string::npos);

  const AppData fresh = AppData::make(Settings{});
  EXPECT_EQ(AppData::decode(fresh.encode()), fresh);

  // The text of a document written elsewhere, keys in another order, reads the same.
  AppData reordered = AppData::decode(
      R"({"variro":{"lists":[]},"version":3,"days":{"2026-01-03":{"cards":2},"2026-01-01":{"cards":1}}})");
  EXPECT_EQ(AppData::decode(reordered.encode()), reordered);
  EXPECT_NE(reordered.encode().find(R"("days":{"2026-01-01":{"cards":1,"sleepConfirmed":false},"2026-01-03")"),
            std::string::npos)
      << reordered.encode();
}

TEST(AppDataTest, EqualityIgnoresTheOrderOfDaysButNotOfTasks) {
  const char* dayA = R"("2026-01-01":{"cards":1})";
  const char* dayB = R"("2026-01-02":{"cards":2})";
  EXPECT_EQ(AppData::decode(std::string(R"({"days":{)") + dayA + "," + dayB + "}}"),
            AppData::decode(std::string(R"({"days":{)") + dayB + "," + dayA + "}}"));

  const char* taskA = R"({"id":"a","title":"A","day":"2026-01-01","plannedMinutes":0,"order":0,"modifiedAt":1})";
  const char* taskB = R"({"id":"b","title":"B","day":"2026-01-01","plannedMinutes":0,"order":1,"modifiedAt":1})";
  EXPECT_NE(AppData::decode(std::string(R"({"tasks":[)") + taskA + "," + taskB + "]}"),
            AppData::decode(std::string(R"({"tasks":[)") + taskB + "," + taskA + "]}"));

  const AppData full = fullDocument();
  struct Change {
    const char* what;
    void (*apply)(AppData&);
  };
  const Change changes[] = {
      {"version", [](AppData& d) { d.version = 2; }},
      {"settings", [](AppData& d) { d.settings.name = "Grace"; }},
      {"program", [](AppData& d) { d.program.workouts.pop_back(); }},
      {"sessions", [](AppData& d) { d.sessions.clear(); }},
      {"activeSession", [](AppData& d) { d.activeSession.reset(); }},
      {"days", [](AppData& d) { d.days.erase("2026-01-09"); }},
      {"day key", [](AppData& d) {
         d.days["2026-01-08"] = d.days.at("2026-01-09");
         d.days.erase("2026-01-09");
       }},
      {"tunings", [](AppData& d) { d.tunings.at("bench-press").loadStep = 2.5; }},
      {"claudeLog", [](AppData& d) { d.claudeLog[0].applied = false; }},
      {"focusSessions", [](AppData& d) { d.focusSessions[0].pomodoro.reset(); }},
      {"meals", [](AppData& d) { d.meals[0].note = "x"; }},
      {"favoriteMeals", [](AppData& d) { d.favoriteMeals.clear(); }},
      {"deleted", [](AppData& d) { d.deleted.at("task:deadbeef") = Date(790000002.5); }},
      {"variro", [](AppData& d) { d.variro.vacation.reset(); }},
      {"a NaN never equals itself", [](AppData& d) { d.settings.bodyweight = std::nan(""); }},
  };
  for (const Change& c : changes) {
    AppData changed = full;
    c.apply(changed);
    EXPECT_FALSE(changed == full) << c.what;
    EXPECT_FALSE(AppData::equals(changed, full)) << c.what;
  }
  AppData copy = full;
  EXPECT_TRUE(AppData::equals(copy, full));
}

TEST(AppDataTest, MakeAndDefaultConstruction) {
  Settings settings;
  settings.trainingWeekdays = {2, 3, 5, 6};
  AppData d = AppData::make(settings);
  EXPECT_EQ(d.version, AppData::currentVersion);
  EXPECT_EQ(d.settings, settings);
  EXPECT_EQ(d.program, plannerProgram(4));
  EXPECT_EQ(d.variro, Variro{});
  EXPECT_FALSE(d.activeSession);
  EXPECT_TRUE(d.tasks.empty() && d.deleted.empty() && d.claudeLog.empty());

  Program mine{"Mine", "Mine alone", {}};
  EXPECT_EQ(AppData::make(settings, mine).program, mine);

  // A default-made document is the fresh start of the default settings.
  EXPECT_EQ(AppData{}, AppData::make(Settings{}));
  EXPECT_EQ(AppData{}.program, AppData::defaultProgram(Settings{}));
}

TEST(AppDataTest, TuningFallsBackOnTheExerciseDefaultsWithoutStoringThem) {
  const ExerciseDefinition* bench = ExerciseLibrary::definition("bench-press");
  const ExerciseDefinition* pullUp = ExerciseLibrary::definition("assisted-pull-up");
  ASSERT_TRUE(bench && pullUp);
  AppData d;
  d.tunings["bench-press"] = ExerciseTuning{ClosedRange{3, 5}, 1.25, 20, 100};
  EXPECT_EQ(d.tuning(*bench), d.tunings.at("bench-press"));
  EXPECT_EQ(d.tuning(*pullUp), ExerciseTuning::defaults(*pullUp));
  EXPECT_EQ(d.tuning(*pullUp).minimumLoad, -150);
  EXPECT_EQ(d.tunings.count("assisted-pull-up"), 0u);
  EXPECT_EQ(d.tuning(*pullUp), ExerciseTuning::defaults(*pullUp));
  EXPECT_EQ(d.tunings.size(), 1u);
}

TEST(AppDataTest, DocumentFormsWorkOnTheDocumentsOwnFields) {
  AppData d;
  d.setBodyWeight("2026-01-02", 80);
  d.logNight("2026-01-02", 7.508, 1400);
  EXPECT_EQ(d.record("2026-01-02").asleepMinutes, 450);
  d.updateDay("2026-01-02", [](DayRecord& r) { r = DayRecord::empty(); });
  EXPECT_TRUE(d.days.empty());
  EXPECT_EQ(d.record("2026-01-02"), DayRecord::empty());
  EXPECT_TRUE(d.days.empty());

  d.writeGoalSnapshot("2026-01-03", d.settings, true);
  EXPECT_EQ(d.record("2026-01-03").deepWorkGoal, 180);
  EXPECT_EQ(d.record("2026-01-03").trainingPlanned, true);

  EXPECT_TRUE(BodyWeight::log("2026-01-05", 300, d));
  EXPECT_EQ(d.settings.bodyweight, 250);
  EXPECT_FALSE(BodyWeight::log("2026-01-04", 70, d));
  EXPECT_EQ(BodyWeight::latest(d), (BodyWeight::Weighing{"2026-01-05", 250}));
  d.days.erase("2026-01-05");
  BodyWeight::adoptLatest(d);
  EXPECT_EQ(d.settings.bodyweight, 70);

  const Calendar utc = Calendar::utc();
  AppData full = fullDocument();
  // 790000000 s after 2001 lies on 2026-01-13 in UTC; the active workout is not counted.
  ASSERT_EQ(full.sessionsOn("2026-01-13", utc).size(), 1u);
  EXPECT_TRUE(full.sessionsOn("2026-01-14", utc).empty());
}

}  // namespace
}  // namespace kova
