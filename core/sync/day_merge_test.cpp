/*
 * Checks the day merge through tables of small JSON texts, covering plain fields, the plan and the
 * sleep pair, then through direct calls for values of the wrong kind, typed records and sleepPart.
 * In the tables, check wraps each text into a days object with the single day "d", runs mergeDays
 * and compares the results as JSON values, so key order in the texts does not matter. The
 * preference of a row also decides whether a missing base day means an empty base or no base at
 * all.
 */
#include "core/sync/day_merge.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/model/day_record.h"
#include "core/sync/canonical_text.h"
#include "core/sync/merge_test_support.h"

namespace kova::Sync {
namespace {

using namespace jsontext;

// One day, "d", in the three copies: each text is the day object, or null when the copy lacks
// the day (a missing base under a preference is no base document at all).
struct DayCase {
  const char* name;
  Preference preference;
  const char* base;
  const char* local;
  const char* server;
  const char* expected;  // null: the day is left out
};

void check(const DayCase& c) {
  auto days = [](const char* day) -> std::optional<Json> {
    // A copy that lacks the day is still a days object, only an empty one. For `expected` this
    // means that the key "d" itself must be gone, not merely hold an empty day.
    if (!day) return Json::object();
    return Json{{"d", Json::parse(day)}};
  };
  std::optional<Json> b = days(c.base), l = days(c.local), s = days(c.server);
  // With Preference::none the base stays an empty object and the three-way rule applies; with a
  // preference, mergeDays gets a null base. The local and server objects are never null here.
  if (c.preference != Preference::none && !c.base) b.reset();  // no base document
  const Json merged = mergeDays(maybe(b), maybe(l), maybe(s), c.preference);
  EXPECT_EQ(merged, days(c.expected)) << c.name;
}

TEST(MergeDaysTest, FieldsByTheValueRule) {
  // In the row with one change on each side, cards goes from 5 to 7 there and bodyWeight from 80
  // to 79.5 here, and both changes survive. In the emptied day, cards is removed here and
  // unchanged there, so it goes; the false flag alone makes no sleep pair, so nothing is left and
  // the day drops out.
  const DayCase cases[] = {
      {"a day only in the base is dropped", Preference::none, R"({"cards":5})", absent, absent,
       absent},
      {"a day only here, no base", Preference::localFirst, absent, R"({"cards":5})", absent,
       R"({"cards":5})"},
      {"a day only on the server, no base", Preference::serverFirst, absent, absent,
       R"({"cards":5,"retention":0.9})", R"({"cards":5,"retention":0.9})"},
      {"one change on each side", Preference::none, R"({"cards":5,"bodyWeight":80})",
       R"({"cards":5,"bodyWeight":79.5})", R"({"cards":7,"bodyWeight":80})",
       R"({"cards":7,"bodyWeight":79.5})"},
      {"a field this merge does not know", Preference::none, R"({"x":1})", R"({"x":1})",
       R"({"x":2})", R"({"x":2})"},
      {"the day emptied here, unchanged there", Preference::none,
       R"({"cards":5,"sleepConfirmed":false})", R"({"sleepConfirmed":false})",
       R"({"cards":5,"sleepConfirmed":false})", absent},
      {"the day removed here, unchanged there", Preference::none, R"({"cards":5})", absent,
       R"({"cards":5})", absent},
      {"server first, no base", Preference::serverFirst, absent, R"({"cards":5,"retention":0.5})",
       R"({"cards":6})", R"({"cards":6,"retention":0.5})"},
  };
  for (const DayCase& c : cases) check(c);
}

TEST(MergeDaysTest, ThePlanGoesByItsOwnStamp) {
  // The two plans share no field but modifiedAt, so a result mixed field by field would show extra
  // keys and fail.
  const char* at10 = R"({"plan":{"deepWorkMinutes":120,"training":true,"modifiedAt":36000}})";
  const char* at11 = R"({"plan":{"sleepBy":1380,"modifiedAt":39600}})";
  // For equal stamps the texts differ first in 1300 against 1310, so 1310 sorts after and wins
  // from either side. The last two rows would come out differently under the value rule: it would
  // drop the plan removed here, and it would take at10 as the only change since the base.
  const DayCase cases[] = {
      {"the later plan, whole", Preference::none, absent, at10, at11, at11},
      {"the later plan, from this side", Preference::none, absent, at11, at10, at11},
      {"the stamp over the preference", Preference::localFirst, absent, at10, at11, at11},
      {"an unstamped plan loses", Preference::none, absent, R"({"plan":{"sleepBy":1300}})", at10,
       at10},
      {"an unstamped plan loses, either side", Preference::serverFirst, absent, at10,
       R"({"plan":{"sleepBy":1300}})", at10},
      {"equal stamps: the canonical tie", Preference::none, absent,
       R"({"plan":{"sleepBy":1300,"modifiedAt":5}})", R"({"plan":{"sleepBy":1310,"modifiedAt":5}})",
       R"({"plan":{"sleepBy":1310,"modifiedAt":5}})"},
      {"equal stamps, the other device", Preference::none, absent,
       R"({"plan":{"sleepBy":1310,"modifiedAt":5}})", R"({"plan":{"sleepBy":1300,"modifiedAt":5}})",
       R"({"plan":{"sleepBy":1310,"modifiedAt":5}})"},
      {"removed here, kept there: it stays", Preference::none, at10, R"({"cards":1})",
       R"({"cards":1,"plan":{"deepWorkMinutes":120,"training":true,"modifiedAt":36000}})",
       R"({"cards":1,"plan":{"deepWorkMinutes":120,"training":true,"modifiedAt":36000}})"},
      {"the base's plan plays no part", Preference::none, at11, at11, at10, at11},
  };
  for (const DayCase& c : cases) check(c);
}

TEST(MergeDaysTest, TheSleepPairTravelsTogether) {
  // cards is 3 in all three texts, so only the sleep pair can decide a row. Of the times only
  // their order matters: 2800 is later than 1000.
  const char* unconfirmed = R"({"sleepConfirmed":false,"cards":3})";
  const char* here2310 = R"({"sleepConfirmed":true,"sleepConfirmedAt":1000,"cards":3})";
  const char* there2340 = R"({"sleepConfirmed":true,"sleepConfirmedAt":2800,"cards":3})";
  // In the withdrawn row the local day yields no pair at all, which counts as a removal against an
  // unchanged server, so the flag is gone rather than false. Without a base the preference comes
  // before the times: the server's 1000 beats the local 2800. At equal times the texts differ
  // first at "false" against "true", and "true" sorts after. The time "late" counts as minus
  // infinity and loses even to 1.
  const DayCase cases[] = {
      {"both confirmed: the later confirmation", Preference::none, unconfirmed, here2310,
       there2340, there2340},
      {"the later confirmation from this side", Preference::none, unconfirmed, there2340,
       here2310, there2340},
      {"confirmed here only", Preference::none, unconfirmed, here2310, unconfirmed, here2310},
      {"confirmed there only", Preference::none, unconfirmed, unconfirmed, there2340, there2340},
      {"withdrawn here, kept there", Preference::none, here2310, unconfirmed, here2310,
       R"({"cards":3})"},
      {"without a base the preferred side", Preference::serverFirst, absent, there2340,
       here2310, here2310},
      {"a day with only a pair", Preference::none, absent,
       R"({"sleepConfirmed":true,"sleepConfirmedAt":1000})", absent,
       R"({"sleepConfirmed":true,"sleepConfirmedAt":1000})"},
      {"a time without the flag is a pair", Preference::localFirst, absent,
       R"({"sleepConfirmedAt":1000})", R"({"sleepConfirmed":false})",
       R"({"sleepConfirmedAt":1000})"},
      {"equal times: the canonical tie", Preference::none, unconfirmed,
       R"({"sleepConfirmed":false,"sleepConfirmedAt":1000})",
       R"({"sleepConfirmed":true,"sleepConfirmedAt":1000})",
       R"({"sleepConfirmed":true,"sleepConfirmedAt":1000})"},
      {"a time that is not a number counts as none", Preference::none,
       R"({"sleepConfirmedAt":5})", R"({"sleepConfirmed":true,"sleepConfirmedAt":1})",
       R"({"sleepConfirmedAt":"late"})", R"({"sleepConfirmed":true,"sleepConfirmedAt":1})"},
  };
  for (const DayCase& c : cases) check(c);
}

TEST(MergeDaysTest, ValuesThatAreNotObjectsCountAsAbsent) {
  const Json local = Json::parse(R"({"d":5,"e":{"cards":1}})");
  const Json server = Json::parse(R"({"d":{"cards":2}})");
  const Json notDays = Json::array({1});
  // The array given as base counts as no base days, so "e", held only here, is kept and not taken
  // for a day the server removed. The local 5 under "d" counts as absent and leaves the day to the
  // server.
  EXPECT_EQ(mergeDays(&notDays, &local, &server, Preference::none),
            Json::parse(R"({"d":{"cards":2},"e":{"cards":1}})"));
  EXPECT_EQ(mergeDays(nullptr, &notDays, &notDays, Preference::serverFirst), Json::object());
  // Even with no input at all the result is an empty object, never a JSON null.
  EXPECT_EQ(mergeDays(nullptr, nullptr, nullptr, Preference::none), Json::object());
}

TEST(MergeDaysTest, AMergedDayReadsBackAsARecord) {
  DayRecord here;
  here.cards = 12;
  here.sleepConfirmed = true;
  here.sleepConfirmedAt = Date(800000000);
  DayRecord there;
  there.bodyWeight = 81.25;
  there.plan = DayPlan{90, std::nullopt, std::nullopt, Date(799990000)};
  const Json local = {{"2026-03-02", jsonValue(here)}}, server = {{"2026-03-02", jsonValue(there)}};
  // The preference settles conflicts only: what the server alone has set, bodyWeight and the plan,
  // must survive localFirst.
  const Json merged = mergeDays(nullptr, &local, &server, Preference::localFirst);
  DayRecord expected = here;
  expected.bodyWeight = there.bodyWeight;
  expected.plan = there.plan;
  // The merged day is written out and decoded, not compared as JSON, because the document merge
  // also turns merged days back into records through their text.
  EXPECT_EQ(json::decode<DayRecord>(json::writeTree(merged.at("2026-03-02"))), expected);
}

TEST(SleepPartTest, HoldsOnlyTheSleepEntries) {
  struct Case {
    const char* day;
    const char* pair;
  };
  // The flag 1 is not a boolean and does not count as confirmed. A false flag is carried along
  // once a time is present, since the time alone makes the pair.
  const Case cases[] = {
      {absent, absent},
      {"3", absent},
      {R"({"cards":1})", absent},
      {R"({"sleepConfirmed":false,"cards":1})", absent},
      {R"({"sleepConfirmed":1})", absent},
      {R"({"sleepConfirmed":true,"cards":1})", R"({"sleepConfirmed":true})"},
      {R"({"sleepConfirmed":false,"sleepConfirmedAt":4})",
       R"({"sleepConfirmed":false,"sleepConfirmedAt":4})"},
  };
  for (const Case& c : cases) {
    // Kept in a variable because maybe hands sleepPart a pointer into it.
    auto day = parsed(c.day);
    EXPECT_EQ(sleepPart(maybe(day)), parsed(c.pair)) << (c.day ? c.day : "absent");
  }
}

}  // namespace
}  // namespace kova::Sync
