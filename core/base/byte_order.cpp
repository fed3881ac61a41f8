#include "core/base/byte_order.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace kova {

namespace {

// The bytes at `from` … `from` + 8 of the text as a number whose order is theirs: the first byte
// highest, missing bytes as zeros. Two texts with different numbers compare as their numbers do;
// equal numbers tell nothing (a text may end where another has a zero byte).
uint64_t keyAt(std::string_view text, std::size_t from) {
  uint64_t key = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    const std::size_t at = from + i;
    const unsigned char byte = at < text.size() ? static_cast<unsigned char>(text[at]) : 0;
    key = (key << 8) | byte;
  }
  return key;
}

}  // namespace

void sortBytewise(std::vector<std::string_view>& texts) {
  if (texts.size() < 2) return;
  // The start that every text shares: no comparison is decided in it.
  std::size_t shared = texts.front().size();
  for (std::string_view t : texts) {
    const std::string_view first = texts.front().substr(0, shared);
    shared = static_cast<std::size_t>(std::mismatch(first.begin(), first.end(), t.begin(), t.end()).first - first.begin());
    if (shared == 0) break;
  }
  std::vector<std::pair<uint64_t, std::string_view>> keyed;
  keyed.reserve(texts.size());
  for (std::string_view t : texts) keyed.emplace_back(keyAt(t, shared), t);
  std::sort(keyed.begin(), keyed.end(), [shared](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first < b.first;
    return a.second.substr(shared) < b.second.substr(shared);
  });
  for (std::size_t i = 0; i < texts.size(); ++i) texts[i] = keyed[i].second;
}

}  // namespace kova
