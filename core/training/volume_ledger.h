// Weekly sets per muscle and how they stand against the muscle's volume band.
//
// A ledger maps each muscle to the sets it received, counted by each exercise's muscle shares
// (the primary muscle 1.0 per set, each secondary 0.5). The fitter's weekly sets and the session
// stamps add to ledgers; `VolumeLedger::status` judges a muscle's weekly sets against its band.
#pragma once

#include <map>
#include <optional>
#include <string_view>

#include "core/training/exercise.h"
#include "core/training/muscle.h"

namespace kova {

// A muscle's weekly sets against its band: below maintenance, maintaining, building, or above
// the building range.
enum class VolumeStatus { below, maintaining, building, high };

// The text value, equal to the case name.
std::string_view text(VolumeStatus status);
// The case whose text is exactly `text`; none otherwise.
std::optional<VolumeStatus> volumeStatusFromText(std::string_view text);

// Sets per muscle, owned by the caller; a missing muscle has 0.
using MuscleSets = std::map<Muscle, double>;

namespace VolumeLedger {

// Adds `sets` sets of `exercise`: each muscle of its shares grows by share × sets. Nothing
// happens for 0 sets or fewer.
void add(MuscleSets& ledger, const ExerciseDefinition& exercise, int sets);

// `below` under the band's maintenance, `maintaining` under its low end, `building` up to and
// including its high end, `high` above.
VolumeStatus status(Muscle muscle, double sets);

}  // namespace VolumeLedger
}  // namespace kova
