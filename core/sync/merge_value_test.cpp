#include "core/sync/merge_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "core/sync/merge_test_support.h"

namespace kova::Sync {
namespace {

using namespace jsontext;

TEST(MergeValueTest, RuleInEachPreferenceWithAndWithoutABase) {
  struct Case {
    const char* name;
    Preference preference;
    const char* base;
    const char* local;
    const char* server;
    const char* expected;  // null: absent
  };
  const Case cases[] = {
      // A true three-way merge.
      {"both the same", Preference::none, "1", "2", "2", "2"},
      {"only the server changed", Preference::none, "1", "1", "2", "2"},
      {"only the server removed", Preference::none, "1", "1", absent, absent},
      {"only local changed", Preference::none, "1", "3", "1", "3"},
      {"only local removed", Preference::none, "1", absent, "1", absent},
      {"local removed, the server changed", Preference::none, "1", absent, "2", "2"},
      {"the server removed, local changed", Preference::none, "1", "3", absent, "3"},
      {"both changed: 9 beats 10", Preference::none, "8", "9", "10", "9"},
      {"both changed: the later text", Preference::none, "\"a\"", "\"b\"", "\"c\"", "\"c\""},
      {"both created differently", Preference::none, absent, "[1]", "[2]", "[2]"},
      {"created here", Preference::none, absent, "{}", absent, "{}"},
      {"both removed", Preference::none, "1", absent, absent, absent},
      {"objects compared by content", Preference::none, R"({"a":1})", R"({"a":1,"b":2})",
       R"({"b":2,"a":1})", R"({"a":1,"b":2})"},
      // Without a base: one side is preferred wherever it has a value.
      {"server first, both", Preference::serverFirst, absent, "1", "2", "2"},
      {"server first, only local", Preference::serverFirst, absent, "1", absent, "1"},
      {"server first, only server", Preference::serverFirst, absent, absent, "2", "2"},
      {"server first, 9 and 10", Preference::serverFirst, absent, "9", "10", "10"},
      {"server first, neither", Preference::serverFirst, absent, absent, absent, absent},
      {"local first, both", Preference::localFirst, absent, "1", "2", "1"},
      {"local first, only local", Preference::localFirst, absent, "1", absent, "1"},
      {"local first, only server", Preference::localFirst, absent, absent, "2", "2"},
      // A preference does not look at a base.
      {"server first ignores a base", Preference::serverFirst, "2", "1", "2", "2"},
      {"local first ignores a base", Preference::localFirst, "1", "1", "2", "1"},
  };
  for (const Case& c : cases) {
    auto b = parsed(c.base), l = parsed(c.local), s = parsed(c.server);
    const Json* result = mergeValue(maybe(b), maybe(l), maybe(s), c.preference);
    auto expected = parsed(c.expected);
    ASSERT_EQ(result != nullptr, expected.has_value()) << c.name;
    if (result) {
      EXPECT_EQ(*result, *expected) << c.name;
      // The result is one of the values given, not a copy.
      EXPECT_TRUE(result == maybe(l) || result == maybe(s)) << c.name;
    }
  }
}

TEST(MergeValueTest, EqualSidesAndEqualTextsKeepLocal) {
  const Json local = 1, server = 1.0;  // equal by value
  EXPECT_EQ(mergeValue(nullptr, &local, &server, Preference::serverFirst), &local);
  // Two values that cannot be written both have the empty text: the tie keeps local.
  const Json base = 0, nanHere = std::nan(""), nanThere = std::nan("");
  EXPECT_EQ(mergeValue(&base, &nanHere, &nanThere, Preference::none), &nanHere);
  EXPECT_EQ(mergeValue(&base, &nanThere, &nanHere, Preference::none), &nanThere);
}

TEST(SameValueTest, ComparesTreesByContent) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  const Case cases[] = {
      {absent, absent, true},
      {absent, "{}", false},
      {"{}", absent, false},
      {R"({"a":1,"b":[1,2]})", R"({"b":[1,2],"a":1.0})", true},
      {"[1,2]", "[2,1]", false},
      {"\"1\"", "1", false},
      {"true", "1", false},
      {"0.30000000000000004", "0.3", false},
      {"{}", "[]", false},
  };
  for (const Case& c : cases) {
    auto a = parsed(c.a), b = parsed(c.b);
    EXPECT_EQ(sameValue(maybe(a), maybe(b)), c.same)
        << (c.a ? c.a : "absent") << " / " << (c.b ? c.b : "absent");
  }
}

TEST(MergeFieldsTest, VisitsTheKeysOfBothSidesOnly) {
  const Json base = Json::parse(R"({"calories":2000,"bed":1380,"gone":1,"kept":true})");
  const Json local = Json::parse(R"({"calories":2200,"bed":1380,"kept":true,"new":"x"})");
  const Json server = Json::parse(R"({"calories":2000,"bed":1410,"kept":true})");
  // One change on each side: both are kept. "gone" was removed on both sides, "new" created here.
  EXPECT_EQ(mergeFields(&base, &local, &server, {}, Preference::none),
            Json::parse(R"({"calories":2200,"bed":1410,"kept":true,"new":"x"})"));

  // A key only the base holds does not reach the result.
  const Json onlyBase = Json::parse(R"({"a":1})");
  const Json empty = Json::object();
  EXPECT_EQ(mergeFields(&onlyBase, &empty, &empty, {}, Preference::none), empty);
  // Three absent objects, and sides that are not objects, give an empty object.
  EXPECT_EQ(mergeFields(nullptr, nullptr, nullptr, {}, Preference::none), empty);
  const Json number = 5;
  EXPECT_EQ(mergeFields(&onlyBase, &number, &number, {}, Preference::serverFirst), empty);
  // Without a base, the preferred side's values, and values only one side has.
  const Json l = Json::parse(R"({"a":1,"b":2})"), s = Json::parse(R"({"b":3,"c":4})");
  EXPECT_EQ(mergeFields(nullptr, &l, &s, {}, Preference::serverFirst),
            Json::parse(R"({"a":1,"b":3,"c":4})"));
  EXPECT_EQ(mergeFields(nullptr, &l, &s, {}, Preference::localFirst),
            Json::parse(R"({"a":1,"b":2,"c":4})"));
}

TEST(MergeFieldsTest, ARuleOfItsOwnDecidesItsKey) {
  const Json base = Json::parse(R"({"a":1,"b":1,"c":1})");
  const Json local = Json::parse(R"({"a":2,"b":2,"c":1})");
  const Json server = Json::parse(R"({"a":1,"b":3,"c":3})");
  int calls = 0;
  FieldRules rules;
  // "a" always takes the base's value; "c" is always left out.
  rules["a"] = [&](const Json* b, const Json*, const Json*) {
    ++calls;
    return b;
  };
  rules["c"] = [&](const Json*, const Json*, const Json*) -> const Json* {
    ++calls;
    return nullptr;
  };
  EXPECT_EQ(mergeFields(&base, &local, &server, rules, Preference::none),
            Json::parse(R"({"a":1,"b":3})"));  // "b": both changed, "3" sorts after "2"
  EXPECT_EQ(calls, 2);  // once per key, although both sides hold them
}

}  // namespace
}  // namespace kova::Sync
