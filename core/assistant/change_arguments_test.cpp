/*
 * Pins the argument readers by tables: a row holds a JSON text and what the readers must answer,
 * with none meaning the value is not of that kind. Most rows pass through a helper that parses the
 * text and hands its root value to one reader, so kinds are checked apart from keys; the first
 * test covers looking a key up in an object. The tables sit on the edges, where a bound, a
 * rounding or a change of kind would first go wrong. Task, naming, lift and set entries are
 * compared as whole values, so an ignored key that leaked into the result would show.
 */
#include "core/assistant/change_arguments.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/assistant/weekday_keys.h"
#include "core/base/json.h"

namespace kova {
namespace {

// Reads one JSON value text with a reader of a kind, keeping the document alive meanwhile.
template <class T>
std::optional<T> readValue(const std::string& valueText, std::optional<T> (*kind)(const json::Value&)) {
  // The document needs a name of its own here, because the reader runs on the root value in the
  // next statement.
  json::Document doc = json::Document::parse(valueText);
  return kind(doc.root());
}

TEST(ChangeArgumentsTest, KeysAreAbsentNullOrGiven) {
  json::Document doc =
      json::Document::parse(R"({"null":null,"false":false,"zero":0,"empty":"","Case":1})");
  json::Object args = doc.root().object();
  EXPECT_FALSE(Changes::argument("missing", args));
  // An assertion that stops the test, since the next line dereferences the optional and must not
  // do so when it is empty.
  ASSERT_TRUE(Changes::argument("null", args));
  EXPECT_TRUE(Changes::argument("null", args)->isNull());
  EXPECT_FALSE(Changes::isGiven("missing", args));
  EXPECT_FALSE(Changes::isGiven("null", args));
  // These three values are the ones a test for truth or emptiness would mistake for missing.
  for (const char* key : {"false", "zero", "empty"}) EXPECT_TRUE(Changes::isGiven(key, args)) << key;
  // Keys match exactly, letter case included.
  EXPECT_FALSE(Changes::isGiven("case", args));
  EXPECT_FALSE(Changes::text("null", args));
  EXPECT_FALSE(Changes::number("missing", args));
  // An empty optional is unequal to 0, so this proves that a zero is read as a number and not lost
  // as none. The false flag below works the same way.
  EXPECT_EQ(Changes::wholeNumber("zero", args), 0);
  EXPECT_EQ(Changes::flag("false", args), false);
  // This key is given and yet has no readable text. A caller that looks only at the reader's
  // answer cannot tell it from an absent key, so it has to ask isGiven as well.
  EXPECT_FALSE(Changes::text("empty", args));
}

TEST(ChangeArgumentsTest, TextsNumbersAndFlagsKeepTheirKinds) {
  struct Case {
    const char* value;
    std::optional<std::string> text;
    std::optional<std::string> anyText;
    std::optional<double> number;
    std::optional<bool> flag;
    std::optional<bool> yesOrNo;
  };
  // Columns run text, anyText, number, flag, yesOrNo, and {} stands for none. The empty text is
  // the one row where text and anyText part. Number and yesOrNo overlap on 1 and 0 alone: 2 is a
  // number but no answer to yes or no. The row for -0.0 checks its value and not its sign, as -0.0
  // equals 0.0.
  const Case cases[] = {
      {R"(" ")", " ", " ", {}, {}, {}},          // nothing is trimmed
      {R"("")", {}, "", {}, {}, {}},
      {R"("3")", "3", "3", {}, {}, {}},          // a text is never a number
      {"5", {}, {}, 5.0, {}, {}},                // a number is never a text
      {"3", {}, {}, 3.0, {}, {}},
      {"-0.5", {}, {}, -0.5, {}, {}},
      {"1e300", {}, {}, 1e300, {}, {}},
      {"true", {}, {}, {}, true, true},          // a boolean is never a number
      {"false", {}, {}, {}, false, false},
      {"1", {}, {}, 1.0, {}, true},              // only yes-or-no takes 1 and 0
      {"0.0", {}, {}, 0.0, {}, false},
      {"-0.0", {}, {}, -0.0, {}, false},
      {"1.0", {}, {}, 1.0, {}, true},
      {"2", {}, {}, 2.0, {}, {}},
      {"null", {}, {}, {}, {}, {}},
      {"[1]", {}, {}, {}, {}, {}},
      {R"({"a":1})", {}, {}, {}, {}, {}},
      {R"("yes")", "yes", "yes", {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // The readers of a key share these names, but only the overload taking a single value fits the
    // helper's pointer parameter, and that settles T.
    EXPECT_EQ(readValue(c.value, Changes::text), c.text);
    EXPECT_EQ(readValue(c.value, Changes::anyText), c.anyText);
    EXPECT_EQ(readValue(c.value, Changes::number), c.number);
    EXPECT_EQ(readValue(c.value, Changes::flag), c.flag);
    EXPECT_EQ(readValue(c.value, Changes::yesOrNo), c.yesOrNo);
  }
}

// Both readers start from the same number but differ in order: wholeNumber refuses a fraction,
// while mealAmount checks its range and then rounds.
TEST(ChangeArgumentsTest, WholeNumbersAndMealAmountsAtTheirBounds) {
  struct Case {
    const char* value;
    std::optional<int64_t> whole;
    std::optional<int64_t> mealAmount;
  };
  // 12.5 gives 13 and 2.5 gives 3, which rules out rounding halves to even (12 and 2). 1e-300 is
  // not whole, because its nearest integer 0 differs from it, yet it is a meal amount of 0. 999999
  // is whole but beyond the meal bound, and -1 is whole but below it.
  const Case cases[] = {
      {"999999", 999999, {}},
      {"-999999", -999999, {}},
      {"1000000", {}, {}},
      {"-1000000", {}, {}},
      {"999999.5", {}, {}},
      {"2.0", 2, 2},
      {"2.5", {}, 3},
      {"-0.0", 0, 0},
      {"0", 0, 0},
      {"12.5", {}, 13},
      {"350.4", {}, 350},
      {"-1", -1, {}},
      {"-0.4", {}, {}},                    // below 0 before rounding
      {"99999", 99999, 99999},
      {"99999.5", {}, 100000},             // the bound applies before rounding
      {"100000", 100000, {}},
      {"18446744073709551615", {}, {}},    // beyond int64: still a number, far out of bounds
      {"-9223372036854775808", {}, {}},
      {"1e-300", {}, 0},
      {"false", {}, {}},
      {"true", {}, {}},
      {R"("2")", {}, {}},
      {"null", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(readValue(c.value, Changes::wholeNumber), c.whole);
    EXPECT_EQ(readValue(c.value, Changes::mealAmount), c.mealAmount);
  }
}

// Splitting comes first, then the digits, then the ranges, and a row can fail at any of these.
TEST(ChangeArgumentsTest, ClockMinutes) {
  struct Case {
    const char* text;
    std::optional<int64_t> minutes;
  };
  // "::7::30::" leaves the pieces 7 and 30, so 7 × 60 + 30 = 450. ":30" and "7:" leave one piece
  // and "7:30:00" three, so they fail. A sign is part of a number: "-0:00" gives 0, while "7:-1"
  // reads as a number and fails its range. 9223372036854775807 fits 64 bits, so the hour range has
  // to refuse it before it is multiplied by 60.
  const Case cases[] = {
      {"7:30", 450},  {"07:05", 425},   {"7:5", 425},     {"0:00", 0},        {"23:59", 1439},
      {"+7:30", 450}, {"7::30", 450},   {"7:30:", 450},   {":7:30", 450},     {"::7::30::", 450},
      {"7:+05", 425}, {"-0:00", 0},     {"007:0030", 450},
      {"24:00", {}},  {"12:60", {}},    {"-1:30", {}},    {"7:-1", {}},       {" 7:30", {}},
      {"7:30 ", {}},  {"7 :30", {}},    {"7:30:00", {}},  {"730", {}},        {"", {}},
      {":", {}},      {"7:", {}},       {":30", {}},      {"+:30", {}},       {"+-7:30", {}},
      {"7.5:30", {}}, {"7:3a", {}},     {"0x7:30", {}},   {"\uFF17:30", {}},  // a full-width digit
      {"99999999999999999999:30", {}},  // beyond the 64-bit range
      {"9223372036854775807:0", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Changes::clockMinutes(c.text), c.minutes) << '"' << c.text << '"';
  // As a kind: only a text is a clock time.
  EXPECT_EQ(readValue(R"("22:30")", Changes::clockTime), 1350);
  // 1350 is the very answer for "22:30" (22 × 60 + 30), but minutes given as a number are still
  // refused.
  EXPECT_FALSE(readValue("1350", Changes::clockTime));
  EXPECT_FALSE(readValue(R"("")", Changes::clockTime));
}

TEST(ChangeArgumentsTest, TextLists) {
  // The empty text keeps its place, so positions in the result match those in the argument.
  EXPECT_EQ(readValue(R"(["a","","b"])", Changes::textList), (std::vector<std::string>{"a", "", "b"}));
  // Expects a present, empty list; none would compare unequal to it.
  EXPECT_EQ(readValue("[]", Changes::textList), std::vector<std::string>{});
  // One bad element refuses the whole list, so a caller never gets a shortened one.
  EXPECT_FALSE(readValue(R"(["a",1])", Changes::textList));
  EXPECT_FALSE(readValue(R"(["a",null])", Changes::textList));
  EXPECT_FALSE(readValue(R"("a")", Changes::textList));
  EXPECT_FALSE(readValue(R"({"0":"a"})", Changes::textList));
}

// A bare text is a task without minutes; an object needs a title and may leave the minutes out or
// null.
TEST(ChangeArgumentsTest, TaskEntries) {
  struct Case {
    const char* value;
    std::optional<NewTask> task;
  };
  // Minutes of the wrong kind refuse the entire entry instead of being dropped. The reader checks
  // form and size only, so -5 passes. The bound is 100,000, tighter than the 1,000,000 of
  // wholeNumber.
  const Case cases[] = {
      {R"("Write report")", NewTask("Write report", std::nullopt)},
      {R"(" ")", NewTask(" ", std::nullopt)},
      {R"({"title":"Gym","minutes":null})", NewTask("Gym", std::nullopt)},
      {R"({"title":"Gym"})", NewTask("Gym", std::nullopt)},
      {R"({"title":"Gym","minutes":45.0,"extra":[1]})", NewTask("Gym", 45)},
      {R"({"title":"Gym","minutes":-5})", NewTask("Gym", -5)},
      {R"({"title":"Gym","minutes":99999})", NewTask("Gym", 99999)},
      {R"({"title":"Gym","minutes":100000})", std::nullopt},
      {R"({"title":"Gym","minutes":45.5})", std::nullopt},
      {R"({"title":"Gym","minutes":"45"})", std::nullopt},
      {R"({"title":"Gym","minutes":true})", std::nullopt},
      {R"({"minutes":45})", std::nullopt},
      {R"({"title":"","minutes":45})", std::nullopt},
      {R"({"title":null})", std::nullopt},
      {R"({"title":7})", std::nullopt},
      {R"("")", std::nullopt},
      {"5", std::nullopt},
      {"true", std::nullopt},
      {R"(["Gym"])", std::nullopt},
      {"null", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(readValue<NewTask>(c.value, NewTask::fromArgument), c.task) << c.value;
}

// A naming needs the workout and at least one of name and focus.
TEST(ChangeArgumentsTest, WorkoutNamings) {
  using W = ProgramNaming::Workout;
  struct Case {
    const char* value;
    std::optional<W> naming;
  };
  // Null counts as left out, but a given value that is no text of at least one character spoils
  // the naming even beside a good one: the name "Push" with the focus "" gives none.
  const Case cases[] = {
      {R"({"workout":"a","name":null,"focus":"Legs"})", W{"a", std::nullopt, "Legs"}},
      {R"({"workout":"a","name":"Push","other":1})", W{"a", "Push", std::nullopt}},
      {R"({"workout":"a","name":"Push","focus":"Chest"})", W{"a", "Push", "Chest"}},
      {R"({"workout":"a"})", std::nullopt},                         // changes nothing
      {R"({"workout":"a","name":null,"focus":null})", std::nullopt},
      {R"({"workout":"a","name":""})", std::nullopt},
      {R"({"workout":"a","name":"Push","focus":""})", std::nullopt},
      {R"({"workout":"a","name":3})", std::nullopt},
      {R"({"workout":"","name":"Push"})", std::nullopt},
      {R"({"workout":1,"name":"Push"})", std::nullopt},
      {R"({"name":"Push"})", std::nullopt},
      {R"("a")", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(readValue(c.value, W::fromArgument), c.naming) << c.value;
}

TEST(ChangeArgumentsTest, LiftAndSetEntries) {
  struct SetCase {
    const char* value;
    std::optional<LoggedSet> set;
  };
  // The second row carries "rir" and "allOut", and the expected set still has no reserve and is
  // not all out. A weight may be 0 or negative, and 5.0 reps read as 5.
  const SetCase sets[] = {
      {R"({"weight":0,"reps":8})", LoggedSet{0, 8, std::nullopt, false}},
      {R"({"weight":62.5,"reps":5.0,"rir":2,"allOut":true})", LoggedSet{62.5, 5, std::nullopt, false}},
      {R"({"weight":-20,"reps":99999})", LoggedSet{-20, 99999, std::nullopt, false}},
      {R"({"weight":60,"reps":100000})", std::nullopt},
      {R"({"weight":60,"reps":8.5})", std::nullopt},
      {R"({"reps":8})", std::nullopt},
      {R"({"weight":null,"reps":8})", std::nullopt},
      {R"({"weight":60,"reps":null})", std::nullopt},
      {R"({"weight":"60","reps":8})", std::nullopt},
      {R"({"weight":60,"reps":true})", std::nullopt},
      {R"([60,8])", std::nullopt},
  };
  for (const SetCase& c : sets) EXPECT_EQ(readValue(c.value, Changes::setEntry), c.set) << c.value;

  using Lift = WorkoutLog::Lift;
  struct LiftCase {
    const char* value;
    std::optional<Lift> lift;
  };
  // An empty list of sets is refused here although listOf itself would answer an empty vector for
  // it. In the third row the second set lacks a weight, which refuses the lift and its good first
  // set.
  const LiftCase lifts[] = {
      {R"({"exercise":"squat","sets":[{"weight":100,"reps":5},{"weight":90,"reps":8}],"note":"x"})",
       Lift{"squat", {LoggedSet{100, 5, std::nullopt, false}, LoggedSet{90, 8, std::nullopt, false}}}},
      {R"({"exercise":"squat","sets":[]})", std::nullopt},
      {R"({"exercise":"squat","sets":[{"weight":100,"reps":5},{"reps":5}]})", std::nullopt},
      {R"({"exercise":"squat"})", std::nullopt},
      {R"({"exercise":"squat","sets":{"weight":100,"reps":5}})", std::nullopt},
      {R"({"exercise":"","sets":[{"weight":100,"reps":5}]})", std::nullopt},
      {R"({"sets":[{"weight":100,"reps":5}]})", std::nullopt},
      {R"("squat")", std::nullopt},
  };
  for (const LiftCase& c : lifts) EXPECT_EQ(readValue(c.value, Changes::liftEntry), c.lift) << c.value;
}

TEST(ChangeArgumentsTest, FixedLists) {
  // Array equality covers the order as well as the names.
  EXPECT_EQ(Changes::usualEntries, (std::array<std::string_view, 3>{"deep_work", "training", "sleep_by"}));
  // Weekday number n has the key at n − 1.
  EXPECT_EQ(Snapshot::weekdayKeys[0], "sun");
  EXPECT_EQ(Snapshot::weekdayKeys[1], "mon");
  EXPECT_EQ(Snapshot::weekdayKeys[6], "sat");
}

}  // namespace
}  // namespace kova
