#include "core/base/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace kova {
namespace {

constexpr double kTwo63 = 9223372036854775808.0;
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(ParseDouble, ReadsWhatStrtodReads) {
  struct Case {
    std::string text;
    double value;
  };
  const Case cases[] = {
      {"82.5", 82.5}, {"-3", -3},   {"1e3", 1000}, {"+1.5", 1.5},  {".5", 0.5},
      {"5.", 5},      {"0x52", 82}, {"inf", kInf}, {"-inf", -kInf}, {"INFINITY", kInf},
      {"0.1", 0.1},   {"-0", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto v = parseDouble(c.text);
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(*v, c.value);
  }
  auto nan = parseDouble("nan");
  ASSERT_TRUE(nan.has_value());
  EXPECT_TRUE(std::isnan(*nan));
  EXPECT_TRUE(std::signbit(*parseDouble("-0")));
}

TEST(ParseDouble, RefusesPartialTexts) {
  const std::string texts[] = {"",    " 1",   "\t1", "\n1", "1 ",  "1\n",  "82kg", "-",
                               "e3",  "1,5",  "1.2.3", "0x", "abc", "--1", std::string("1\0", 2)};
  for (const auto& t : texts) {
    SCOPED_TRACE(t);
    EXPECT_EQ(parseDouble(t), std::nullopt);
  }
  // Only the view's characters count, not what follows them in memory.
  std::string longer = "12x";
  EXPECT_EQ(parseDouble(std::string_view(longer).substr(0, 2)), 12.0);
}

TEST(ParseInt64, WholeDecimalTextsOnly) {
  struct Case {
    std::string text;
    std::optional<int64_t> value;
  };
  const Case cases[] = {
      {"-12", -12},
      {"+3", 3},
      {"0", 0},
      {"-0", 0},
      {"007", 7},
      {"9223372036854775807", kMax},
      {"-9223372036854775808", kMin},
      {"9223372036854775808", std::nullopt},
      {"-9223372036854775809", std::nullopt},
      {"", std::nullopt},
      {"+", std::nullopt},
      {"-", std::nullopt},
      {"+-3", std::nullopt},
      {"++3", std::nullopt},
      {"--3", std::nullopt},
      {"1.0", std::nullopt},
      {"1e3", std::nullopt},
      {" 1", std::nullopt},
      {"1 ", std::nullopt},
      {"0x10", std::nullopt},
      {"12a", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parseInt64(c.text), c.value);
  }
}

TEST(Grouped, CommasBetweenGroupsOfThree) {
  struct Case {
    int64_t value;
    const char* text;
  };
  const Case cases[] = {
      {0, "0"},
      {12, "12"},
      {999, "999"},
      {1000, "1,000"},
      {1234, "1,234"},
      {12345, "12,345"},
      {123456, "123,456"},
      {-12, "-12"},
      {-12345678, "-12,345,678"},
      {1000000, "1,000,000"},
      {-999, "-999"},
      {-1000, "-1,000"},
      {-1234567, "-1,234,567"},
      {kMax, "9,223,372,036,854,775,807"},
      {kMin, "-9,223,372,036,854,775,808"},
  };
  for (const auto& c : cases) EXPECT_EQ(grouped(c.value), c.text) << c.value;
}

TEST(CheckedConversions, DefinedForEveryDouble) {
  struct Case {
    double x;
    std::optional<int64_t> exact;
    std::optional<int64_t> truncated;
  };
  const Case cases[] = {
      {kNaN, std::nullopt, std::nullopt},
      {kInf, std::nullopt, std::nullopt},
      {-kInf, std::nullopt, std::nullopt},
      {kTwo63, std::nullopt, std::nullopt},
      {-kTwo63, kMin, kMin},
      {std::nextafter(kTwo63, 0.0), 9223372036854774784, 9223372036854774784},
      {std::nextafter(-kTwo63, -kInf), std::nullopt, std::nullopt},
      {1e300, std::nullopt, std::nullopt},
      {1.5, std::nullopt, 1},
      {-1.5, std::nullopt, -1},
      {0.999, std::nullopt, 0},
      {-0.0, 0, 0},
      {3, 3, 3},
      {-20, -20, -20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(exactInt64(c.x), c.exact);
    EXPECT_EQ(toInt64(c.x), c.truncated);
  }
}

TEST(CheckedConversions, ClampToInt64) {
  struct Case {
    double x;
    int64_t lo, hi, nanValue;
    int64_t expected;
  };
  const Case cases[] = {
      {kNaN, 0, 10, 5, 5},
      {kNaN, kMin, kMax, 0, 0},
      {kInf, 0, 10, 5, 10},
      {-kInf, 0, 10, 5, 0},
      {kTwo63, kMin, kMax, 0, kMax},
      {-kTwo63, kMin, kMax, 0, kMin},
      {1e300, kMin, kMax, 0, kMax},
      {-1e300, kMin, kMax, 0, kMin},
      {1.5, 0, 10, 0, 1},
      {-1.5, -10, 10, 0, -1},
      {-0.5, 0, 10, 7, 0},
      {10.7, 0, 10, 0, 10},
      {9.99, 0, 10, 0, 9},
      {-3, 0, 10, 0, 0},
      {42, 0, 100, 0, 42},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << " in [" << c.lo << ", " << c.hi << "]");
    EXPECT_EQ(clampToInt64(c.x, c.lo, c.hi, c.nanValue), c.expected);
  }
}

TEST(RoundHalfAway, HalvesGoAwayFromZero) {
  const std::pair<double, double> cases[] = {
      {2.5, 3}, {-2.5, -3}, {1.5, 2}, {0.5, 1}, {-0.5, -1}, {0.49999999999999994, 0}, {2.4, 2}};
  for (auto [x, r] : cases) EXPECT_EQ(roundHalfAway(x), r) << x;
}

TEST(Format, PrintfIntoAString) {
  EXPECT_EQ(format("%.1f kg", 82.46), "82.5 kg");
  EXPECT_EQ(format("%d-%s", 5, "x"), "5-x");
  EXPECT_EQ(format("%s", ""), "");
  std::string longText(5000, 'a');
  EXPECT_EQ(format("<%s>", longText.c_str()), "<" + longText + ">");
}

TEST(Format, TextsAroundTheRoomOnTheStackAreWrittenWhole) {
  for (std::size_t size : {254u, 255u, 256u, 257u}) {
    const std::string text(size, 'b');
    EXPECT_EQ(format("%s", text.c_str()), text) << size;
  }
}

TEST(AppendPadded, WritesWhatPrintfWritesWithZeroPadding) {
  const int64_t values[] = {0, 7, -5, 42, 987, 2026, -2026, 12345, INT64_C(-9223372036854775807) - 1,
                            INT64_C(9223372036854775807)};
  for (int64_t value : values) {
    for (std::size_t width : {1u, 2u, 4u, 6u}) {
      std::string out = "x";
      appendPadded(out, value, width);
      EXPECT_EQ(out, "x" + format("%0*lld", static_cast<int>(width), static_cast<long long>(value)))
          << value << " in " << width;
    }
  }
}

}  // namespace
}  // namespace kova
