/*
 * Pins down the canonical text on which merge ties rest: byte order between texts, the exact
 * spelling of keys and numbers, strict reading back, and the tie itself. Two devices compare the
 * same pair of values from opposite sides, so the text has to depend on the value alone. The first
 * test covers the order, the middle ones writing and reading, and the last joins them by handing
 * valueText to canonicalTie.
 */
#include "core/sync/canonical_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "core/base/errors.h"
#include "core/model/day_task.h"

namespace kova::Sync {
namespace {

TEST(SortsAfterTest, ComparesUnsignedBytesAndPutsAPrefixFirst) {
  struct Case {
    std::string x, y;
    bool after;
  };
  const Case cases[] = {
      {"abc", "ab", true},    // a proper prefix sorts first
      {"ab", "abc", false},
      {"abc", "abc", false},  // equal strings
      {"", "", false},
      {"a", "", true},
      {"\xC3\xA9", "z", true},  // 0xC3 is after 0x7A: no signed char comparison
      {"z", "\xC3\xA9", false},
      {"9", "10", true},      // texts, not numbers
      {"ab", "b", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sortsAfter(c.x, c.y), c.after) << '"' << c.x << "\" after \"" << c.y << '"';
  }
}

TEST(CanonicalTextTest, ValueTextSortsKeysAndWritesNumbersByTheProjectRules) {
  nlohmann::json value = {{"b", 1},
                          {"a", {{"z", 80.0}, {"y", 0.1 + 0.2}, {"x", 1e-7}, {"w", -0.0}}},
                          {"\xC3\xA9", "e"},
                          {"B", nlohmann::json::array({true, "t", 2.5e300})}};
  const std::string text = valueText(value);
  // "B" (0x42) comes before "a" (0x61), and the two-byte key last. 80.0 loses its fraction and
  // -0.0 its sign, yet the comparison after reading back holds, because nlohmann compares integers
  // and floats by value.
  EXPECT_EQ(text, "{\"B\":[true,\"t\",2.5e+300],\"a\":{\"w\":0,\"x\":1e-07,\"y\":0.30000000000000004,"
                  "\"z\":80},\"b\":1,\"\xC3\xA9\":\"e\"}");
  // The text reads back as the same value: no digit of a number is lost.
  EXPECT_EQ(readValue(text), value);
  EXPECT_EQ(valueText(nlohmann::json(9)), "9");
  EXPECT_EQ(valueText(nlohmann::json("x")), "\"x\"");
}

TEST(CanonicalTextTest, ValueTextOfAValueThatCannotBeWrittenIsEmpty) {
  // JSON has no spelling for these numbers. One of them nested in an array blanks the whole text,
  // while recordText throws for the same cause.
  for (double bad : {std::nan(""), std::numeric_limits<double>::infinity()}) {
    EXPECT_EQ(valueText(nlohmann::json{{"a", {1, bad}}}), "");
  }
}

TEST(CanonicalTextTest, RecordTextIsTheJSONFormWithSortedKeysAndFailsOnANonFiniteNumber) {
  DayTask task{"t1", "Write", "2026-03-02", 25, 1.5, Date(10.25), Date(800000000)};
  EXPECT_EQ(recordText(task),
            R"({"day":"2026-03-02","doneAt":10.25,"id":"t1","modifiedAt":800000000,)"
            R"("order":1.5,"plannedMinutes":25,"title":"Write"})");
  EXPECT_EQ(jsonValue(task)["modifiedAt"], 800000000);
  EXPECT_EQ(jsonValue(Date(0.5)), 0.5);

  task.order = std::numeric_limits<double>::infinity();
  EXPECT_THROW(recordText(task), EncodeError);
  EXPECT_THROW(jsonValue(task), EncodeError);
}

TEST(CanonicalTextTest, ReadValueRefusesWhatIsNotOneJSONValue) {
  EXPECT_EQ(readValue("[1,{\"a\":null}]"), nlohmann::json::parse("[1,{\"a\":null}]"));
  // "1 2" begins with a complete value and is refused for what follows it.
  for (const char* bad : {"", "{", "1 2", "{\"a\":}", "nan"}) {
    EXPECT_THROW(readValue(bad), DecodeError) << bad;
  }
}

TEST(CanonicalTieTest, TheServerWinsOnlyWhenItsTextSortsAfter) {
  auto text = [](const nlohmann::json& v) { return valueText(v); };
  const nlohmann::json nine = 9, ten = 10, a = "a", b = "b";
  // Addresses are compared because the tie returns one of its own arguments, not a copy. Only that
  // tells two equal values apart in the last two checks.
  EXPECT_EQ(&canonicalTie(nine, ten, text), &nine);  // "9" sorts after "10": local keeps it
  EXPECT_EQ(&canonicalTie(ten, nine, text), &nine);  // the same winner from the other device
  EXPECT_EQ(&canonicalTie(a, b, text), &b);
  // Equal texts keep the local version.
  const nlohmann::json local = {{"k", 1}}, server = {{"k", 1}};
  EXPECT_EQ(&canonicalTie(local, server, text), &local);
  EXPECT_EQ(&canonicalTie(server, local, text), &server);
}

}  // namespace
}  // namespace kova::Sync
