#include "core/training/volume_ledger.h"

#include <array>

namespace kova {
namespace {

constexpr std::array<std::string_view, 4> kStatusTexts{"below", "maintaining", "building", "high"};

}  // namespace

std::string_view text(VolumeStatus status) {
  return kStatusTexts[static_cast<std::size_t>(status)];
}

std::optional<VolumeStatus> volumeStatusFromText(std::string_view text) {
  for (std::size_t i = 0; i < kStatusTexts.size(); ++i) {
    if (kStatusTexts[i] == text) return static_cast<VolumeStatus>(i);
  }
  return std::nullopt;
}

namespace VolumeLedger {

void add(MuscleSets& ledger, const ExerciseDefinition& exercise, int sets) {
  if (sets <= 0) return;
  for (const auto& [muscle, share] : exercise.muscleShares()) {
    ledger[muscle] += share * sets;
  }
}

VolumeStatus status(Muscle muscle, double sets) {
  VolumeBand band = volumeBand(muscle);
  if (sets < band.maintenance) return VolumeStatus::below;
  if (sets < band.low) return VolumeStatus::maintaining;
  if (sets <= band.high) return VolumeStatus::building;
  return VolumeStatus::high;
}

}  // namespace VolumeLedger
}  // namespace kova
