/*
 * Runs the URL splitter, the builder and the percent codecs over literal texts. The split table
 * goes both ways: a text has to come apart into the listed components and then build back to the
 * very same text. The build test starts from hand-made components instead, to reach combinations
 * that no split yields. Query items are tested through a split URL, while the encoders and the
 * decoder are called directly. No state is shared between the tests.
 */
#include "core/net/url.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kova {
namespace {

TEST(UrlParts, SplitsIntoComponentsAsWritten) {
  struct Case {
    const char* text;
    UrlParts parts;
  };
  const Case cases[] = {
      {"https://sync.example.com/v1/doc?x=1#top", {"https", "sync.example.com", "/v1/doc", "x=1", "top"}},
      {"http://user:pw@127.0.0.1:8080/a/./b/../c/", {"http", "user:pw@127.0.0.1:8080", "/a/./b/../c/", {}, {}}},
      {"http://[::1]:9/", {"http", "[::1]:9", "/", {}, {}}},
      {"HTTP://Host", {"HTTP", "Host", "", {}, {}}},
      {"http://h/%7e%2F?q=%20+&r", {"http", "h", "/%7e%2F", "q=%20+&r", {}}},
      {"http://h?", {"http", "h", "", "", {}}},
      {"kova-signin://done?code=1", {"kova-signin", "done", "", "code=1", {}}},
      {"com.example.app:/oauth2redirect", {"com.example.app", {}, "/oauth2redirect", {}, {}}},
      {"mailto:a@b", {"mailto", {}, "a@b", {}, {}}},
      {"file:///tmp/x", {"file", "", "/tmp/x", {}, {}}},
      {"/relative/path?x", {{}, {}, "/relative/path", "x", {}}},
      {"segment/next", {{}, {}, "segment/next", {}, {}}},
      {"//host.only", {{}, "host.only", "", {}, {}}},
      {"a:b:c/d?#", {"a", {}, "b:c/d", "", ""}},  // a path after the scheme may hold ":"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::optional<UrlParts> parts = UrlParts::split(c.text);
    // Has to stop the test here, because the next two checks dereference the optional.
    ASSERT_TRUE(parts);
    EXPECT_EQ(*parts, c.parts);
    // The empty-but-present components matter here: "a:b:c/d?#" gets its closing "?" and "#" back
    // only because its query and fragment are "" rather than absent.
    EXPECT_EQ(parts->build(), c.text);
  }
}

TEST(UrlParts, RefusesTextsOutsideTheGrammar) {
  const char* bad[] = {
      "",                          // no text at all
      "http://h/a b",              // space
      "http://h/\xC3\xA9",         // byte above 0x7F
      "http://h/a\nb",             // control character
      "http://h/<x>",              // character outside the URL alphabet
      "http://h/%zz",              // bad escape
      "http://h/%4",               // cut escape
      "http://h/50%",              // lone percent
      "1http://h/",                // scheme must start with a letter
      "ht tp://h/",                // space in scheme
      ":no-scheme",                // empty scheme
      "http://h:99999/",           // port out of range
      "http://h:8o/",              // port not a number
      "http://[::1/",              // unclosed IP literal
      "http://[zz::1]/",           // bad IP literal
      "http://[::1]x/",            // junk after IP literal
      "http://a@b@c/",             // two "@"
      "http://h/#a#b",             // "#" in fragment
      "http://h/?a[0]=1",          // bracket in query
      "http://exa mple.com/",      // space in host
  };
  // A non-fatal check with the text in the trace lets one run report every text that was wrongly
  // accepted.
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(UrlParts::split(text));
  }
}

TEST(UrlParts, BuildRefusesComponentsThatDoNotMakeThatUrl) {
  UrlParts noSlash{"http", "h", "path", {}, {}};  // would read as host "hpath"
  EXPECT_FALSE(noSlash.build());
  UrlParts doubleSlash{{}, {}, "//x", {}, {}};  // would read as an authority
  EXPECT_FALSE(doubleSlash.build());
  // Components hold text that is already encoded, so the builder refuses the raw space instead of
  // escaping it; "a%20b" is the form a query may hold.
  UrlParts badQuery{"http", "h", "/", "a b", {}};
  EXPECT_FALSE(badQuery.build());
  UrlParts colonFirst{{}, {}, "a:b", {}, {}};  // would read as a scheme
  EXPECT_FALSE(colonFirst.build());
}

// The port cannot be found by looking for the first ":", since an IP literal has colons of its
// own: "[::1]:8080" must give "[::1]", brackets kept. An empty authority and a missing one both
// give an empty host.
TEST(UrlParts, HostLeavesOutUserinfoAndPort) {
  EXPECT_EQ(UrlParts::split("http://u:p@Example.com:80/x")->host(), "Example.com");
  EXPECT_EQ(UrlParts::split("http://[::1]:8080")->host(), "[::1]");
  EXPECT_EQ(UrlParts::split("file:///x")->host(), "");
  EXPECT_EQ(UrlParts::split("/x")->host(), "");
}

TEST(UrlParts, QueryItemsAreDecodedAndKeepAMissingValueApart) {
  // Splitting has to come before decoding. The "%3D" in item d turns into "=" only after the item
  // has been cut at its first "=", which gives the value " +=", and "e=x=y" keeps its second "="
  // in the value.
  auto items = UrlParts::split("x://h?a=1&b&c=&=v&&d=%20+%3D&e=x=y")->queryItems();
  // `std::nullopt` marks an item without "=", as in "b", while "c=" has an empty value. The
  // nothing between the two "&" signs still counts as an item, with an empty name and no value.
  std::vector<QueryItem> expected = {
      {"a", "1"}, {"b", std::nullopt}, {"c", ""}, {"", "v"}, {"", std::nullopt}, {"d", " +="}, {"e", "x=y"}};
  EXPECT_EQ(items, expected);
  EXPECT_TRUE(UrlParts::split("x://h?")->queryItems().empty());
  EXPECT_TRUE(UrlParts::split("x://h")->queryItems().empty());
}

TEST(UrlParts, SettingQueryItemsReplacesTheQuery) {
  UrlParts parts = *UrlParts::split("https://h/sync?old=1#f");
  std::vector<QueryItem> items = {{"device", "my device"}, {"flag", std::nullopt}, {"since", "5"}};
  parts.setQueryItems(items);
  EXPECT_EQ(parts.build(), "https://h/sync?device=my%20device&flag&since=5#f");
  // Reading the items back shows that encoding loses nothing: the space returns from "%20" and
  // "flag" still has no value.
  EXPECT_EQ(parts.queryItems(), items);
  parts.setQueryItems({});
  // With no items the query becomes absent, not empty; an empty one would leave a bare "?" before
  // "#f".
  EXPECT_EQ(parts.build(), "https://h/sync#f");
}

TEST(QueryEncoding, KeepsTheQueryCharactersAndEncodesEverythingElse) {
  struct Case {
    std::string text;
    std::string asValue;
    std::string asName;
  };
  // The texts are `std::string` so that one of them can hold a NUL byte. That row passes its
  // length, 3, because a plain C string would end at the leading NUL and the case would test
  // nothing.
  const Case cases[] = {
      {"AZaz09-._~", "AZaz09-._~", "AZaz09-._~"},
      {"!$'()*+,;:@/?", "!$'()*+,;:@/?", "!$'()*+,;:@/?"},
      {"a=b", "a=b", "a%3Db"},
      {"a b", "a%20b", "a%20b"},
      {"a+b", "a+b", "a+b"},
      {"&#%[]", "%26%23%25%5B%5D", "%26%23%25%5B%5D"},
      {"\"<>\\^`{|}", "%22%3C%3E%5C%5E%60%7B%7C%7D", "%22%3C%3E%5C%5E%60%7B%7C%7D"},
      {"\xC3\xA9\xFF", "%C3%A9%FF", "%C3%A9%FF"},
      {std::string("\0\n\x7F", 3), "%00%0A%7F", "%00%0A%7F"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(encodeQueryValue(c.text), c.asValue);
    EXPECT_EQ(encodeQueryName(c.text), c.asName);
  }
  // The name loses its raw "=" because the first "=" of an item ends the name, while the value may
  // keep its own. "&" is encoded in the value, as it would start a new item. The last item, with
  // empty name and empty value, still writes its "=".
  std::vector<QueryItem> items = {{"a=b", "c=d&e"}, {"f", std::nullopt}, {"", ""}};
  EXPECT_EQ(encodeQuery(items), "a%3Db=c=d%26e&f&=");
}

TEST(PathSegmentEncoding, KeepsOnlyUnreservedCharacters) {
  EXPECT_EQ(encodePathSegment("AZaz09-._~"), "AZaz09-._~");
  // An encoded slash keeps the text within one segment; left raw, it would split "dev/ice 1" into
  // two.
  EXPECT_EQ(encodePathSegment("dev/ice 1"), "dev%2Fice%201");
  EXPECT_EQ(encodePathSegment("!$&'()*+,;=:@?#%"), "%21%24%26%27%28%29%2A%2B%2C%3B%3D%3A%40%3F%23%25");
  EXPECT_EQ(encodePathSegment(".."), "..");
}

TEST(PercentDecode, ReadsEscapesAndRefusesBrokenOnes) {
  // The expected text is given with its length, 6, so that the decoded NUL at its end takes part
  // in the comparison.
  EXPECT_EQ(percentDecode("a%2fb%2F+%00"), std::string("a/b/+\0", 6));
  // An empty text is a valid input with an empty result, unlike the broken escapes below, which
  // give no value at all.
  EXPECT_EQ(percentDecode(""), "");
  EXPECT_FALSE(percentDecode("%"));
  EXPECT_FALSE(percentDecode("%a"));
  EXPECT_FALSE(percentDecode("%ag"));
}

}  // namespace
}  // namespace kova
