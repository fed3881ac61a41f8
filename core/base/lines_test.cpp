/*
 * Checks splitLines against a table of texts and their expected pieces.
 */
#include "core/base/lines.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace kova {
namespace {

using Lines = std::vector<std::string_view>;

TEST(SplitLines, EveryBreakEndsOnePiece) {
  struct Case {
    std::string_view text;
    Lines lines;
  };
  const Case cases[] = {
      {"", {""}},
      {"a", {"a"}},
      {"a\nb", {"a", "b"}},
      {"a\nb\n", {"a", "b", ""}},
      {"\n\n", {"", "", ""}},
      {"a\r\nb", {"a\r", "b"}},
  };
  for (const auto& c : cases) {
    // Puts the text in a failure's message, since the cases share one assertion.
    SCOPED_TRACE(c.text);
    // Views compare by characters, not address.
    EXPECT_EQ(splitLines(c.text), c.lines);
  }
}

}  // namespace
}  // namespace kova
