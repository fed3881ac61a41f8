#include "core/base/json.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

namespace kova::json {
namespace {

constexpr double kTwo63 = 9223372036854775808.0;

// ---- Numbers ----

struct NumberCase {
  double value;
  const char* text;
};

TEST(JsonNumbers, WrittenAsIntegerWhenIntegralElseShortest) {
  const NumberCase cases[] = {
      {80, "80"},
      {0.65, "0.65"},
      {-20, "-20"},
      {0, "0"},
      {-0.0, "0"},
      {1e-7, "1e-07"},
      {0.1 + 0.2, "0.30000000000000004"},
      {82.5, "82.5"},
      {5e-324, "5e-324"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
      // The int64 boundary: the largest double below 2^63 is still an integer, 2^63 is not.
      {std::nextafter(kTwo63, 0.0), "9223372036854774784"},
      {-kTwo63, "-9223372036854775808"},
      {kTwo63, "9.223372036854776e+18"},
      {std::nextafter(-kTwo63, -1e300), "-9.223372036854778e+18"},
      {1e19, "1e+19"},
      // Fixed notation would be shorter here, but a reader could take it for an integer.
      {1.2345678901234567e20, "1.2345678901234567e+20"},
      {1e300, "1e+300"},
      {724003200, "724003200"},
      {724003200.25, "724003200.25"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(numberText(c.value), c.text);
    Writer w;
    w.number(c.value);
    EXPECT_EQ(w.text(), c.text);
    // What is written reads back as the same double.
    EXPECT_EQ(decode<double>(c.text), c.value);
  }
}

TEST(JsonNumbers, ShortestFormRoundTripsEveryBit) {
  const double values[] = {0.1,    1.0 / 3,    2.0 / 3 * 1e-300, 123456.789,  -0.000123,
                           1e-300, 4.9e-324,   2.2250738585072014e-308,       1e23, 8.5e15 + 0.5};
  for (double v : values) {
    std::string text = numberText(v);
    SCOPED_TRACE(text);
    double back = decode<double>(text);
    EXPECT_EQ(std::memcmp(&back, &v, sizeof v), 0);
  }
}

// Times with their microseconds, weights and the like are written without the general search
// for the shortest digits; the text must still be the one std::to_chars gives, for every
// neighbouring double too (one that needs more decimals than the quick way tries), on both
// sides of where the quick way stops (a scaled value near 2^52 / 3), and for negatives.
TEST(JsonNumbers, FewDecimalsWrittenAsTheShortestForm) {
  auto shortest = [](double d) {
    char buf[64];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, d).ptr);
  };
  std::vector<double> values = {1.5, 72.5, 107.5, 1.000001, 9.999999, 694371900.01903,
                                694372800.639038, 1.4e9 + 0.25, 1.4e9 + 0.000001, 4.5e9 + 0.1,
                                1e15 + 0.5, 123456.000001};
  uint64_t state = 88172645463325252u;  // xorshift: the same values on every run
  auto next = [&] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  };
  for (int i = 0; i < 200000; ++i) {
    const double micros = static_cast<double>(next() % 1000000);
    const double whole = static_cast<double>(next() % 2000000000u);
    const int scale = static_cast<int>(next() % 7);
    const double v = whole / std::pow(10.0, next() % 4) + micros / std::pow(10.0, scale);
    values.push_back(v);
  }
  for (std::size_t i = 0, n = values.size(); i < n; ++i) {
    values.push_back(std::nextafter(values[i], 0.0));
    values.push_back(std::nextafter(values[i], 1e300));
    values.push_back(-values[i]);
  }
  for (double v : values) {
    if (v == std::trunc(v)) continue;  // integral: written as an integer
    ASSERT_EQ(numberText(v), shortest(v)) << std::hexfloat << v;
  }
}

TEST(JsonNumbers, NonFiniteIsAnEncodeErrorEverywhere) {
  const double values[] = {std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity()};
  for (double v : values) {
    SCOPED_TRACE(v);
    EXPECT_THROW(numberText(v), EncodeError);
    EXPECT_THROW(encode(v), EncodeError);
    EXPECT_THROW(encode(Date(v)), EncodeError);
    EXPECT_THROW(encode(std::vector<double>{1, v}), EncodeError);
    EXPECT_THROW(writeTree(nlohmann::json{{"a", v}}), EncodeError);
    EXPECT_THROW(writeTree(nlohmann::json{{"a", v}}, true), EncodeError);
  }
}

TEST(JsonNumbers, RefusedNumberLeavesTheWriterAsItWas) {
  Writer w;
  w.beginArray();
  w.integer(1);
  EXPECT_THROW(w.number(std::nan("")), EncodeError);
  w.integer(2);
  w.endArray();
  EXPECT_EQ(w.text(), "[1,2]");
}

TEST(JsonNumbers, IntegersOfEveryWidth) {
  EXPECT_EQ(encode(std::numeric_limits<int64_t>::min()), "-9223372036854775808");
  EXPECT_EQ(encode(std::numeric_limits<uint64_t>::max()), "18446744073709551615");
  EXPECT_EQ(decode<uint64_t>("18446744073709551615"), std::numeric_limits<uint64_t>::max());
  EXPECT_EQ(decode<int64_t>("-9223372036854775808"), std::numeric_limits<int64_t>::min());
  EXPECT_EQ(decode<int8_t>("-128"), -128);
  EXPECT_EQ(decode<uint8_t>("255"), 255);
  EXPECT_EQ(decode<int>("2.0"), 2);
  EXPECT_THROW(decode<int8_t>("128"), DecodeError);
  EXPECT_THROW(decode<int8_t>("-129"), DecodeError);
  EXPECT_THROW(decode<uint8_t>("-1"), DecodeError);
  EXPECT_THROW(decode<uint32_t>("4294967296"), DecodeError);
  EXPECT_THROW(decode<uint64_t>("-1"), DecodeError);
  EXPECT_THROW(decode<int>("2147483648"), DecodeError);
}

// ---- Kinds ----

enum class Read { number, integer, boolean, string };

struct KindCase {
  const char* text;
  Read read;
  bool ok;
  double expected;     // number or integer value when ok
  const char* error;   // message when not ok
};

TEST(JsonKinds, StrictReading) {
  const KindCase cases[] = {
      {"80", Read::number, true, 80, ""},
      {"0.65", Read::number, true, 0.65, ""},
      {"18446744073709551615", Read::number, true, 18446744073709551615.0, ""},
      {"true", Read::number, false, 0, "expected a number"},
      {"\"1\"", Read::number, false, 0, "expected a number"},
      {"null", Read::number, false, 0, "expected a number"},
      {"3", Read::integer, true, 3, ""},
      {"3.0", Read::integer, true, 3, ""},
      {"1e3", Read::integer, true, 1000, ""},
      {"-0", Read::integer, true, 0, ""},
      {"-0.0", Read::integer, true, 0, ""},
      {"1.5", Read::integer, false, 0, "expected an integer"},
      {"-2.5e-1", Read::integer, false, 0, "expected an integer"},
      {"false", Read::integer, false, 0, "expected an integer"},
      {"9223372036854775807", Read::integer, true, 9223372036854775807.0, ""},
      {"9223372036854775808", Read::integer, false, 0, "integer out of range"},
      {"1e19", Read::integer, false, 0, "integer out of range"},
      {"-1e19", Read::integer, false, 0, "integer out of range"},
      {"true", Read::boolean, true, 1, ""},
      {"0", Read::boolean, false, 0, "expected a boolean"},
      {"null", Read::boolean, false, 0, "expected a boolean"},
      {"\"x\"", Read::string, true, 0, ""},
      {"7", Read::string, false, 0, "expected a string"},
      {"[\"x\"]", Read::string, false, 0, "expected a string"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Document doc = Document::parse(c.text);
    Value v = doc.root();
    auto run = [&]() -> double {
      switch (c.read) {
        case Read::number: return v.number();
        case Read::integer: return static_cast<double>(v.integer());
        case Read::boolean: return v.boolean() ? 1 : 0;
        case Read::string: return v.string() == "x" ? 0 : -1;
      }
      return -1;
    };
    if (c.ok) {
      EXPECT_EQ(run(), c.expected);
    } else {
      try {
        run();
        ADD_FAILURE() << "read without error";
      } catch (const DecodeError& e) {
        EXPECT_STREQ(e.what(), c.error);
      }
    }
  }
}

TEST(JsonKinds, KindOfEachValue) {
  Document doc = Document::parse(R"([null, true, false, 1, -1, 1.5, 18446744073709551615, "s", [], {}])");
  const Kind expected[] = {Kind::null,   Kind::boolean, Kind::boolean, Kind::number, Kind::number,
                           Kind::number, Kind::number,  Kind::string,  Kind::array,  Kind::object};
  Array a = doc.root().array();
  ASSERT_EQ(a.size(), std::size(expected));
  std::size_t i = 0;
  for (Value v : a) EXPECT_EQ(v.kind(), expected[i++]) << i;
  EXPECT_THROW(doc.root().object(), DecodeError);
  EXPECT_THROW((*a.begin()).array(), DecodeError);
}

// ---- Keys ----

TEST(JsonKeys, RequiredOptionalAndLenient) {
  Document doc = Document::parse(R"({"a": 1, "n": null, "s": "x"})");
  Object o = doc.root().object();

  EXPECT_EQ(o.get<int>("a"), 1);
  EXPECT_EQ(o.getOptional<int>("a"), 1);
  EXPECT_EQ(o.getOr<int>("a", 7), 1);

  // Absent and null read alike for optional and lenient keys.
  for (const char* key : {"n", "missing"}) {
    SCOPED_TRACE(key);
    EXPECT_EQ(o.getOptional<int>(key), std::nullopt);
    EXPECT_EQ(o.getOr<int>(key, 7), 7);
    EXPECT_FALSE(o.has(key));
    EXPECT_THROW(o.get<int>(key), DecodeError);
  }
  EXPECT_TRUE(o.has("a"));
  ASSERT_TRUE(o.find("n"));
  EXPECT_TRUE(o.find("n")->isNull());
  EXPECT_FALSE(o.find("missing"));

  auto message = [&](auto read) -> std::string {
    try {
      read();
    } catch (const DecodeError& e) {
      return e.what();
    }
    return "no error";
  };
  EXPECT_EQ(message([&] { o.get<int>("missing"); }), "missing: required key is missing");
  EXPECT_EQ(message([&] { o.required("missing"); }), "missing: required key is missing");
  EXPECT_EQ(message([&] { o.get<int>("n"); }), "n: expected an integer");
  // A present key of the wrong kind fails even when reading is optional or lenient.
  EXPECT_EQ(message([&] { o.getOptional<int>("s"); }), "s: expected an integer");
  EXPECT_EQ(message([&] { o.getOr<int>("s", 7); }), "s: expected an integer");
}

TEST(JsonKeys, UnknownKeysAreIgnoredAndOrderIsKept) {
  Document doc = Document::parse(R"({"z": 1, "a": 2, "m": {"x": []}})");
  Object o = doc.root().object();
  EXPECT_EQ(o.size(), 3u);
  std::vector<std::string> keys;
  for (auto [k, v] : o) keys.emplace_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"z", "a", "m"}));
  EXPECT_EQ(o.get<int>("a"), 2);
}

TEST(JsonKeys, LookupsInAnyOrderFindTheFirstOfEachKey) {
  // Each lookup must give what a search from the first field gives: the first field of that
  // key, whatever was looked up before, with keys repeated, absent, or more than a record has
  // (so that the object's memory of keys it has passed holds keys that share a bit).
  std::string many = "{";
  for (int i = 0; i < 80; ++i) many += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
  for (int i = 0; i < 80; i += 3) many += "\"k" + std::to_string(i) + "\":" + std::to_string(1000 + i) + ",";
  many.back() = '}';
  struct Case {
    std::string text;
    std::vector<std::string> lookups;
  };
  std::vector<Case> cases = {
      {R"({"a":1,"b":2,"c":3})", {"a", "b", "c", "a", "c", "b"}},
      {R"({"a":1,"b":2,"a":3})", {"a", "b", "a", "a"}},
      {R"({"x":0,"b":1,"a":5,"b":2})", {"a", "b", "x", "b"}},
      {R"({"a":1,"a":2,"b":3,"b":4})", {"b", "a", "b", "missing", "a"}},
      {R"({"name":1,"note":2,"nave":3,"note":4})", {"name", "note", "nave", "note", "name"}},
      {R"({"":1,"a":2,"":3})", {"a", "", "", "b"}},
      {R"({})", {"a", ""}},
  };
  Case scrambled{many, {}};
  for (int i = 0; i < 240; ++i) scrambled.lookups.push_back("k" + std::to_string((i * 37) % 85));
  cases.push_back(scrambled);
  Case inOrder{many, {}};
  for (int i = 0; i < 85; ++i) inOrder.lookups.push_back("k" + std::to_string(i));
  cases.push_back(inOrder);

  for (const Case& c : cases) {
    Document doc = Document::parse(c.text);
    Object o = doc.root().object();
    auto first = [&](const std::string& key) -> std::string {
      for (auto [k, v] : o) {
        if (k == key) return v.toJSONText();
      }
      return "absent";
    };
    for (std::size_t i = 0; i < c.lookups.size(); ++i) {
      const std::string& key = c.lookups[i];
      SCOPED_TRACE(c.text.substr(0, 40) + " lookup " + std::to_string(i) + " " + key);
      auto found = o.find(key);
      EXPECT_EQ(found ? found->toJSONText() : "absent", first(key));
      // A copy keeps the place it was made at, and goes on by itself.
      Object copy = o;
      EXPECT_EQ(copy.has(key), first(key) != "absent" && first(key) != "null");
    }
  }
}

// ---- Records ----

struct Interval {
  std::string name;
  double seconds = 0;
  bool operator==(const Interval&) const = default;

  static Interval fromJSON(const Value& v) {
    Object o = v.object();
    return Interval{o.get<std::string>("name"), o.get<double>("seconds")};
  }
  void writeJSON(Writer& w) const {
    w.beginObject();
    w.field("name", name);
    w.field("seconds", seconds);
    w.endObject();
  }
};

struct Pomodoro {
  double work = 1500;
  std::optional<int> rounds;
  std::vector<Interval> intervals;
  bool operator==(const Pomodoro&) const = default;

  static Pomodoro fromJSON(const Value& v) {
    Object o = v.object();
    Pomodoro p;
    p.work = o.getOr<double>("work", p.work);
    p.rounds = o.getOptional<int>("rounds");
    p.intervals = o.getOr<std::vector<Interval>>("intervals", {});
    return p;
  }
  void writeJSON(Writer& w) const {
    w.beginObject();
    w.field("work", work);
    w.optionalField("rounds", rounds);
    w.field("intervals", intervals);
    w.endObject();
  }
};

struct Settings {
  bool enabled = false;
  Date since;
  Pomodoro pomodoro;
  std::set<int> weekdays;
  std::map<std::string, double> weights;
  std::optional<std::string> note;
  uint8_t level = 0;
  bool operator==(const Settings&) const = default;

  static Settings fromJSON(const Value& v) {
    Object o = v.object();
    Settings s;
    s.enabled = o.get<bool>("enabled");
    s.since = o.get<Date>("since");
    s.pomodoro = o.getOr<Pomodoro>("pomodoro", {});
    s.weekdays = o.getOr<std::set<int>>("weekdays", {});
    s.weights = o.getOr<std::map<std::string, double>>("weights", {});
    s.note = o.getOptional<std::string>("note");
    s.level = o.getOr<uint8_t>("level", 0);
    return s;
  }
  void writeJSON(Writer& w) const {
    w.beginObject();
    w.field("enabled", enabled);
    w.field("since", since);
    w.field("pomodoro", pomodoro);
    w.field("weekdays", weekdays);
    w.field("weights", weights);
    w.optionalField("note", note);
    w.field("level", level);
    w.endObject();
  }
};

struct Wrapper {
  Settings settings;
  bool operator==(const Wrapper&) const = default;
  static Wrapper fromJSON(const Value& v) { return Wrapper{v.object().get<Settings>("settings")}; }
  void writeJSON(Writer& w) const {
    w.beginObject();
    w.field("settings", settings);
    w.endObject();
  }
};

Settings sampleSettings() {
  Settings s;
  s.enabled = true;
  s.since = Date(724003200.5);
  s.pomodoro.work = 1500;
  s.pomodoro.rounds = 4;
  s.pomodoro.intervals = {{"focus \"deep\"", 1500}, {"pause", 0.65}};
  s.weekdays = {5, 1, 3};
  s.weights = {{"2026-01-02", 82.5}, {"2026-01-01", 83}};
  s.level = 200;
  return s;
}

TEST(JsonRecords, RoundTripAndExactText) {
  Settings s = sampleSettings();
  std::string text = encode(s);
  EXPECT_EQ(text,
            R"({"enabled":true,"since":724003200.5,"pomodoro":{"work":1500,"rounds":4,)"
            R"("intervals":[{"name":"focus \"deep\"","seconds":1500},{"name":"pause","seconds":0.65}]},)"
            R"("weekdays":[1,3,5],"weights":{"2026-01-01":83,"2026-01-02":82.5},"level":200})");
  EXPECT_EQ(decode<Settings>(text), s);

  s.note = "é\n";
  s.pomodoro.rounds.reset();
  std::string again = encode(s);
  EXPECT_EQ(again.find("rounds"), std::string::npos);
  EXPECT_EQ(decode<Settings>(again), s);
  EXPECT_EQ(decode<std::vector<Settings>>(encode(std::vector<Settings>{s, Settings{}})),
            (std::vector<Settings>{s, Settings{}}));
}

TEST(JsonRecords, LenientDefaultsAndCollapsingSets) {
  Settings s = decode<Settings>(
      R"({"enabled": false, "since": 0, "pomodoro": null, "weekdays": [3, 1, 3], "extra": {"x": 1}})");
  EXPECT_EQ(s.pomodoro, Pomodoro{});
  EXPECT_EQ(s.weekdays, (std::set<int>{1, 3}));
  EXPECT_TRUE(s.weights.empty());
}

TEST(JsonRecords, ErrorsNameTheWholePath) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {R"({"settings": {"enabled": true, "since": 0, "pomodoro": {"work": "25"}}})",
       "settings.pomodoro.work: expected a number"},
      {R"({"settings": {"enabled": true, "since": 0, "pomodoro": {"intervals": [)"
       R"({"name": "a", "seconds": 1}, {"name": "b", "seconds": 2}, {"name": "c"}]}}})",
       "settings.pomodoro.intervals[2].seconds: required key is missing"},
      {R"({"settings": {"enabled": true, "since": 0, "pomodoro": {"intervals": [1]}}})",
       "settings.pomodoro.intervals[0]: expected an object"},
      {R"({"settings": {"enabled": true, "since": 0, "weights": {"2026-01-02": true}}})",
       "settings.weights.2026-01-02: expected a number"},
      {R"({"settings": {"enabled": true, "since": 0, "weekdays": [1, 2.5]}})",
       "settings.weekdays[1]: expected an integer"},
      {R"({"settings": {"enabled": true, "since": 0, "level": 256}})",
       "settings.level: integer out of range"},
      {R"({"settings": {"enabled": 1, "since": 0}})", "settings.enabled: expected a boolean"},
      {R"({"settings": {"enabled": true}})", "settings.since: required key is missing"},
      {R"({"settings": null})", "settings: expected an object"},
      {R"([])", "expected an object"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      decode<Wrapper>(c.text);
      ADD_FAILURE() << "decoded without error";
    } catch (const DecodeError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  try {
    decode<std::vector<std::vector<int>>>("[[1], [2, [3]]]");
    ADD_FAILURE();
  } catch (const PathError& e) {
    EXPECT_EQ(e.path(), "[1][1]");
    EXPECT_EQ(e.detail(), "expected an integer");
    EXPECT_STREQ(e.what(), "[1][1]: expected an integer");
  }
}

// ---- Strings ----

TEST(JsonStrings, EscapesOnlyWhatJsonRequires) {
  struct Case {
    std::string value;
    std::string text;
  };
  const Case cases[] = {
      {"plain", R"("plain")"},
      {"a\"b", R"("a\"b")"},
      {"back\\slash", R"("back\\slash")"},
      {"a/b", R"("a/b")"},
      {"\n\t\r\b\f", R"("\n\t\r\b\f")"},
      {"\x01\x1f", R"("\u0001\u001f")"},
      {std::string("a\0b", 3), R"("a\u0000b")"},
      {"\x7f", "\"\x7f\""},
      {"Grüße, 日本, 🎉", "\"Grüße, 日本, 🎉\""},
      {"", R"("")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(json::quoted(c.value), c.text);
    EXPECT_EQ(encode(c.value), c.text);
    EXPECT_EQ(decode<std::string>(c.text), c.value);
  }
}

// Texts are tested for escapes eight bytes at a time: a byte that needs one is found at any
// place of a word and of the rest after the last whole word, and the bytes next to the limits
// (0x1f and 0x20, 0x7f and 0x80) fall on their sides.
TEST(JsonStrings, EscapesWhereverTheByteStands) {
  struct Case {
    std::string byte;
    std::string written;
  };
  const Case cases[] = {
      {"\"", "\\\""}, {"\\", "\\\\"}, {"\n", "\\n"}, {"\x01", "\\u0001"}, {"\x1f", "\\u001f"},
      {std::string(1, '\0'), "\\u0000"}, {" ", " "}, {"\x7f", "\x7f"}, {"!", "!"}, {"#", "#"},
      {"[", "["}, {"]", "]"}, {"\xc3\xa9", "\xc3\xa9"}, {"\x80", "\xEF\xBF\xBD"}, {"\xff", "\xEF\xBF\xBD"},
  };
  const std::string around = "abcdefghijklmnopqrstu";
  for (const auto& c : cases) {
    for (std::size_t at = 0; at <= around.size(); ++at) {
      SCOPED_TRACE(c.written + " at " + std::to_string(at));
      std::string text = around.substr(0, at) + c.byte + around.substr(at);
      EXPECT_EQ(json::quoted(text), "\"" + around.substr(0, at) + c.written + around.substr(at) + "\"");
    }
  }
}

TEST(JsonStrings, PlainTextsOfEveryLengthAreWrittenWhole) {
  // Short texts are moved into the output in pieces of eight, four and one byte: every length
  // around those sizes, as a value and as a key, and one that needs an escape after a plain run.
  for (std::size_t n = 0; n <= 80; ++n) {
    std::string text;
    for (std::size_t i = 0; i < n; ++i) {
      const char c = static_cast<char>('#' + (i * 7) % 90);
      text.push_back(c == '\\' ? 'q' : c);
    }
    SCOPED_TRACE(n);
    Writer w;
    w.beginObject();
    w.field(text, text);
    w.field("k", text + "\n");
    w.endObject();
    EXPECT_EQ(w.text(), "{\"" + text + "\":\"" + text + "\",\"k\":\"" + text + "\\n\"}");
  }
}

TEST(JsonStrings, EveryByteRoundTrips) {
  std::string all;
  for (int c = 0; c < 0x80; ++c) all.push_back(static_cast<char>(c));
  all += "é€𝄞";
  Writer w;
  w.beginObject();
  w.field(all, all);
  w.endObject();
  Document doc = Document::parse(w.text());
  auto [key, value] = *doc.root().object().begin();
  EXPECT_EQ(key, all);
  EXPECT_EQ(value.string(), all);
}

TEST(JsonStrings, ReadsEscapesAndSurrogatePairs) {
  EXPECT_EQ(decode<std::string>(R"("\u00e9\/\ud83c\udf89\u0041")"), "é/🎉A");
}

TEST(JsonStrings, InvalidUtf8IsWrittenAsReplacementCharacters) {
  struct Case {
    std::string value;
    std::string written;  // between the quotes
  };
  const std::string fffd = "\xEF\xBF\xBD";
  const Case cases[] = {
      {"\xff", fffd},
      {"a\xc3", "a" + fffd},                        // cut off at the end
      {"\xc3(", fffd + "("},                        // a lead byte without its continuation
      {"\xc0\xaf", fffd + fffd},                    // overlong form of "/"
      {"\xed\xa0\x80", fffd + fffd + fffd},         // an encoded surrogate
      {"\xf4\x90\x80\x80", fffd + fffd + fffd + fffd},  // above U+10FFFF
      {"\xf0\x9f\x8e" "a", fffd + "a"},             // one replacement for the cut sequence
      {"\xe2\x82\xac\x80\"", "€" + fffd + "\\\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written);
    std::string text = json::quoted(c.value);
    EXPECT_EQ(text, "\"" + c.written + "\"");
    EXPECT_NO_THROW(Document::parse(text));
  }
}

// ---- Parsing ----

TEST(JsonParse, RefusesWhatIsNotStrictJson) {
  const std::string texts[] = {
      "",
      "   ",
      "{",
      "[1,]",
      R"({"a":1,})",
      R"({"a" 1})",
      "01",
      "1 2",
      "[1]x",
      "'a'",
      "NaN",
      "Infinity",
      "tru",
      "\"abc",
      "\"tab\there\"",
      R"("\x41")",
      R"("\ud800")",  // a lone surrogate has no UTF-8 form
      "\"\xff\"",
      "\"\xc3\"",
      "\"\xc0\xaf\"",
      "\"\xed\xa0\x80\"",
      "{\"k\xff\": 1}",
      "1e400",
      std::string("[1]\0", 4),
  };
  for (const auto& t : texts) {
    SCOPED_TRACE(t);
    EXPECT_THROW(Document::parse(t), DecodeError);
  }
}

TEST(JsonParse, NestingUpToTheLimit) {
  auto nested = [](std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  EXPECT_NO_THROW(Document::parse(nested(1024)));
  EXPECT_THROW(Document::parse(nested(1025)), DecodeError);

  std::string objects;
  for (int i = 0; i < 1100; ++i) objects += "{\"a\":";
  objects += "1" + std::string(1100, '}');
  EXPECT_THROW(Document::parse(objects), DecodeError);

  // A megabyte of openers is refused cleanly, not by running out of stack.
  EXPECT_THROW(Document::parse(std::string(std::size_t{1} << 20, '[')), DecodeError);
  EXPECT_THROW(Document::parse(std::string(std::size_t{1} << 20, '{')), DecodeError);
}

TEST(JsonParse, ValuesStayValidAcrossMovesAndLaterParses) {
  Document first = Document::parse(R"({"name": "first", "list": [1, 2, 3]})");
  Value name = first.root().object().required("name");
  Array list = first.root().object().get<Array>("list");

  Document second = Document::parse(R"({"name": "second and longer", "list": []})");
  Document moved = std::move(first);
  Document third = Document::parse(std::string(10000, ' ') + "[\"" + std::string(5000, 'x') + "\"]");

  EXPECT_EQ(name.string(), "first");
  EXPECT_EQ(list.as<int>(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(moved.root().toJSONText(), R"({"name":"first","list":[1,2,3]})");
  EXPECT_EQ(second.root().object().get<std::string>("name"), "second and longer");
  EXPECT_EQ(third.root().array().size(), 1u);
}

TEST(JsonParse, ReusedBuffersNeverMixDocuments) {
  // Documents of different sizes, made and dropped in turn and from several threads at once,
  // each read back exactly their own text.
  auto text = [](int thread, int i) {
    std::string t = "{\"t\":" + std::to_string(thread) + ",\"i\":" + std::to_string(i) + ",\"pad\":\"";
    t.append(static_cast<std::size_t>((i * 7919) % 3000), static_cast<char>('a' + thread));
    return t + "\"}";
  };
  auto work = [&](int thread, bool* ok) {
    std::vector<Document> kept;
    for (int i = 0; i < 300; ++i) {
      std::string t = text(thread, i);
      Document doc = Document::parse(t);
      if (doc.root().toJSONText() != t) *ok = false;
      if (i % 3 == 0) kept.push_back(std::move(doc));
      if (kept.size() > 4) kept.erase(kept.begin());
      for (std::size_t k = 0; k < kept.size(); ++k) {
        if (kept[k].root().object().get<int>("t") != thread) *ok = false;
      }
    }
  };
  bool ok[4] = {true, true, true, true};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) threads.emplace_back(work, t, &ok[t]);
  for (auto& th : threads) th.join();
  for (bool b : ok) EXPECT_TRUE(b);
}

TEST(JsonParse, ATextReadInPlaceEndsAtItsSize) {
  // A string with room past its end is read where it stands: what lies in that room, here the
  // rest of a longer text, is never part of the document.
  struct Case {
    std::string text;
    std::string room;  // bytes left past the end of the string
    const char* compact;  // nullptr: not valid JSON
  };
  const Case cases[] = {
      {"[1]", ",2]", "[1]"},
      {"[1", "]", nullptr},
      {"tru", "e", nullptr},
      {"12", "345", "12"},
      {R"({"a":"b)", R"("})", nullptr},
      {R"({"a":"b"})", std::string(100, ' ') + "x", R"({"a":"b"})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string padded = c.text + c.room;
    padded.reserve(padded.size() + 128);
    padded.resize(c.text.size());  // the room keeps its bytes; the string ends at the text
    ASSERT_GE(padded.capacity() - padded.size(), 64u);
    for (bool inPlace : {true, false}) {
      try {
        Document doc = inPlace ? Document::parse(padded) : Document::parse(std::string_view(padded));
        ASSERT_NE(c.compact, nullptr) << "read " << doc.root().toJSONText();
        EXPECT_EQ(doc.root().toJSONText(), c.compact);
      } catch (const DecodeError& e) {
        EXPECT_EQ(c.compact, nullptr) << e.what();
      }
    }
  }
}

TEST(JsonParse, ToJSONTextIsCompactAndCanonical) {
  struct Case {
    const char* text;
    const char* compact;
  };
  const Case cases[] = {
      {" { \"a\" : [ 1 , 2.50, 3.0, -0, 1E2 ] ,\n \"b\" : { } } ", R"({"a":[1,2.5,3,0,100],"b":{}})"},
      {R"("\u00e9\/\u001F")", R"("é/\u001f")"},
      {"18446744073709551615", "18446744073709551615"},
      {"-9223372036854775808", "-9223372036854775808"},
      {"1e19", "1e+19"},
      {"[null,true,false,[],[[]]]", "[null,true,false,[],[[]]]"},
      {R"({"k":1,"k":2})", R"({"k":1,"k":2})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Document doc = Document::parse(c.text);
    std::string compact = doc.root().toJSONText();
    EXPECT_EQ(compact, c.compact);
    EXPECT_EQ(Document::parse(compact).root().toJSONText(), compact);
  }
  Document doc = Document::parse(R"({"outer": {"inner": [1, {"x": "y"}]}})");
  EXPECT_EQ(doc.root().object().required("outer").toJSONText(), R"({"inner":[1,{"x":"y"}]})");
  // A Value written through the writer is its text.
  Writer w;
  w.beginObject();
  w.field("copy", doc.root().object().required("outer"));
  w.endObject();
  EXPECT_EQ(w.text(), R"({"copy":{"inner":[1,{"x":"y"}]}})");
}

TEST(JsonParse, LargeContainers) {
  std::string text = "[";
  const std::size_t n = 100000;
  for (std::size_t i = 0; i < n; ++i) text += (i ? ",{\"i\":" : "{\"i\":") + std::to_string(i) + "}";
  text += "]";
  Document doc = Document::parse(text);
  Array a = doc.root().array();
  ASSERT_EQ(a.size(), n);
  int64_t sum = 0;
  for (Value v : a) sum += v.object().get<int64_t>("i");
  EXPECT_EQ(sum, static_cast<int64_t>(n * (n - 1) / 2));
}

// ---- Writer ----

TEST(JsonWriter, CompactStructureInCallerOrder) {
  Writer w;
  w.beginObject();
  w.field("z", 1);
  w.field("a", "text");
  w.key("list");
  w.beginArray();
  w.null();
  w.boolean(false);
  w.beginObject();
  w.endObject();
  w.beginArray();
  w.endArray();
  w.raw(R"({"pre":"made"})");
  w.unsignedInteger(18446744073709551615u);
  w.endArray();
  w.optionalField("none", std::optional<int>{});
  w.optionalField("some", std::optional<int>{0});
  w.field("nullable", std::optional<int>{});
  w.key("raw");
  w.raw("[1, 2]");
  w.endObject();
  EXPECT_EQ(w.text(),
            R"({"z":1,"a":"text","list":[null,false,{},[],{"pre":"made"},18446744073709551615],)"
            R"("some":0,"nullable":null,"raw":[1, 2]})");
  std::string taken = w.take();
  EXPECT_TRUE(w.text().empty());
  EXPECT_EQ(taken.front(), '{');
}

// An array of texts written at once is what writing each text gives, in both layouts and
// wherever it stands: at the top, after a key, after other elements.
TEST(JsonWriter, TextArraysAsEachTextWrittenAlone) {
  const std::vector<std::vector<std::string>> lists = {
      {}, {"one"}, {"plain.test", "quote\"d", "back\\slash", "line\nbreak", "caf\u00e9", "bad\xff", ""}};
  for (bool pretty : {false, true}) {
    for (const auto& list : lists) {
      auto write = [&](bool atOnce) {
        Writer w(pretty);
        auto array = [&] {
          if (atOnce) {
            w.strings(list);
          } else {
            w.beginArray();
            for (const std::string& s : list) w.string(s);
            w.endArray();
          }
        };
        w.beginArray();
        array();
        w.integer(1);
        w.beginObject();
        w.key("k");
        array();
        w.key("after");
        w.integer(2);
        w.endObject();
        array();
        w.endArray();
        return w.take();
      };
      EXPECT_EQ(write(true), write(false)) << pretty << " " << list.size();
    }
  }
  EXPECT_EQ(encode(std::vector<std::string>{"a", "b"}), R"(["a","b"])");
}

TEST(JsonWriter, ScalarsAtTheTop) {
  EXPECT_EQ(encode(true), "true");
  EXPECT_EQ(encode(std::string("x")), "\"x\"");
  EXPECT_EQ(encode(2.5), "2.5");
  EXPECT_EQ(encode(std::optional<double>{}), "null");
  EXPECT_EQ(encode(std::vector<int>{}), "[]");
  EXPECT_EQ(encode(std::map<std::string, int>{}), "{}");
}

TEST(JsonWriter, PrettyTreeHasExactLayout) {
  nlohmann::json tree = {
      {"status", "active"},
      {"count", 3.0},
      {"big", 18446744073709551615u},
      {"ratio", 0.65},
      {"holds", nlohmann::json::array({{{"until", "2026-12-17T09:00:00Z"}, {"app", "a/b"}}, -0.0})},
      {"empty", nlohmann::json::object()},
      {"none", nlohmann::json::array()},
      {"nothing", nullptr},
      {"ok", true},
  };
  EXPECT_EQ(writeTree(tree, true),
            "{\n"
            "  \"big\": 18446744073709551615,\n"
            "  \"count\": 3,\n"
            "  \"empty\": {},\n"
            "  \"holds\": [\n"
            "    {\n"
            "      \"app\": \"a/b\",\n"
            "      \"until\": \"2026-12-17T09:00:00Z\"\n"
            "    },\n"
            "    0\n"
            "  ],\n"
            "  \"none\": [],\n"
            "  \"nothing\": null,\n"
            "  \"ok\": true,\n"
            "  \"ratio\": 0.65,\n"
            "  \"status\": \"active\"\n"
            "}");
  EXPECT_EQ(writeTree(tree),
            R"({"big":18446744073709551615,"count":3,"empty":{},"holds":[{"app":"a/b",)"
            R"("until":"2026-12-17T09:00:00Z"},0],"none":[],"nothing":null,"ok":true,"ratio":0.65,)"
            R"("status":"active"})");
  EXPECT_EQ(writeTree(nlohmann::json(-5)), "-5");
  EXPECT_EQ(writeTree(nlohmann::json::array(), true), "[]");
  EXPECT_THROW(writeTree(nlohmann::json::binary({1, 2})), EncodeError);
}

TEST(JsonWriter, TreeWithWholeRealsKeepsTheirKind) {
  // Integers stay integers; a whole real gains ".0", other reals and those written with an
  // exponent are already reals to a reader and stay as they are.
  nlohmann::json tree = {{"count", 80},      {"kg", 80.0},        {"neg", -3.0},  {"zero", -0.0},
                         {"ratio", 0.65},    {"huge", 1e19},      {"tiny", 1e-07}, {"list", {2.0, 2}},
                         {"big", 18446744073709551615u}};
  const std::string text = writeTree(tree, false, WholeReals::withFraction);
  EXPECT_EQ(text, R"({"big":18446744073709551615,"count":80,"huge":1e+19,"kg":80.0,"list":[2.0,2],)"
                  R"("neg":-3.0,"ratio":0.65,"tiny":1e-07,"zero":0.0})");
  const nlohmann::json back = nlohmann::json::parse(text);
  EXPECT_TRUE(back["kg"].is_number_float());
  EXPECT_TRUE(back["count"].is_number_integer());
  EXPECT_EQ(back["kg"].get<double>(), 80.0);
  EXPECT_NE(writeTree(tree, true, WholeReals::withFraction).find("\"kg\": 80.0,"), std::string::npos);
  // The default is unchanged for every other caller.
  EXPECT_EQ(writeTree(tree), R"({"big":18446744073709551615,"count":80,"huge":1e+19,"kg":80,"list":[2,2],)"
                             R"("neg":-3,"ratio":0.65,"tiny":1e-07,"zero":0})");
  EXPECT_THROW(writeTree(nlohmann::json{{"a", std::nan("")}}, false, WholeReals::withFraction), EncodeError);
}

TEST(JsonWriter, PrettyWriterMatchesTreeOutput) {
  Writer w(true);
  w.beginObject();
  w.field("b", std::vector<int>{1, 2});
  w.field("a", std::vector<int>{});
  w.endObject();
  EXPECT_EQ(w.text(), "{\n  \"b\": [\n    1,\n    2\n  ],\n  \"a\": []\n}");
  EXPECT_EQ(Document::parse(w.text()).root().toJSONText(), R"({"b":[1,2],"a":[]})");
}

}  // namespace
}  // namespace kova::json
