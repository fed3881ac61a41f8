#include "core/sync/document_merge.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "core/base/errors.h"
#include "core/base/json.h"
#include "core/base/text.h"
#include "core/model/tombstone.h"
#include "core/sync/canonical_text.h"
#include "core/sync/day_merge.h"
#include "core/sync/list_order.h"
#include "core/sync/log_merge.h"
#include "core/sync/merge_value.h"
#include "core/sync/read_back.h"
#include "core/sync/record_merge.h"
#include "core/sync/shield_merge.h"
#include "core/sync/stamped_merge.h"

namespace kova::Sync {
namespace {

// The copy at the current version: the copy itself when it is there already (or above), else an
// upgraded copy kept in `storage`.
const AppData& upgraded(const AppData& copy, std::optional<AppData>& storage) {
  if (copy.version >= newestVersion) return copy;
  storage = copy;
  storage->upgrade();
  return *storage;
}

// A part of a copy as a JSON object, as the field merges read it.
nlohmann::json objectValue(const auto& part) {
  nlohmann::json value = jsonValue(part);
  if (!value.is_object()) throw Failure(std::string(unreadableMessage));
  return value;
}

bool isWholeNumber(const nlohmann::json& value) {
  if (value.is_number_integer()) return true;
  if (!value.is_number_float()) return false;
  const double number = value.get<double>();
  return std::isfinite(number) && number == std::trunc(number);
}

// The text of a JSON value merged from the copies' values. The value came from JSON read back,
// so writing it fails only when the merge itself went wrong.
std::string mergedText(const nlohmann::json& value) {
  try {
    return json::writeTree(value);
  } catch (const EncodeError&) {
    throw Failure(std::string(notTogetherMessage));
  }
}

// The merged days. A day that both sides hold alike comes out as they hold it (the field merge
// of equal days gives the local day), as the base holds it or else read back; every other day
// goes through the field merge of its JSON form and is read back from the merged form. An empty
// day is left out.
DayMap mergedDays(const DayMap* base, const DayMap& local, const DayMap& server,
                  Preference preference, ReadBack& readBack) {
  auto dayObject = [](const DayMap* days, const std::string& key) -> std::optional<nlohmann::json> {
    if (!days) return std::nullopt;
    auto found = days->find(key);
    if (found == days->end()) return std::nullopt;
    nlohmann::json one = nlohmann::json::object();
    one.emplace(key, objectValue(found->second));
    return one;
  };
  DayMap days;
  // The days to read back, written in key order as the whole text would hold them.
  json::Writer others;
  others.beginObject();
  bool anyOther = false;
  auto settle = [&](const std::string& key, const DayRecord* here, const DayRecord* there) {
    if (here && there && *here == *there) {
      if (here->isEmpty()) return;
      if (base) {
        auto held = base->find(key);
        if (held != base->end() && held->second == *here) {
          days.emplace_hint(days.end(), key, *here);
          return;
        }
      }
      others.field(key, *here);
      anyOther = true;
      return;
    }
    const std::optional<nlohmann::json> b = dayObject(base, key), l = dayObject(&local, key),
                                        s = dayObject(&server, key);
    const nlohmann::json merged = mergeDays(maybe(b), maybe(l), maybe(s), preference);
    if (const nlohmann::json* day = member(&merged, key)) {
      const std::string text = mergedText(*day);
      others.key(key);
      others.raw(text);
      anyOther = true;
    }
  };

  // Both maps are in key order: one walk visits every key of either once.
  auto here = local.begin(), there = server.begin();
  while (here != local.end() || there != server.end()) {
    if (there == server.end() || (here != local.end() && here->first < there->first)) {
      settle(here->first, &here->second, nullptr);
      ++here;
    } else if (here == local.end() || there->first < here->first) {
      settle(there->first, nullptr, &there->second);
      ++there;
    } else {
      settle(here->first, &here->second, &there->second);
      ++here;
      ++there;
    }
  }
  others.endObject();
  if (anyOther) {
    if (std::optional<DayMap> read = readBack.read<DayMap>(others.text())) {
      for (auto& [key, day] : *read) days.insert_or_assign(key, std::move(day));
    }
  }
  return days;
}

// Workouts in id order, compared with an id.
struct SessionIDBefore {
  bool operator()(const WorkoutSession& session, const std::string& id) const { return session.id < id; }
  bool operator()(const std::string& id, const WorkoutSession& session) const { return id < session.id; }
};

// The list's records as pointers, sorted stably by `key`.
template <class T, class Key>
std::vector<const T*> sortedBy(const std::vector<T>& list, Key&& key) {
  using K = std::decay_t<decltype(key(list.front()))>;
  std::vector<std::pair<K, const T*>> keyed;
  keyed.reserve(list.size());
  for (const T& record : list) keyed.emplace_back(key(record), &record);
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<const T*> sorted;
  sorted.reserve(keyed.size());
  for (const auto& entry : keyed) sorted.push_back(entry.second);
  return sorted;
}

// Whether two lists hold equal records once each is sorted stably by `key`.
template <class T, class Key>
bool sameSorted(const std::vector<T>& a, const std::vector<T>& b, Key&& key) {
  if (a.size() != b.size()) return false;
  if (a == b) return true;
  const std::vector<const T*> sortedA = sortedBy(a, key), sortedB = sortedBy(b, key);
  for (std::size_t i = 0; i < sortedA.size(); ++i) {
    if (!(*sortedA[i] == *sortedB[i])) return false;
  }
  return true;
}

template <class T>
bool sameByID(const std::vector<T>& a, const std::vector<T>& b) {
  return sameSorted(a, b, [](const T& record) { return std::string_view(record.id); });
}

}  // namespace

std::optional<nlohmann::json> normalizedSettings(const nlohmann::json& settings) {
  if (!settings.is_object()) return std::nullopt;
  nlohmann::json normalized = settings;
  for (auto& value : normalized) {
    if (!value.is_array() || !std::all_of(value.begin(), value.end(), isWholeNumber)) continue;
    // nlohmann compares two integers exactly and an integer with a float as floats.
    auto& numbers = value.get_ref<nlohmann::json::array_t&>();
    std::stable_sort(numbers.begin(), numbers.end());
  }
  return normalized;
}

TombstoneMap joinedTombstones(const TombstoneMap& local, const TombstoneMap& server) {
  TombstoneMap joined = local;
  for (const auto& [key, time] : server) {
    auto [entry, inserted] = joined.try_emplace(key, time);
    if (!inserted) entry->second = std::max(entry->second, time);
  }
  return joined;
}

bool sameContent(const AppData& a, const AppData& b) {
  if (a == b) return true;
  auto upperID = [](const WorkoutSession& session) { return unicode::toUpper(session.id); };
  return a.version == b.version && a.settings == b.settings && a.program == b.program &&
         a.activeSession == b.activeSession && a.days == b.days && a.tunings == b.tunings &&
         a.favoriteMeals == b.favoriteMeals && a.deleted == b.deleted &&
         a.variro.currentBreak == b.variro.currentBreak && a.variro.vacation == b.variro.vacation &&
         sameByID(a.tasks, b.tasks) && sameByID(a.focusSessions, b.focusSessions) &&
         sameByID(a.meals, b.meals) && sameByID(a.claudeLog, b.claudeLog) &&
         sameByID(a.variro.lists, b.variro.lists) &&
         sameByID(a.variro.schedules, b.variro.schedules) &&
         sameSorted(a.sessions, b.sessions, upperID);
}

AppData merge(const AppData* baseCopy, const AppData& localCopy, const AppData& serverCopy) {
  // 1. Each copy at the current version.
  std::optional<AppData> baseStorage, localStorage, serverStorage;
  const AppData& local = upgraded(localCopy, localStorage);
  const AppData& server = upgraded(serverCopy, serverStorage);
  const AppData* base = baseCopy ? &upgraded(*baseCopy, baseStorage) : nullptr;

  // 2 to 4. The early returns, whatever the versions.
  if (local == server) return local;
  if (!local.settings.hasOnboarded && server.settings.hasOnboarded) base = nullptr;
  if (base) {
    if (*base == server) return local;
    if (*base == local) return server;
  }

  // 5. A merge is needed: a copy from a newer system is not ours to rewrite.
  if (local.version > newestVersion || server.version > newestVersion) {
    throw Failure(std::string(newerVersionMessage));
  }

  // 6. Which side goes first without a base.
  Preference preference = Preference::none;
  if (!base) {
    preference = local.settings.hasOnboarded && !server.settings.hasOnboarded
                     ? Preference::localFirst
                     : Preference::serverFirst;
  }

  // 7 to 9. The merged document, key by key, as its text would read back (read_back.h); only
  // the settings and the days are merged on their JSON form, every typed part comes from its
  // typed result. The parts are taken in the order of the document's text, so that the first
  // part that cannot be written is the one told.
  ReadBack readBack;
  const std::optional<nlohmann::json> localSettings = normalizedSettings(objectValue(local.settings));
  const std::optional<nlohmann::json> serverSettings = normalizedSettings(objectValue(server.settings));
  const std::optional<nlohmann::json> baseSettings =
      base ? normalizedSettings(objectValue(base->settings)) : std::nullopt;
  Settings settings =
      readBack
          .read<Settings>(mergedText(mergeFields(maybe(baseSettings), maybe(localSettings),
                                                 maybe(serverSettings), {}, preference)))
          .value_or(Settings{});

  DayMap days = mergedDays(base ? &base->days : nullptr, local.days, server.days, preference, readBack);

  const Program* mergedProgram =
      mergeProgram(base ? &base->program : nullptr, &local.program, &server.program, preference);
  Program program = mergedProgram ? readBack.record(*mergedProgram, base ? &base->program : nullptr)
                                  : AppData::defaultProgram(settings);

  const TombstoneMap deleted = joinedTombstones(local.deleted, server.deleted);
  TombstoneMap deletedRead = deleted;
  readBack.entries(deletedRead, base ? &base->deleted : nullptr);

  std::vector<DayTask> tasks = mergeStamped(base ? &base->tasks : nullptr, local.tasks, server.tasks,
                                            deleted, Tombstone::task);
  sortTasks(tasks);
  readBack.list(tasks, base ? &base->tasks : nullptr);

  std::vector<FocusSession> focusSessions =
      settleFocusSessions(mergeStamped(base ? &base->focusSessions : nullptr, local.focusSessions,
                                       server.focusSessions, deleted, Tombstone::focus));
  sortFocusSessions(focusSessions);
  readBack.list(focusSessions, base ? &base->focusSessions : nullptr);

  std::vector<Meal> meals =
      mergeStamped(base ? &base->meals : nullptr, local.meals, server.meals, deleted, Tombstone::meal);
  sortMeals(meals);
  readBack.list(meals, base ? &base->meals : nullptr);

  const std::vector<FavoriteMeal> noFavorites;
  std::vector<FavoriteMeal> favoriteMeals =
      orderFavorites(mergeStamped(base ? &base->favoriteMeals : nullptr, local.favoriteMeals,
                                  server.favoriteMeals, deleted, Tombstone::favorite),
                     base ? base->favoriteMeals : noFavorites);
  readBack.list(favoriteMeals, base ? &base->favoriteMeals : nullptr);

  std::optional<SessionIndex> baseSessions;
  if (base) baseSessions = indexSessions(base->sessions);
  std::vector<WorkoutSession> sessions = mergeSessions(
      maybe(baseSessions), indexSessions(local.sessions), indexSessions(server.sessions), preference);
  const WorkoutSession* active =
      mergeActiveSession(base ? maybe(base->activeSession) : nullptr, maybe(local.activeSession),
                         maybe(server.activeSession), preference);
  // A workout in progress on one side that the other has finished is finished.
  std::optional<WorkoutSession> activeSession;
  const bool finished = active && std::binary_search(sessions.begin(), sessions.end(), active->id,
                                                     SessionIDBefore{});
  if (active && !finished) {
    activeSession = readBack.record(*active, base ? maybe(base->activeSession) : nullptr);
  }
  sortSessions(sessions);
  readBack.list(sessions, base ? &base->sessions : nullptr);

  TuningMap tunings = mergeTunings(base ? &base->tunings : nullptr, local.tunings, server.tunings,
                                   preference);
  readBack.entries(tunings, base ? &base->tunings : nullptr);

  Variro variro = mergeVariro(base ? &base->variro : nullptr, local.variro, server.variro, deleted,
                              preference);
  readBack.list(variro.lists, base ? &base->variro.lists : nullptr);
  readBack.list(variro.schedules, base ? &base->variro.schedules : nullptr);
  variro.currentBreak =
      readBack.record(variro.currentBreak, base ? &base->variro.currentBreak : nullptr);
  variro.vacation = readBack.record(variro.vacation, base ? &base->variro.vacation : nullptr);

  std::vector<ClaudeChange> claudeLog = mergeLog(local.claudeLog, server.claudeLog);
  readBack.list(claudeLog, base ? &base->claudeLog : nullptr);

  readBack.finish(notTogetherMessage);
  AppData merged = AppData::make(std::move(settings), std::move(program), std::move(sessions),
                                 std::move(activeSession), std::move(days), std::move(tunings));
  merged.claudeLog = std::move(claudeLog);
  merged.tasks = std::move(tasks);
  merged.focusSessions = std::move(focusSessions);
  merged.meals = std::move(meals);
  merged.favoriteMeals = std::move(favoriteMeals);
  merged.deleted = std::move(deletedRead);
  merged.variro = std::move(variro);

  // 10. Local or the server's copy itself when the rebuilt one only reorders exactly one of them.
  const bool likeLocal = sameContent(merged, local);
  const bool likeServer = sameContent(merged, server);
  if (likeLocal && !likeServer) return local;
  if (likeServer && !likeLocal) return server;
  return merged;
}

}  // namespace kova::Sync
