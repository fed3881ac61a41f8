#include "core/base/byte_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace kova {
namespace {

using Views = std::vector<std::string_view>;

// The order must be that of `<` on views whatever the texts hold: a shared start longer or
// shorter than eight bytes, texts that end inside it or inside the eight bytes after it, zero
// and high bytes, repeats.
TEST(SortBytewise, GivesTheOrderOfComparingTexts) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"one"},
      {"b", "a", "", "ab", "a"},
      {"com.example.list1.app10", "com.example.list1.app2", "com.example.list10.app1", "com.example.list1.app1",
       "com.example.list1.app1"},
      {"site10-list2.example.com", "site1-list2.example.com", "site2-list10.example.com", "m.site1.test", "www.a.test"},
      {"shared-start-", "shared-start", "shared-start-x", "shared-start-\xff", "shared-start-\x01"},
      {std::string("ab\0", 3), "ab", std::string("ab\0\0", 4), std::string("ab\0c", 4), "abc"},
      {"abcdefgh", "abcdefghi", "abcdefgh\x80", "abcdefg", "abcdefgi"},
      {"s0123456789abcdefX", "s0123456789abcdef", "s0123456789abcdeX", "s0123456789abcdefX\x01", "s01234567",
       "s0123456789abcdefW"},
  };
  for (const auto& texts : cases) {
    Views sorted(texts.begin(), texts.end());
    sortBytewise(sorted);
    Views expected(texts.begin(), texts.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sorted, expected);
  }

  // Many texts of a few bytes drawn from a small alphabet, so that keys and starts tie often.
  const char alphabet[] = {'\0', 'a', 'b', '\xfe'};
  std::mt19937 random(7);
  std::vector<std::string> many;
  for (int i = 0; i < 3000; ++i) {
    std::string t = "pre";
    const int length = static_cast<int>(random() % 14);
    for (int j = 0; j < length; ++j) t += alphabet[random() % 4];
    many.push_back(t);
  }
  Views sorted(many.begin(), many.end());
  sortBytewise(sorted);
  Views expected(many.begin(), many.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(sorted, expected);
}

}  // namespace
}  // namespace kova
