// Finished workouts as the scheduler sees them, and the planned workout that comes next.
//
// A session's stamp is when it started, which program workout it followed, and the sets it
// credited to each muscle: each done set of a catalogue exercise counts 1.0 for the primary
// muscle and 0.5 for each secondary one (`VolumeLedger::add`); exercises not in the catalogue
// add nothing.
#pragma once

#include <optional>
#include <vector>

#include "core/base/date.h"
#include "core/model/app_data.h"
#include "core/model/workout_session.h"
#include "core/training/scheduler.h"
#include "core/workouts/planned_workout.h"

namespace kova::Workouts {

// The stamp of one session.
SessionStamp stamp(const WorkoutSession& session);

// The stamps of the sessions, one per session, in the same order.
std::vector<SessionStamp> stamps(const std::vector<WorkoutSession>& sessions);

// The workout the scheduler suggests next (`Scheduler::suggest` over the program's workouts and
// the stamps of `AppData::sessions`), planned as `planned` does; none for a program without
// workouts.
std::optional<PlannedWorkout> next(const AppData& data, Date now);

}  // namespace kova::Workouts
