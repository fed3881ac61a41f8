/*
 * Splits a text in one forward pass, copying no characters.
 */
#include "core/base/lines.h"

namespace kova {

std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t at = 0;
  while (true) {
    std::size_t nl = text.find('\n', at);
    if (nl == std::string_view::npos) {
      lines.push_back(text.substr(at));
      return lines;
    }
    lines.push_back(text.substr(at, nl - at));
    // May equal text.size(); find then gives npos and substr an empty last piece.
    at = nl + 1;
  }
}

}  // namespace kova
