// Finishing the workout in progress, a case the dispatcher carries out itself.
#pragma once

#include "core/assistant/change_outcome.h"
#include "core/base/date.h"
#include "core/model/app_data.h"

namespace kova::Changes {

// Closes the workout in progress (`Workouts::close`: only its done sets are kept), appends it to
// the finished sessions and clears the workout in progress. "Finished Upper A: 12 sets in 58
// min.", with the closed session as the outcome's `finished`. Refuses "No workout is in
// progress." and, when no set is done, "No set is done yet, so there is nothing to save. The
// workout can be discarded in Kova." with the workout left in progress.
ChangeOutcome finishWorkout(AppData& data, Date now);

}  // namespace kova::Changes
