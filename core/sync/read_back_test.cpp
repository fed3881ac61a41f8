/*
 * Checks which parts `ReadBack` leaves alone, which it passes through text, and when it reports a
 * failure. The tests make the round trip visible by using values that change when read, such as
 * lower-case ids and a malformed key. Each calls `finish` last, since that is where a part that
 * did not read is reported.
 */
#include "core/sync/read_back.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/base/errors.h"
#include "core/model/app_data.h"
#include "core/model/workout_session.h"

namespace kova::Sync {
namespace {

constexpr std::string_view kNotTogether = "The parts did not read back.";

// The fixed dates and default name make two calls with the same id compare equal, which is what
// lets a record count as held by the base.
WorkoutSession workout(std::string id, std::string name = "Legs") {
  return WorkoutSession::make(std::move(id), std::nullopt, std::move(name), Date(800000000.0), Date(800003600.0),
                              {}, std::nullopt);
}

// The reader holds a workout id in upper case, so a lower-case id shows whether a record was
// read back or stood as it was.
TEST(ReadBackTest, AListKeepsWhatTheBaseHoldsAndReadsBackEveryOtherRecord) {
  // The ids need letters in them: an id of digits alone would look the same before and after
  // reading.
  const std::string lower1 = "5a1e0000-0000-4000-8000-000000000001";
  const std::string lower2 = "5a1e0000-0000-4000-8000-000000000002";
  const std::string lower3 = "5a1e0000-0000-4000-8000-000000000003";
  const std::vector<WorkoutSession> base = {workout(lower1), workout(lower2)};
  struct Case {
    const char* name;
    const std::vector<WorkoutSession>* base;
    WorkoutSession record;
    std::string id;  // after reading back, or not
  };
  const Case cases[] = {
      {"held by the base", &base, workout(lower1), lower1},
      {"changed since the base", &base, workout(lower2, "Arms"), "5A1E0000-0000-4000-8000-000000000002"},
      {"new", &base, workout(lower3), "5A1E0000-0000-4000-8000-000000000003"},
      {"no base", nullptr, workout(lower1), "5A1E0000-0000-4000-8000-000000000001"},
  };
  for (const Case& c : cases) {
    // A new `ReadBack` for each case, because a failed read stays remembered and would make the
    // `finish` of later cases throw.
    ReadBack readBack;
    std::vector<WorkoutSession> list = {c.record};
    readBack.list(list, c.base);
    readBack.finish(kNotTogether);
    ASSERT_EQ(list.size(), 1u) << c.name;
    EXPECT_EQ(list[0].id, c.id) << c.name;
    EXPECT_EQ(list[0].name, c.record.name) << c.name;
  }

  // Several records read back together land where they stood.
  ReadBack readBack;
  // The held record stands in the middle on purpose. Only positions 0 and 2 are written, so the
  // second element read back has to land at position 2, not 1.
  std::vector<WorkoutSession> list = {workout(lower3, "A"), workout(lower1), workout(lower2, "B")};
  readBack.list(list, &base);
  readBack.finish(kNotTogether);
  EXPECT_EQ(list[0].id, "5A1E0000-0000-4000-8000-000000000003");
  EXPECT_EQ(list[0].name, "A");
  EXPECT_EQ(list[1].id, lower1);
  EXPECT_EQ(list[2].id, "5A1E0000-0000-4000-8000-000000000002");
  EXPECT_EQ(list[2].name, "B");
}

TEST(ReadBackTest, MapEntriesAndSingleRecordsAreReadBackUnlessTheBaseHoldsThem) {
  // A key that is not UTF-8 reads back repaired.
  const std::string broken = "task:\xff";
  const TombstoneMap base = {{"task:a", Date(1)}, {"task:b", Date(2)}};
  // `task:a` equals the base's entry and is skipped; `task:b` has another date and the last key is
  // new, so those two are written together.
  TombstoneMap map = {{"task:a", Date(1)}, {"task:b", Date(5)}, {broken, Date(3)}};
  ReadBack readBack;
  readBack.entries(map, &base);
  // The malformed byte comes back as U+FFFD, three bytes in UTF-8. The entry under the old key is
  // erased first, so the map still has three entries.
  const TombstoneMap expected = {{"task:a", Date(1)}, {"task:b", Date(5)}, {"task:\xEF\xBF\xBD", Date(3)}};
  EXPECT_EQ(map, expected);

  const std::optional<WorkoutSession> none;
  const std::optional<WorkoutSession> held = workout("5a1e0000-0000-4000-8000-000000000001");
  // An empty value stays empty even when the base holds a record.
  EXPECT_EQ(readBack.record(none, &held), std::nullopt);
  EXPECT_EQ(readBack.record(held, &held)->id, held->id);
  // An empty base optional counts as no base record, so the value is written and read back.
  EXPECT_EQ(readBack.record(held, &none)->id, "5A1E0000-0000-4000-8000-000000000001");
  EXPECT_EQ(readBack.record(*held, nullptr).id, "5A1E0000-0000-4000-8000-000000000001");
  readBack.finish(kNotTogether);
}

TEST(ReadBackTest, APartThatDoesNotReadBackFailsOnlyAtTheEndAndANumberJsonCannotHoldAtOnce) {
  ReadBack readBack;
  // The id can be written but not read, so `list` returns normally, leaves the record as it was
  // and only remembers the failure.
  std::vector<WorkoutSession> sessions = {workout("not-a-uuid")};
  EXPECT_NO_THROW(readBack.list(sessions, nullptr));
  // Infinity has no JSON form, so this fails while the array is being written, before any reading.
  std::vector<ClaudeChange> log = {ClaudeChange{"c1", Date(std::numeric_limits<double>::infinity()), "Added", true}};
  EXPECT_THROW(readBack.list(log, nullptr), EncodeError);
  try {
    readBack.finish(kNotTogether);
    ADD_FAILURE() << "a part that does not read back went through";
  } catch (const Failure& failure) {
    // The message is the one given to `finish`, and the failure it reports is that of the sessions
    // list read earlier.
    EXPECT_EQ(failure.message(), kNotTogether);
  }
}

}  // namespace
}  // namespace kova::Sync
