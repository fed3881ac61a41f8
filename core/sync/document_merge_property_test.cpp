// The document merge over seeded random documents: a base, and a local and a server copy each
// made from it by random edits (records added, edited with a later stamp, deleted with a
// tombstone; settings and day fields changed; log entries added under the limit). Every case
// names its seed when it fails, so it can be run again alone.
#include "core/sync/document_merge.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/model/tombstone.h"
#include "core/sync/canonical_text.h"
#include "core/sync/day_merge.h"
#include "core/sync/merge_value.h"

namespace kova::Sync {
namespace {

constexpr double kAgreed = 800000000.0;  // the base's records are stamped before this

struct Random {
  uint64_t state;
  uint64_t next() {
    state = state * 6364136223846793005u + 1442695040888963407u;
    return state >> 33;
  }
  int below(int n) { return static_cast<int>(next() % static_cast<uint64_t>(n)); }
  bool chance(int percent) { return below(100) < percent; }
  Date before(double t) { return Date(t - 1 - below(100000)); }
};

std::string dayKey(int day) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "2026-05-%02d", day + 1);
  return buf;
}

// A workout's id: a UUID, side by side told apart by its first group.
std::string workoutID(unsigned side, int n) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%08X-0000-4000-8000-%012X", side, static_cast<unsigned>(n));
  return buf;
}

std::string newID(char prefix, int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%c%07d", prefix, n);
  return buf;
}

const AppData& blank() {
  static const AppData document = AppData::make(Settings{});
  return document;
}

DayTask randomTask(Random& r, std::string id, Date stamp) {
  return DayTask{std::move(id), "Task " + std::to_string(r.below(1000)), dayKey(r.below(7)),
                 15 * (1 + r.below(4)), static_cast<double>(r.below(4)), std::nullopt, stamp};
}

FocusSession randomFocus(Random& r, std::string id, Date stamp, bool running) {
  FocusSession s;
  s.id = std::move(id);
  s.title = "Focus " + std::to_string(r.below(100));
  s.day = dayKey(r.below(7));
  s.startedAt = Date(kAgreed - 50000 + 600.0 * r.below(200));
  if (!running) s.endedAt = s.startedAt + 60.0 * (10 + r.below(50));
  if (running && r.chance(30)) s.pausedAt = s.startedAt + 60.0 * r.below(30);
  s.pausedSeconds = 30.0 * r.below(4);
  s.modifiedAt = stamp;
  return s;
}

Meal randomMeal(Random& r, std::string id, Date stamp) {
  return Meal{std::move(id), dayKey(r.below(7)), Date(kAgreed - 3600.0 * r.below(100)), "Meal", "",
              200 + r.below(600), r.below(50), r.below(90), r.below(30), stamp};
}

FavoriteMeal randomFavorite(Random& r, std::string id, Date stamp) {
  return FavoriteMeal{std::move(id), "Favourite " + std::to_string(r.below(100)), 300 + r.below(400),
                      r.below(40), r.below(80), r.below(20), stamp};
}

BlockList randomList(Random& r, std::string id, Date stamp) {
  return BlockList{std::move(id), "List " + std::to_string(r.below(100)),
                   {"site" + std::to_string(r.below(50)) + ".com"}, {}, std::nullopt, stamp};
}

BlockSchedule randomSchedule(Random& r, std::string id, Date stamp) {
  return BlockSchedule(std::move(id), "Schedule", VariroMode::soft, "social", 30 * r.below(48),
                       30 * r.below(48), {1 + r.below(7)}, stamp);
}

WorkoutSession randomWorkout(Random& r, std::string id) {
  const Date start(kAgreed - 86400.0 * (1 + r.below(60)));
  return WorkoutSession::make(std::move(id), std::nullopt, "Workout " + std::to_string(r.below(10)), start,
                              start + 3600, {}, std::nullopt);
}

DayRecord randomDay(Random& r) {
  DayRecord day;
  if (r.chance(70)) day.cards = r.below(200);
  if (r.chance(50)) day.bodyWeight = 60 + r.below(300) / 10.0;
  if (r.chance(50)) day.asleepMinutes = 300 + r.below(200);
  if (r.chance(40)) {
    day.sleepConfirmed = true;
    day.sleepConfirmedAt = Date(kAgreed - 3600.0 * r.below(100));
  }
  if (r.chance(30)) day.plan = DayPlan{60 * r.below(5), r.chance(50), 1320, r.before(kAgreed)};
  if (day.isEmpty()) day.deepWorkGoal = 120;
  return day;
}

AppData randomBase(Random& r) {
  AppData d = blank();
  d.settings.name = "User " + std::to_string(r.below(100));
  d.settings.hasOnboarded = true;
  if (r.chance(50)) d.settings.calorieTarget = 1800 + 100 * r.below(10);
  d.settings.trainingWeekdays = {1 + r.below(7), 1 + r.below(7)};
  for (int i = 0; i < 5; ++i) d.days.emplace(dayKey(r.below(7)), randomDay(r));
  int n = 0;
  for (int i = 0; i < 6; ++i) d.tasks.push_back(randomTask(r, newID('b', n++), r.before(kAgreed)));
  for (int i = 0; i < 5; ++i) {
    d.focusSessions.push_back(randomFocus(r, newID('b', n++), r.before(kAgreed), i == 0 && r.chance(50)));
  }
  for (int i = 0; i < 5; ++i) d.meals.push_back(randomMeal(r, newID('b', n++), r.before(kAgreed)));
  for (int i = 0; i < 4; ++i) d.favoriteMeals.push_back(randomFavorite(r, newID('b', n++), r.before(kAgreed)));
  for (int i = 0; i < 2; ++i) d.variro.lists.push_back(randomList(r, newID('b', n++), r.before(kAgreed)));
  for (int i = 0; i < 3; ++i) d.variro.schedules.push_back(randomSchedule(r, newID('b', n++), r.before(kAgreed)));
  if (r.chance(30)) d.variro.currentBreak = VariroBreak{Date(kAgreed - 600), Date(kAgreed + 300)};
  for (int i = 0; i < 3; ++i) d.sessions.push_back(randomWorkout(r, workoutID(0xB, n++)));
  d.tunings.emplace("bench-press", ExerciseTuning{ClosedRange{5, 8}, 2.5, 20, 60});
  d.tunings.emplace("squat", ExerciseTuning{ClosedRange{3, 6}, 5, 20, std::nullopt});
  for (int i = 0; i < 10; ++i) {
    d.claudeLog.push_back(ClaudeChange{newID('b', n++), r.before(kAgreed), "Change", r.chance(50)});
  }
  d.deleted.emplace(Tombstone::task(newID('x', 1)), r.before(kAgreed));
  return d;
}

// Each record edited (a field and a later stamp), deleted with a tombstone, or left; then a few
// added.
template <class T, class Edit, class Make>
void editList(std::vector<T>& list, Random& r, Date& stamp, TombstoneMap& deleted,
              std::string_view prefix, char side, int& n, Edit&& edit, Make&& make) {
  std::vector<T> kept;
  for (T& record : list) {
    const int roll = r.below(100);
    if (roll < 20) {
      edit(record);
      record.modifiedAt = (stamp += 1);
    } else if (roll < 30) {
      deleted.insert_or_assign(Tombstone::key(prefix, record.id), (stamp += 1));
      continue;
    }
    kept.push_back(record);
  }
  for (int added = r.below(3); added > 0; --added) kept.push_back(make(newID(side, n++), (stamp += 1)));
  // Stored in an order of the side's own.
  if (kept.size() > 1 && r.chance(30)) std::swap(kept.front(), kept.back());
  list = std::move(kept);
}

template <class T>
std::optional<T> edited(std::optional<T> value, Random& r, int percent, auto&& make) {
  if (!r.chance(percent)) return value;
  if (value && r.chance(40)) return std::nullopt;
  return make();
}

AppData editedCopy(const AppData& base, Random& r, char side, double from) {
  AppData d = base;
  Date stamp(from);
  int n = 0;
  // Settings.
  if (r.chance(40)) d.settings.calorieTarget = edited(d.settings.calorieTarget, r, 100, [&] {
                      return int64_t{1500 + 50 * r.below(30)};
                    });
  if (r.chance(30)) d.settings.bedtimeMinutes = 1200 + 15 * r.below(12);
  if (r.chance(30)) d.settings.name = std::string("User ") + side;
  if (r.chance(20)) d.settings.trainingWeekdays.insert(1 + r.below(7));
  if (r.chance(20)) d.settings.proteinTarget = edited(d.settings.proteinTarget, r, 100, [&] {
                      return int64_t{100 + r.below(80)};
                    });
  // Days.
  for (int i = r.below(4); i > 0; --i) {
    const std::string key = dayKey(r.below(9));
    DayRecord& day = d.days[key];
    switch (r.below(5)) {
      case 0: day.cards = r.below(300); break;
      case 1: day.bodyWeight = edited(day.bodyWeight, r, 100, [&] { return 55 + r.below(400) / 10.0; }); break;
      case 2: day.asleepMinutes = edited(day.asleepMinutes, r, 100, [&] { return 250.0 + r.below(250); }); break;
      case 3:
        if (day.sleepConfirmed && r.chance(40)) {
          day.sleepConfirmed = false;
          day.sleepConfirmedAt.reset();
        } else {
          day.sleepConfirmed = true;
          day.sleepConfirmedAt = (stamp += 1);
        }
        break;
      default: day.plan = DayPlan{30 * r.below(8), r.chance(50), 1300 + r.below(100), (stamp += 1)};
    }
    if (day.isEmpty()) d.days.erase(key);
  }
  // Records with a stamp.
  editList(d.tasks, r, stamp, d.deleted, Tombstone::taskPrefix, side, n,
           [&](DayTask& t) {
             if (r.chance(50)) {
               t.title += " *";
             } else {
               t.day = dayKey(r.below(7));
             }
           },
           [&](std::string id, Date s) { return randomTask(r, std::move(id), s); });
  editList(d.focusSessions, r, stamp, d.deleted, Tombstone::focusPrefix, side, n,
           [&](FocusSession& f) {
             if (f.endedAt) {
               f.note = std::string("Note ") + side;
             } else {
               f.endedAt = f.startedAt + 1500;
               f.pausedAt.reset();
             }
           },
           [&](std::string id, Date s) { return randomFocus(r, std::move(id), s, r.chance(30)); });
  editList(d.meals, r, stamp, d.deleted, Tombstone::mealPrefix, side, n,
           [&](Meal& m) { m.calories += 10; }, [&](std::string id, Date s) { return randomMeal(r, std::move(id), s); });
  editList(d.favoriteMeals, r, stamp, d.deleted, Tombstone::favoritePrefix, side, n,
           [&](FavoriteMeal& f) { f.name += " *"; },
           [&](std::string id, Date s) { return randomFavorite(r, std::move(id), s); });
  editList(d.variro.lists, r, stamp, d.deleted, Tombstone::blocklistPrefix, side, n,
           [&](BlockList& l) { l.domains.push_back("extra.com"); },
           [&](std::string id, Date s) { return randomList(r, std::move(id), s); });
  editList(d.variro.schedules, r, stamp, d.deleted, Tombstone::schedulePrefix, side, n,
           [&](BlockSchedule& s) { s.end = (s.end + 30) % 1440; },
           [&](std::string id, Date s) { return randomSchedule(r, std::move(id), s); });
  if (r.chance(20)) {
    d.variro.currentBreak = edited(d.variro.currentBreak, r, 100, [&] {
      return VariroBreak{stamp, stamp + 600.0 * (1 + r.below(3))};
    });
  }
  // Whole records.
  if (r.chance(15)) d.program.summary = std::string("Changed on ") + side;
  std::vector<WorkoutSession> workouts;
  for (WorkoutSession& w : d.sessions) {
    const int roll = r.below(100);
    if (roll < 15) w.name += " *";
    if (roll >= 15 && roll < 25) continue;
    workouts.push_back(w);
  }
  if (r.chance(30)) workouts.push_back(randomWorkout(r, workoutID(static_cast<unsigned>(side), n++)));
  d.sessions = std::move(workouts);
  if (r.chance(20)) d.tunings["squat"].loadStep = side == 'l' ? 2.5 : 10;
  if (r.chance(10)) d.tunings.erase("bench-press");
  // The log, under its limit on both sides together.
  for (int i = r.below(6); i > 0; --i) {
    d.claudeLog.push_back(ClaudeChange{newID(side, n++), (stamp += 1), "Change", r.chance(50)});
  }
  return d;
}

// ---- The checks ----

template <class T>
const T* find(const std::vector<T>& list, const std::string& id) {
  for (const T& record : list) {
    if (record.id == id) return &record;
  }
  return nullptr;
}

template <class T>
std::set<std::string> idsOf(const std::vector<T>& list) {
  std::set<std::string> ids;
  for (const T& record : list) ids.insert(record.id);
  return ids;
}

// What a merged record must be: for a running focus session, as settling may leave it.
template <class T>
bool comesOutAs(const T& merged, const T& expected) {
  return merged == expected;
}

bool comesOutAs(const FocusSession& merged, const FocusSession& expected) {
  if (merged == expected) return true;
  if (expected.endedAt || !merged.endedAt || merged.pausedAt) return false;
  FocusSession settled = expected;
  settled.endedAt = merged.endedAt;
  settled.pausedAt.reset();
  settled.modifiedAt = merged.modifiedAt;
  return merged == settled && *merged.endedAt >= expected.startedAt && merged.modifiedAt >= expected.modifiedAt;
}

// For every id: changed or added on one side and as in the base on the other gives the changing
// side's version; deleted on one side and unchanged on the other stays deleted.
template <class T>
void checkList(const char* name, const std::vector<T>& base, const std::vector<T>& local,
               const std::vector<T>& server, const std::vector<T>& merged) {
  EXPECT_EQ(idsOf(merged).size(), merged.size()) << name << ": one record per id";
  std::set<std::string> ids = idsOf(base);
  for (const std::string& id : idsOf(local)) ids.insert(id);
  for (const std::string& id : idsOf(server)) ids.insert(id);
  for (const std::string& id : ids) {
    const T* b = find(base, id);
    const T* l = find(local, id);
    const T* s = find(server, id);
    const T* m = find(merged, id);
    for (auto [changing, other] : {std::pair{l, s}, std::pair{s, l}}) {
      if (same(changing, b) || !same(other, b)) continue;
      if (changing) {
        EXPECT_TRUE(m && comesOutAs(*m, *changing)) << name << " " << id << ": the change is lost";
      } else {
        EXPECT_EQ(m, nullptr) << name << " " << id << ": a deleted record came back";
      }
    }
  }
}

// The same over keyed maps (workouts by id, tunings by exercise).
template <class Map>
void checkMap(const char* name, const Map& base, const Map& local, const Map& server, const Map& merged) {
  std::set<typename Map::key_type> keys;
  for (const Map* map : {&base, &local, &server}) {
    for (const auto& entry : *map) keys.insert(entry.first);
  }
  auto at = [](const Map& map, const auto& key) -> const typename Map::mapped_type* {
    auto found = map.find(key);
    return found == map.end() ? nullptr : &found->second;
  };
  for (const auto& key : keys) {
    const auto *b = at(base, key), *l = at(local, key), *s = at(server, key), *m = at(merged, key);
    for (auto [changing, other] : {std::pair{l, s}, std::pair{s, l}}) {
      if (same(changing, b) || !same(other, b)) continue;
      EXPECT_TRUE(same(m, changing)) << name << " " << key << ": the changing side's version is not kept";
    }
  }
}

// The same over the members of JSON objects (settings, one day's fields).
void checkFields(const std::string& name, const nlohmann::json* base, const nlohmann::json* local,
                 const nlohmann::json* server, const nlohmann::json* merged,
                 const std::set<std::string>& skipped = {}) {
  std::set<std::string> keys;
  for (const nlohmann::json* object : {base, local, server}) {
    if (!object) continue;
    for (auto it = object->begin(); it != object->end(); ++it) keys.insert(it.key());
  }
  for (const std::string& key : keys) {
    if (skipped.contains(key)) continue;
    const nlohmann::json *b = member(base, key), *l = member(local, key), *s = member(server, key);
    for (auto [changing, other] : {std::pair{l, s}, std::pair{s, l}}) {
      if (sameValue(changing, b) || !sameValue(other, b)) continue;
      EXPECT_TRUE(sameValue(member(merged, key), changing))
          << name << "." << key << ": the changing side's value is not kept";
    }
  }
}

std::map<std::string, WorkoutSession> byID(const std::vector<WorkoutSession>& sessions) {
  std::map<std::string, WorkoutSession> map;
  for (const WorkoutSession& s : sessions) map.emplace(s.id, s);
  return map;
}

// A day's JSON form; absent when the document holds no such day.
std::optional<nlohmann::json> dayJSON(const DayMap& days, const std::string& key) {
  auto found = days.find(key);
  if (found == days.end()) return std::nullopt;
  return jsonValue(found->second);
}

void checkNothingLost(const AppData& base, const AppData& local, const AppData& server, const AppData& merged) {
  checkList("tasks", base.tasks, local.tasks, server.tasks, merged.tasks);
  checkList("focusSessions", base.focusSessions, local.focusSessions, server.focusSessions, merged.focusSessions);
  checkList("meals", base.meals, local.meals, server.meals, merged.meals);
  checkList("favoriteMeals", base.favoriteMeals, local.favoriteMeals, server.favoriteMeals, merged.favoriteMeals);
  checkList("variro.lists", base.variro.lists, local.variro.lists, server.variro.lists, merged.variro.lists);
  checkList("variro.schedules", base.variro.schedules, local.variro.schedules, server.variro.schedules,
            merged.variro.schedules);
  checkMap("sessions", byID(base.sessions), byID(local.sessions), byID(server.sessions), byID(merged.sessions));
  checkMap("tunings", base.tunings, local.tunings, server.tunings, merged.tunings);
  for (auto [changing, other] : {std::pair{&local, &server}, std::pair{&server, &local}}) {
    if (!(changing->program == base.program) && other->program == base.program) {
      EXPECT_EQ(merged.program, changing->program) << "program";
    }
    if (!(changing->variro.currentBreak == base.variro.currentBreak) &&
        other->variro.currentBreak == base.variro.currentBreak) {
      EXPECT_EQ(merged.variro.currentBreak, changing->variro.currentBreak) << "currentBreak";
    }
  }

  int running = 0;
  for (const FocusSession& s : merged.focusSessions) running += s.endedAt ? 0 : 1;
  EXPECT_LE(running, 1) << "focus sessions left running";

  // The log: under its limit, every entry of both sides.
  for (const AppData* side : {&local, &server}) {
    for (const ClaudeChange& entry : side->claudeLog) {
      const ClaudeChange* kept = find(merged.claudeLog, entry.id);
      EXPECT_TRUE(kept && *kept == entry) << "claudeLog " << entry.id;
    }
  }

  const auto settings = [](const AppData& d) { return normalizedSettings(jsonValue(d.settings)); };
  const auto b = settings(base), l = settings(local), s = settings(server), m = settings(merged);
  checkFields("settings", maybe(b), maybe(l), maybe(s), maybe(m));

  std::set<std::string> days;
  for (const AppData* d : {&base, &local, &server}) {
    for (const auto& entry : d->days) days.insert(entry.first);
  }
  for (const std::string& key : days) {
    const auto bd = dayJSON(base.days, key), ld = dayJSON(local.days, key), sd = dayJSON(server.days, key),
               md = dayJSON(merged.days, key);
    checkFields("days." + key, maybe(bd), maybe(ld), maybe(sd), maybe(md), {"sleepConfirmed", "sleepConfirmedAt"});
    const auto bp = sleepPart(maybe(bd)), lp = sleepPart(maybe(ld)), sp = sleepPart(maybe(sd)), mp = sleepPart(maybe(md));
    for (auto [changing, other] : {std::pair{maybe(lp), maybe(sp)}, std::pair{maybe(sp), maybe(lp)}}) {
      if (sameValue(changing, maybe(bp)) || !sameValue(other, maybe(bp))) continue;
      EXPECT_TRUE(sameValue(maybe(mp), changing)) << "days." << key << " sleep";
    }
  }
}

TEST(DocumentMergePropertyTest, NothingLostTheSameResultEveryTimeAndTheSidesSwapped) {
  struct Copies {
    AppData base, local, server;
  };
  auto copies = [](uint64_t seed) {
    Random r{seed * 0x9E3779B97F4A7C15u};
    AppData base = randomBase(r);
    AppData local = editedCopy(base, r, 'l', kAgreed + 1000);
    AppData server = editedCopy(base, r, 's', kAgreed + 1000 + r.below(2) * 500);
    return Copies{std::move(base), std::move(local), std::move(server)};
  };
  constexpr uint64_t kSeeds = 400;
  for (uint64_t seed = 1; seed <= kSeeds; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const auto [base, local, server] = copies(seed);

    std::optional<AppData> merged;
    try {
      merged = merge(&base, local, server);
    } catch (const std::exception& e) {
      ADD_FAILURE() << "the merge failed: " << e.what();
      return;
    }
    checkNothingLost(base, local, server, *merged);
    // The same inputs, built again apart from these: the same document.
    const Copies again = copies(seed);
    EXPECT_EQ(merge(&again.base, again.local, again.server), *merged) << "the same inputs gave another document";
    EXPECT_TRUE(sameContent(merge(&base, server, local), *merged)) << "swapping the sides changed the content";
    // One failing seed is enough to go on with; the trace above names it.
    if (testing::Test::HasFailure()) return;
  }
}

}  // namespace
}  // namespace kova::Sync
