#include "core/variro/sites.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace kova {
namespace {

using Hosts = std::vector<std::string>;

TEST(VariroSitesTest, NormalizeCleansTypedEntries) {
  struct Case {
    std::string in;
    std::optional<std::string> out;
  } cases[] = {
      {"  HTTPS://User:Secret@WWW.Example.COM:8443/a/b?q=1#frag \n", "example.com"},
      {"example.com", "example.com"},
      {"www.www.example.com", "example.com"},
      {"..example.com..", "example.com"},
      {"\twww.news.ycombinator.com/item?id=1", "news.ycombinator.com"},
      {"user@host.example.org", "host.example.org"},
      {"example.com?x", "example.com"},
      {"example.com#top", "example.com"},
      {"mailto:someone@example.com", "example.com"},
      {"sub-domain.example.co.uk", "sub-domain.example.co.uk"},
      {"xn--bcher-kva.de", "xn--bcher-kva.de"},
      // Refused.
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"localhost", std::nullopt},
      {"www.", std::nullopt},
      {"...", std::nullopt},
      {"a..b.com", std::nullopt},
      {"192.168.0.1", std::nullopt},
      {"http://10.0.0.1:80/", std::nullopt},
      {"example.c0m", std::nullopt},
      {"example.co-m", std::nullopt},
      {"-bad.example.com", std::nullopt},
      {"bad-.example.com", std::nullopt},
      {"bücher.de", std::nullopt},
      {"ex ample.com", std::nullopt},
      {"example_site.com", std::nullopt},
      {"[::1]", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VariroSites::normalize(c.in), c.out) << "'" << c.in << "'";
  }
}

TEST(VariroSitesTest, NormalizeLengthLimits) {
  std::string label63(63, 'a');
  std::string label64(64, 'a');
  EXPECT_EQ(VariroSites::normalize(label63 + ".com"), label63 + ".com");
  EXPECT_FALSE(VariroSites::normalize(label64 + ".com"));

  // 63 + 1 + 63 + 1 + 63 + 1 + 57 + 4 = 253 characters.
  std::string name253 = label63 + "." + label63 + "." + label63 + "." + std::string(57, 'b') + ".com";
  ASSERT_EQ(name253.size(), 253u);
  EXPECT_EQ(VariroSites::normalize(name253), name253);
  EXPECT_EQ(VariroSites::normalize("WWW." + name253), name253);  // the prefix does not count
  std::string name254 = "c" + name253;
  EXPECT_FALSE(VariroSites::normalize(name254));
  EXPECT_FALSE(VariroSites::normalize(std::string(100000, 'a') + ".com"));
}

TEST(VariroSitesTest, ParseSplitsAndKeepsFirstSeen) {
  EXPECT_EQ(VariroSites::parse("a.com, b.org;c.net\t\nA.COM nodot"),
            (Hosts{"a.com", "b.org", "c.net"}));
  EXPECT_EQ(VariroSites::parse("a.com\r\nb.com\u2028c.com\u0085d.com\re.com\vf.com"),
            (Hosts{"a.com", "b.com", "c.com", "d.com", "e.com", "f.com"}));
  EXPECT_EQ(VariroSites::parse("https://www.a.com/x,http://a.com"), (Hosts{"a.com"}));
  EXPECT_EQ(VariroSites::parse(""), Hosts{});
  EXPECT_EQ(VariroSites::parse(" ,;\t\r\n"), Hosts{});
  // Other white space does not separate: the entry is unusable as a whole.
  EXPECT_EQ(VariroSites::parse("a.com\u00a0b.com"), Hosts{});
}

// The paste is read character by character as its bytes stand: a mark joins the separator
// before it into one character that separates nothing, and a bad byte reads as U+FFFD.
TEST(VariroSitesTest, ParseReadsWholeCharacters) {
  struct Case {
    std::string text;
    Hosts hosts;
  };
  const std::vector<Case> cases = {
      {"a.com \u0301b.com,c.com", {"c.com"}},
      {"a.com,\u0301b.com c.com", {"c.com"}},
      {"a.com\n\u0301b.com", {"a.com"}},  // a line break ends its character: the mark starts the next
      {"\xFF" "@a.com,b.com\xFF,\xE2\x80,c.com", {"a.com", "c.com"}},
      {"a.com\xE2\x80\xA8" "b.com\xE2\x80\xA9" "c.com\xE2\x80", {"a.com", "b.com"}},
      {"\xC2\x85" "a.com\xC2 b.com", {"b.com"}},
      {"\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA x.de \xF0\x9F", {"x.de"}},
  };
  for (const Case& c : cases) EXPECT_EQ(VariroSites::parse(c.text), c.hosts) << c.text;
}

// Once the limit is taken the rest is not looked at, whatever it holds.
TEST(VariroSitesTest, ParseLeavesTheRestUnread) {
  std::string text;
  for (int i = 0; i < 200; ++i) {
    text += 's';
    text += std::to_string(i);
    text += ".io\n";
  }
  std::string tail = "\xFF\u0301 t.io ";
  Hosts alone = VariroSites::parse(text);
  EXPECT_EQ(VariroSites::parse(text + tail), alone);
  EXPECT_EQ(alone.back(), "s199.io");
}

TEST(VariroSitesTest, ParseStopsAtTheLimit) {
  std::string text;
  for (int i = 0; i < 250; ++i) text += "site" + std::to_string(i) + ".com\n";
  Hosts hosts = VariroSites::parse(text);
  ASSERT_EQ(hosts.size(), VariroSites::limit);
  EXPECT_EQ(hosts.front(), "site0.com");
  EXPECT_EQ(hosts.back(), "site199.com");

  // Repeats and unusable entries do not count toward the limit.
  std::string mixed = "junk a.com a.com ";
  for (int i = 0; i < 210; ++i) mixed += "n" + std::to_string(i) + ".de ";
  Hosts kept = VariroSites::parse(mixed);
  ASSERT_EQ(kept.size(), 200u);
  EXPECT_EQ(kept[0], "a.com");
  EXPECT_EQ(kept[199], "n198.de");
}

TEST(VariroSitesTest, ExpandAddsVariantsAndCompanions) {
  EXPECT_EQ(VariroSites::expand({"example.com"}),
            (Hosts{"example.com", "m.example.com", "www.example.com"}));
  EXPECT_EQ(VariroSites::expand({"https://Example.com/x", "example.com", "nodot", ""}),
            (Hosts{"example.com", "m.example.com", "www.example.com"}));
  EXPECT_EQ(VariroSites::expand({}), Hosts{});

  // The mobile host name is both a variant and a companion: once.
  EXPECT_EQ(VariroSites::expand({"youtube.com"}),
            (Hosts{"m.youtube.com", "music.youtube.com", "www.m.youtube.com",
                   "www.music.youtube.com", "www.youtu.be", "www.youtube-nocookie.com",
                   "www.youtube.com", "youtu.be", "youtube-nocookie.com", "youtube.com"}));

  // A site and its own companion: each name once; companions of companions are not followed
  // and companions get no "m." form.
  Hosts both = VariroSites::expand({"x.com", "twitter.com"});
  EXPECT_EQ(both, (Hosts{"api.twitter.com", "api.x.com", "m.twitter.com", "m.x.com", "t.co",
                         "twimg.com", "twitter.com", "www.api.twitter.com", "www.api.x.com",
                         "www.t.co", "www.twimg.com", "www.twitter.com", "www.x.com", "x.com"}));
  Hosts xOnly = VariroSites::expand({"x.com"});
  EXPECT_EQ(std::set<std::string>(xOnly.begin(), xOnly.end()).count("m.twitter.com"), 0u);
}

// The runs of names meet where one name is a prefix of another, or equals one of another run:
// the result is the rule's set of names, in byte order, whatever the order of the entries.
TEST(VariroSitesTest, ExpandGivesEachNameOfTheRuleOnceInByteOrder) {
  const std::vector<std::vector<std::string>> inputs = {
      {"m.example.com", "example.com", "www.m.example.com", "a.example.com", "m.a.example.com"},
      {"wwwa.com", "www-a.com", "ww.com", "m.com.de", "m-m.de", "m.m.de", "m.de.de", "Z.DE"},
      {"twitter.com", "api.twitter.com", "t.co", "www.t.co", "m.twitter.com", "youtube.com", "m.youtube.com"},
      {"b.de", "a.de", "b.de", "https://a.de/x", ".c.de.", "0.de", "-a.de", "a-.de", "9a.de"},
  };
  for (const auto& domains : inputs) {
    std::set<std::string> rule;
    for (const std::string& entry : domains) {
      std::optional<std::string> d = VariroSites::normalize(entry);
      if (!d) continue;
      for (std::string name : {*d, "www." + *d, "m." + *d}) rule.insert(name);
      if (auto it = VariroSites::companions().find(*d); it != VariroSites::companions().end()) {
        for (const std::string& c : it->second) {
          rule.insert(c);
          rule.insert("www." + c);
        }
      }
    }
    EXPECT_EQ(VariroSites::expand(domains), Hosts(rule.begin(), rule.end())) << domains.front();
  }
}

// Given the names it gives, the expansion hands that very list back; given any other list, it
// gives its own names as ever, whether the other list is a start of them, runs past them or
// differs in one name.
TEST(VariroSitesTest, ExpandGivesBackTheKnownNamesWhenTheyAreItsOwn) {
  const std::vector<std::string> domains = {"youtube.com", "b.de", "m.a.de", "a.de"};
  std::vector<std::string_view> views(domains.begin(), domains.end());
  const Hosts names = VariroSites::expand(domains);
  ASSERT_GT(names.size(), 3u);

  SharedList<std::string> same = names;
  EXPECT_TRUE(VariroSites::expandViews(views, same).shares(same));

  Hosts shorter(names.begin(), names.end() - 1);
  Hosts longer = names;
  longer.push_back("zz.de");
  Hosts changed = names;
  changed[2] = "changed.de";
  for (const Hosts& other : {Hosts{}, shorter, longer, changed}) {
    SharedList<std::string> known = other;
    SharedList<std::string> got = VariroSites::expandViews(views, known);
    EXPECT_EQ(got, names) << other.size();
    EXPECT_FALSE(got.shares(known) && !other.empty()) << other.size();
  }
}

TEST(VariroSitesTest, DefaultListsAndCompanionsAreUsable) {
  const auto& lists = VariroSites::defaultLists();
  ASSERT_EQ(lists.size(), 2u);
  EXPECT_EQ(lists[0].id, "social");
  EXPECT_EQ(lists[0].name, "Social media");
  EXPECT_EQ(lists[1].id, "news");
  EXPECT_EQ(lists[1].name, "News");
  for (const BlockList& l : lists) {
    EXPECT_EQ(l.domains.size(), 12u) << l.id;
    EXPECT_TRUE(l.macApps.empty());
    EXPECT_FALSE(l.phone);
    EXPECT_EQ(l.modifiedAt, Date::fromUnix(0));
    std::set<std::string> distinct(l.domains.begin(), l.domains.end());
    EXPECT_EQ(distinct.size(), l.domains.size()) << l.id;
    for (const std::string& d : l.domains) EXPECT_EQ(VariroSites::normalize(d), d);
  }

  // Exactly the social domains are keys; every companion is a usable host name of its own.
  const auto& table = VariroSites::companions();
  std::set<std::string> keys;
  for (const auto& [key, companions] : table) {
    keys.insert(key);
    EXPECT_FALSE(companions.empty()) << key;
    for (const std::string& c : companions) EXPECT_EQ(VariroSites::normalize(c), c) << key;
  }
  EXPECT_EQ(keys, std::set<std::string>(lists[0].domains.begin(), lists[0].domains.end()));
  std::size_t counts[] = {1, 3, 5, 5, 4, 3, 2, 1, 1, 1, 1, 1};
  // In the table order given by the social list: Instagram, Facebook, X, Twitter, ...
  const Hosts order = {"instagram.com", "facebook.com", "x.com",       "twitter.com",
                       "youtube.com",   "reddit.com",   "tiktok.com",  "linkedin.com",
                       "threads.com",   "threads.net",  "pinterest.com", "snapchat.com"};
  for (std::size_t i = 0; i < order.size(); ++i) {
    ASSERT_TRUE(table.count(order[i])) << order[i];
    EXPECT_EQ(table.at(order[i]).size(), counts[i]) << order[i];
  }
  EXPECT_EQ(table.at("x.com").front(), "twitter.com");
  EXPECT_EQ(table.at("twitter.com").front(), "x.com");
  EXPECT_EQ(table.at("threads.com"), Hosts{"threads.net"});
  EXPECT_EQ(table.at("threads.net"), Hosts{"threads.com"});
}

}  // namespace
}  // namespace kova
