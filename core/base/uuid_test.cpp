#include "core/base/uuid.h"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <set>
#include <string>

namespace kova {
namespace {

TEST(RandomUUID, VersionFourVariantOneInUpperCase) {
  std::set<std::string> seen;
  for (int i = 0; i < 1000; ++i) {
    std::string id = randomUUID();
    ASSERT_TRUE(isUUID(id)) << id;
    EXPECT_EQ(id[14], '4') << id;
    EXPECT_NE(std::string("89AB").find(id[19]), std::string::npos) << id;
    for (char c : id) EXPECT_FALSE(std::islower(static_cast<unsigned char>(c))) << id;
    seen.insert(id);
  }
  EXPECT_EQ(seen.size(), 1000u);
}

TEST(IsUUID, TheEightFourFourFourTwelveForm) {
  struct Case {
    const char* text;
    bool ok;
  };
  const Case cases[] = {
      {"E621E1F8-C36C-495A-93FC-0C247A3E6E5F", true},
      {"e621e1f8-c36c-495a-93fc-0c247a3e6e5f", true},
      {"e621E1F8-c36C-495a-93Fc-0C247a3E6e5F", true},
      {"00000000-0000-0000-0000-000000000000", true},
      {"E621E1F8-C36C-495A-93FC-0C247A3E6E5", false},
      {"E621E1F8-C36C-495A-93FC-0C247A3E6E5F0", false},
      {"E621E1F8C36C-495A-93FC-0C247A3E6E5F0", false},
      {"E621E1F-8C36C-495A-93FC-0C247A3E6E5F", false},
      {"G621E1F8-C36C-495A-93FC-0C247A3E6E5F", false},
      {"E621E1F8-C36C-495A-93FC-0C247A3E6E5 ", false},
      {"{621E1F8-C36C-495A-93FC-0C247A3E6E5}", false},
      {"E621E1F8_C36C_495A_93FC_0C247A3E6E5F", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isUUID(c.text), c.ok) << c.text;
}

TEST(UpperUUID, ChecksAndUpperCasesInOnePass) {
  struct Case {
    std::string text;
    std::optional<std::string> upper;
  };
  const Case cases[] = {
      {"e621e1f8-c36c-495a-93fc-0c247a3e6e5f", "E621E1F8-C36C-495A-93FC-0C247A3E6E5F"},
      {"E621E1F8-C36C-495A-93FC-0C247A3E6E5F", "E621E1F8-C36C-495A-93FC-0C247A3E6E5F"},
      {"abcdefab-0123-4567-89ab-cdefABCDEF01", "ABCDEFAB-0123-4567-89AB-CDEFABCDEF01"},
      // Letters past f, a byte of a wider character and a NUL are no digits; the dashes stand
      // where they must.
      {"e621e1f8-c36c-495a-93fc-0c247a3e6e5g", std::nullopt},
      {"e621e1f8-c36c-495a-93fc-0c247a3e6e5\xC3", std::nullopt},
      {std::string("e621e1f8-c36c-495a-93fc-0c247a3e6e5\0", 36), std::nullopt},
      {"e621e1f8-c36c-495a-93fc0-c247a3e6e5f", std::nullopt},
      {"e621e1f8-c36c-495a-93fc-0c247a3e6e5", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(upperUUID(c.text), c.upper) << c.text;
    EXPECT_EQ(isUUID(c.text), c.upper.has_value()) << c.text;
  }
}

// Every byte value at every place, beside bytes that are each kind in turn: a byte is checked
// and upper-cased on its own, whatever its neighbours hold (the check goes eight bytes at a
// time).
TEST(UpperUUID, EveryByteAtEveryPlace) {
  const std::string bases[] = {"e621e1f8-c36c-495a-93fc-0c247a3e6e5f", "FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF",
                               "00000000-0000-0000-0000-000000000000", "aaaaaaaa-aaaa-aaaa-aaaa-aaaaaaaaaaaa"};
  auto isHyphenPlace = [](std::size_t i) { return i == 8 || i == 13 || i == 18 || i == 23; };
  auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  for (const std::string& base : bases) {
    for (std::size_t i = 0; i < base.size(); ++i) {
      for (int b = 0; b < 256; ++b) {
        std::string text = base;
        const char c = static_cast<char>(b);
        text[i] = c;
        const bool hex = (b >= '0' && b <= '9') || (b >= 'a' && b <= 'f') || (b >= 'A' && b <= 'F');
        const bool ok = isHyphenPlace(i) ? c == '-' : hex;
        std::optional<std::string> expected;
        if (ok) {
          expected.emplace();
          for (char t : text) expected->push_back(upper(t));
        }
        ASSERT_EQ(upperUUID(text), expected) << "byte " << b << " at " << i << " in " << base;
        ASSERT_EQ(isUUID(text), ok) << "byte " << b << " at " << i << " in " << base;
      }
    }
  }
}

TEST(ScopedUUIDSource, SourcesNestAndRestore) {
  const std::string a = "AAAAAAAA-AAAA-4AAA-8AAA-AAAAAAAAAAAA";
  const std::string b = "BBBBBBBB-BBBB-4BBB-8BBB-BBBBBBBBBBBB";
  {
    int calls = 0;
    ScopedUUIDSource outer([&] {
      ++calls;
      return a;
    });
    EXPECT_EQ(newUUID(), a);
    {
      ScopedUUIDSource inner([&] { return b; });
      EXPECT_EQ(newUUID(), b);
      EXPECT_EQ(newUUID(), b);
    }
    EXPECT_EQ(newUUID(), a);
    EXPECT_EQ(calls, 2);
  }
  std::string fresh = newUUID();
  EXPECT_TRUE(isUUID(fresh));
  EXPECT_NE(fresh, a);
  EXPECT_NE(fresh, newUUID());
}

TEST(ScopedUUIDSource, AStatefulSourceKeepsItsStateAcrossCallsAndNesting) {
  // The lambda owns its counter: were the source copied for each call, every id would be the
  // first one.
  auto numbered = [](char digit) {
    return [digit, n = 0]() mutable {
      ++n;
      return std::string(8, digit) + "-0000-4000-8000-" + std::string(11, '0') +
             std::to_string(n);
    };
  };
  ScopedUUIDSource outer(numbered('A'));
  EXPECT_EQ(newUUID(), "AAAAAAAA-0000-4000-8000-000000000001");
  EXPECT_EQ(newUUID(), "AAAAAAAA-0000-4000-8000-000000000002");
  {
    ScopedUUIDSource inner(numbered('B'));
    EXPECT_EQ(newUUID(), "BBBBBBBB-0000-4000-8000-000000000001");
    EXPECT_EQ(newUUID(), "BBBBBBBB-0000-4000-8000-000000000002");
  }
  // The restored source goes on where it stopped.
  EXPECT_EQ(newUUID(), "AAAAAAAA-0000-4000-8000-000000000003");
}

TEST(ScopedUUIDSource, ASourceMayCallNewUUIDOfTheOneBelow) {
  // Not a deadlock: the source runs outside the lock that guards the current source.
  ScopedUUIDSource counting([] { return std::string("11111111-1111-4111-8111-111111111111"); });
  ScopedUUIDSource wrapping([] { return randomUUID(); });
  EXPECT_TRUE(isUUID(newUUID()));
}

}  // namespace
}  // namespace kova
