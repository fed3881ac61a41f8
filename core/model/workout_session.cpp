#include "core/model/workout_session.h"

#include "core/base/uuid.h"
#include "core/model/day_key.h"

namespace kova {

namespace {

std::string upperASCII(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

// A UUID under the key, in upper case; DecodeError when the text is not a UUID.
std::string readUUID(const json::Object& o, std::string_view key) {
  std::optional<std::string> id = upperUUID(o.get<std::string_view>(key));
  if (!id) throw json::Object::prefixed(key, DecodeError("expected a UUID"));
  return std::move(*id);
}

// The id as "id" in upper case. A workout writes one per set, so an id of a UUID's length is
// upper-cased on the stack rather than in a fresh string.
void writeID(json::Writer& w, const std::string& id) {
  char buf[36];
  if (id.size() != sizeof buf) {
    w.field("id", upperASCII(id));
    return;
  }
  for (std::size_t i = 0; i < sizeof buf; ++i) {
    char c = id[i];
    buf[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  w.field("id", std::string_view(buf, sizeof buf));
}

}  // namespace

// ---- SessionSet ----

SessionSet SessionSet::fromJSON(const json::Value& v) {
  json::Object o = v.object();
  SessionSet s;
  s.id = readUUID(o, "id");
  s.weight = o.getOptional<double>("weight");
  s.reps = o.get<int64_t>("reps");
  s.target = o.getOptional<SetTarget>("target");
  s.completedAt = o.getOptional<Date>("completedAt");
  return s;
}

void SessionSet::writeJSON(json::Writer& w) const {
  w.beginObject();
  writeID(w, id);
  w.optionalField("weight", weight);
  w.field("reps", reps);
  w.optionalField("target", target);
  w.optionalField("completedAt", completedAt);
  w.endObject();
}

// ---- SessionExercise ----

SessionExercise SessionExercise::make(std::string id, std::string exerciseID, std::vector<SessionSet> sets,
                                      int64_t restSeconds, SessionPhase phase,
                                      std::vector<LoggedSet> previous, std::string headline,
                                      std::string reason) {
  SessionExercise e;
  e.id = std::move(id);
  e.exerciseID = std::move(exerciseID);
  e.sets = std::move(sets);
  e.restSeconds = restSeconds;
  e.phase = phase;
  e.previous = std::move(previous);
  e.headline = std::move(headline);
  e.reason = std::move(reason);
  return e;
}

std::vector<SessionSet> SessionExercise::doneSets() const {
  std::vector<SessionSet> done;
  for (const SessionSet& s : sets) {
    if (s.isDone()) done.push_back(s);
  }
  return done;
}

SessionExercise SessionExercise::fromJSON(const json::Value& v) {
  json::Object o = v.object();
  SessionExercise e;
  e.id = readUUID(o, "id");
  e.exerciseID = o.get<std::string>("exerciseID");
  e.sets = o.get<std::vector<SessionSet>>("sets");
  e.restSeconds = o.get<int64_t>("restSeconds");
  e.phase = o.get<SessionPhase>("phase");
  e.previous = o.get<std::vector<LoggedSet>>("previous");
  e.headline = o.get<std::string>("headline");
  e.reason = o.get<std::string>("reason");
  e.swappedOut = o.getOptional<bool>("swappedOut");
  return e;
}

void SessionExercise::writeJSON(json::Writer& w) const {
  w.beginObject();
  writeID(w, id);
  w.field("exerciseID", exerciseID);
  w.field("sets", sets);
  w.field("restSeconds", restSeconds);
  w.field("phase", phase);
  w.field("previous", previous);
  w.field("headline", headline);
  w.field("reason", reason);
  w.optionalField("swappedOut", swappedOut);
  w.endObject();
}

// ---- WorkoutSession ----

WorkoutSession WorkoutSession::make(std::string id, std::optional<std::string> workoutID, std::string name,
                                    Date startedAt, std::optional<Date> finishedAt,
                                    std::vector<SessionExercise> exercises,
                                    std::optional<std::vector<std::string>> planned) {
  WorkoutSession w;
  w.id = std::move(id);
  w.workoutID = std::move(workoutID);
  w.name = std::move(name);
  w.startedAt = startedAt;
  w.finishedAt = finishedAt;
  w.exercises = std::move(exercises);
  w.planned = std::move(planned);
  return w;
}

std::size_t WorkoutSession::setCount() const {
  std::size_t n = 0;
  for (const SessionExercise& e : exercises) n += e.sets.size();
  return n;
}

std::size_t WorkoutSession::doneSetCount() const {
  std::size_t n = 0;
  for (const SessionExercise& e : exercises) {
    for (const SessionSet& s : e.sets) n += s.isDone() ? 1 : 0;
  }
  return n;
}

std::optional<std::pair<std::size_t, std::size_t>> WorkoutSession::nextSet() const {
  for (std::size_t e = 0; e < exercises.size(); ++e) {
    const auto& sets = exercises[e].sets;
    for (std::size_t s = 0; s < sets.size(); ++s) {
      if (!sets[s].isDone()) return std::make_pair(e, s);
    }
  }
  return std::nullopt;
}

WorkoutSession WorkoutSession::fromJSON(const json::Value& v) {
  json::Object o = v.object();
  WorkoutSession s;
  s.id = readUUID(o, "id");
  s.workoutID = o.getOptional<std::string>("workoutID");
  s.name = o.get<std::string>("name");
  s.startedAt = o.get<Date>("startedAt");
  s.finishedAt = o.getOptional<Date>("finishedAt");
  s.exercises = o.get<std::vector<SessionExercise>>("exercises");
  s.planned = o.getOptional<std::vector<std::string>>("planned");
  s.structure = o.getOptional<std::vector<std::string>>("structure");
  return s;
}

void WorkoutSession::writeJSON(json::Writer& w) const {
  w.beginObject();
  writeID(w, id);
  w.optionalField("workoutID", workoutID);
  w.field("name", name);
  w.field("startedAt", startedAt);
  w.optionalField("finishedAt", finishedAt);
  w.field("exercises", exercises);
  w.optionalField("planned", planned);
  w.optionalField("structure", structure);
  w.endObject();
}

std::vector<WorkoutSession> sessionsOn(const std::vector<WorkoutSession>& sessions,
                                       const std::string& dayKey, const Calendar& calendar) {
  std::vector<WorkoutSession> on;
  for (const WorkoutSession& s : sessions) {
    if (DayKey::key(s.startedAt, calendar) == dayKey) on.push_back(s);
  }
  return on;
}

// ---- ClaudeChange ----

ClaudeChange ClaudeChange::fromJSON(const json::Value& v) {
  json::Object o = v.object();
  ClaudeChange c;
  c.id = o.get<std::string>("id");
  c.at = o.get<Date>("at");
  c.text = o.get<std::string>("text");
  c.applied = o.get<bool>("applied");
  return c;
}

void ClaudeChange::writeJSON(json::Writer& w) const {
  w.beginObject();
  w.field("id", id);
  w.field("at", at);
  w.field("text", text);
  w.field("applied", applied);
  w.endObject();
}

}  // namespace kova
