/*
 * Checks how an exercise's sets are split over its muscles, where a weekly total falls in a
 * muscle's band, and how a status converts to text and back. The adding test carries one ledger
 * through its steps, so each expectation builds on the additions before it.
 */
#include "core/training/volume_ledger.h"

#include <gtest/gtest.h>

#include <string>

namespace kova {
namespace {

// One primary and two secondary muscles, so a single exercise exercises both the full and the half
// share.
ExerciseDefinition press() {
  return ExerciseDefinition::make("press", "Press", Muscle::chest, {Muscle::triceps, Muscle::frontDelts},
                                  Equipment::barbell, MovementPattern::horizontalPress,
                                  ExerciseKind::compound, {5, 8}, std::nullopt, 1, false, true,
                                  false, false, "", {"One.", "Two."}, false);
}

TEST(VolumeLedger, AddsSetsByMuscleShareAndIgnoresNoSets) {
  MuscleSets ledger;
  VolumeLedger::add(ledger, press(), 3);
  // Three sets give chest 3 × 1.0 = 3 and each secondary 3 × 0.5 = 1.5. Halves are exact in
  // binary, so the maps can be compared with plain equality.
  EXPECT_EQ(ledger, (MuscleSets{{Muscle::chest, 3}, {Muscle::triceps, 1.5}, {Muscle::frontDelts, 1.5}}));

  VolumeLedger::add(ledger, press(), 0);
  VolumeLedger::add(ledger, press(), -2);
  // The size shows that the ignored calls inserted no entry; the chest value shows that -2
  // subtracted nothing.
  EXPECT_EQ(ledger.size(), 3u);
  EXPECT_EQ(ledger[Muscle::chest], 3);

  // A muscle outside the press must keep its value while the others grow: triceps go from 1.5 to
  // 2, biceps stay at 1.
  ledger[Muscle::biceps] = 1;
  VolumeLedger::add(ledger, press(), 1);
  EXPECT_EQ(ledger, (MuscleSets{{Muscle::chest, 4},
                                {Muscle::triceps, 2},
                                {Muscle::frontDelts, 2},
                                {Muscle::biceps, 1}}));
}

TEST(VolumeLedger, StatusBandsIncludeTheirLowAndHighEnds) {
  struct Case {
    Muscle muscle;
    double sets;
    VolumeStatus status;
  };
  // The values sit on and beside each edge: chest at 9.5 still maintains and at 10 builds, while
  // 20 still builds and 20.5 is high. Abs repeat this with other limits, so one band shared by
  // every muscle would fail.
  const Case cases[] = {
      {Muscle::chest, 0, VolumeStatus::below},        {Muscle::chest, 3.5, VolumeStatus::below},
      {Muscle::chest, 4, VolumeStatus::maintaining},  {Muscle::chest, 9.5, VolumeStatus::maintaining},
      {Muscle::chest, 10, VolumeStatus::building},    {Muscle::chest, 20, VolumeStatus::building},
      {Muscle::chest, 20.5, VolumeStatus::high},      {Muscle::abs, 1.5, VolumeStatus::below},
      {Muscle::abs, 2, VolumeStatus::maintaining},    {Muscle::abs, 6, VolumeStatus::building},
      {Muscle::abs, 16, VolumeStatus::building},      {Muscle::abs, 16.5, VolumeStatus::high},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(text(c.muscle)) + " " + std::to_string(c.sets));
    EXPECT_EQ(VolumeLedger::status(c.muscle, c.sets), c.status);
  }
}

TEST(VolumeLedger, StatusTexts) {
  const char* texts[] = {"below", "maintaining", "building", "high"};
  // The cast needs the enum to count from 0 in the order of `texts`; a new status must extend both
  // the array and the loop bound.
  for (int i = 0; i < 4; ++i) {
    auto status = static_cast<VolumeStatus>(i);
    EXPECT_EQ(text(status), texts[i]);
    EXPECT_EQ(volumeStatusFromText(texts[i]), status);
  }
  EXPECT_FALSE(volumeStatusFromText("Building"));
  EXPECT_FALSE(volumeStatusFromText(""));
}

}  // namespace
}  // namespace kova
