/*
 * Builds, reads, upgrades and writes the app's document. A new document comes from `make` and a
 * stored one from `fromJSON`; both fall back on the same planned program when none is given.
 * Reading keeps the stored version number, so that `migrate`, which the caller runs afterwards,
 * can tell which steps are due. The keys in `fromJSON` and `writeJSON` must match: one renamed on
 * a single side would read back as its default.
 */
#include "core/model/app_data.h"

#include <set>
#include <utility>

#include "core/training/exercise_library.h"
#include "core/training/planner.h"

namespace kova {

Program AppData::defaultProgram(const Settings& settings) {
  const std::vector<Equipment>& kinds = allEquipment();
  const std::set<Equipment> equipment(kinds.begin(), kinds.end());
  // The planner takes an int; more weekdays than a week has are held by it to six days anyway.
  const std::size_t weekdays = settings.trainingWeekdays.size();
  // Limits the count before the cast, so it fits an `int`: no weekdays give 1, three give 3, nine
  // give 7.
  const int days = weekdays == 0 ? 1 : weekdays > 7 ? 7 : static_cast<int>(weekdays);
  return Planner::program(days, equipment, EquipmentPreference::balanced, ExerciseLibrary::all());
}

AppData AppData::make(Settings settings, std::optional<Program> program,
                      std::vector<WorkoutSession> sessions,
                      std::optional<WorkoutSession> activeSession, DayMap days, TuningMap tunings) {
  // Must run before `settings` is moved into the result below, because the default program is
  // planned from it.
  Program chosen = program ? std::move(*program) : defaultProgram(settings);
  return AppData{
      .version = currentVersion,
      .settings = std::move(settings),
      .program = std::move(chosen),
      .sessions = std::move(sessions),
      .activeSession = std::move(activeSession),
      .days = std::move(days),
      .tunings = std::move(tunings),
      .claudeLog = {},
      .tasks = {},
      .focusSessions = {},
      .meals = {},
      .favoriteMeals = {},
      .deleted = {},
      .variro = Variro{},
  };
}

bool AppData::migrate() {
  // Also keeps a newer document from being relabelled with a lower version.
  if (version >= currentVersion) return false;
  // Looks at the stored number, so it has to come before the version is overwritten. Zero and
  // negative versions take this step too.
  if (version <= 1) Tasks::migrate(*this);
  version = currentVersion;
  return true;
}

ExerciseTuning AppData::tuning(const ExerciseDefinition& exercise) const {
  auto it = tunings.find(exercise.id);
  return it == tunings.end() ? ExerciseTuning::defaults(exercise) : it->second;
}

AppData AppData::fromJSON(const json::Value& v) {
  json::Object o = v.object();
  // The default is 1 and not `currentVersion`: a document without the key would otherwise skip its
  // migration.
  int64_t version = o.getOr<int64_t>("version", 1);
  Settings settings = o.getOr<Settings>("settings", Settings{});
  std::optional<Program> program = o.getOptional<Program>("program");
  // Needs the settings read above, as their training weekdays shape the program. The planner runs
  // only when no program is stored.
  if (!program) program = defaultProgram(settings);
  auto sessions = o.getOr<std::vector<WorkoutSession>>("sessions", {});
  auto activeSession = o.getOptional<WorkoutSession>("activeSession");
  auto days = o.getOr<DayMap>("days", {});
  auto tunings = o.getOr<TuningMap>("tunings", {});
  auto claudeLog = o.getOr<std::vector<ClaudeChange>>("claudeLog", {});
  auto tasks = o.getOr<std::vector<DayTask>>("tasks", {});
  auto focusSessions = o.getOr<std::vector<FocusSession>>("focusSessions", {});
  auto meals = o.getOr<std::vector<Meal>>("meals", {});
  auto favoriteMeals = o.getOr<std::vector<FavoriteMeal>>("favoriteMeals", {});
  auto deleted = o.getOr<TombstoneMap>("deleted", {});
  std::optional<Variro> variro = o.getOptional<Variro>("variro");
  if (!variro) variro = Variro{};
  // Designated initializers must follow the order in which the header declares the fields.
  return AppData{
      .version = version,
      .settings = std::move(settings),
      .program = std::move(*program),
      .sessions = std::move(sessions),
      .activeSession = std::move(activeSession),
      .days = std::move(days),
      .tunings = std::move(tunings),
      .claudeLog = std::move(claudeLog),
      .tasks = std::move(tasks),
      .focusSessions = std::move(focusSessions),
      .meals = std::move(meals),
      .favoriteMeals = std::move(favoriteMeals),
      .deleted = std::move(deleted),
      .variro = std::move(*variro),
  };
}

// A new field needs a line here and one in `fromJSON`, or its value is lost between saving and
// loading.
void AppData::writeJSON(json::Writer& w) const {
  w.beginObject();
  w.field("version", version);
  w.field("settings", settings);
  w.field("program", program);
  w.field("sessions", sessions);
  w.optionalField("activeSession", activeSession);
  w.field("days", days);
  w.field("tunings", tunings);
  w.field("claudeLog", claudeLog);
  w.field("tasks", tasks);
  w.field("focusSessions", focusSessions);
  w.field("meals", meals);
  w.field("favoriteMeals", favoriteMeals);
  w.field("deleted", deleted);
  w.field("variro", variro);
  w.endObject();
}

AppData AppData::decode(std::string_view jsonText) { return json::decode<AppData>(jsonText); }
AppData AppData::decode(const std::string& jsonText) { return json::decode<AppData>(jsonText); }

std::string AppData::encode() const {
  // A document is written again and again as it changes, each time about as large as the last:
  // room for the last text written on this thread (and a sixteenth more) spares the copies that
  // growing a text of megabytes step by step makes.
  thread_local std::size_t lastSize = 0;
  json::Writer w;
  // After a text of 1,600,000 bytes the next call reserves 1,700,000; the first call on a thread
  // reserves nothing. The size is kept per thread, so encoding on several threads needs no lock
  // for it.
  w.reserve(lastSize + lastSize / 16);
  w.value(*this);
  std::string text = w.take();
  lastSize = text.size();
  return text;
}

namespace Tasks {
// The two arguments select the overload for tasks and sessions, so this does not call itself.
void migrate(AppData& data) { migrate(data.tasks, data.focusSessions); }
}  // namespace Tasks

namespace BodyWeight {
std::optional<Weighing> latest(const AppData& data) { return latest(data.days); }
void adoptLatest(AppData& data) { adoptLatest(data.days, data.settings); }
bool log(const std::string& day, double kg, AppData& data) {
  // Passes both parts of the document, so the rule can change the day records and the settings
  // together, and hands its answer back unchanged.
  return log(day, kg, data.days, data.settings);
}
}  // namespace BodyWeight

}  // namespace kova
