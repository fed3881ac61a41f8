// Cutting a text into its lines.
#pragma once

#include <string_view>
#include <vector>

namespace kova {

// The pieces of `text` between '\n' characters, in order, as views into `text`: n line breaks
// give n + 1 pieces, so "a\nb\n" gives "a", "b" and "", and "" gives one empty piece. A '\r'
// before a break stays on its piece.
std::vector<std::string_view> splitLines(std::string_view text);

}  // namespace kova
