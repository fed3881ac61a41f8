#include "core/base/byte_order.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

namespace kova {

namespace {

// The bytes at `from` … `from` + 8 of the text as a number whose order is theirs: the first byte
// highest, missing bytes as zeros.
uint64_t keyAt(std::string_view text, std::size_t from) {
  unsigned char bytes[8] = {};
  if (from + 8 <= text.size()) {
    std::memcpy(bytes, text.data() + from, 8);
  } else if (from < text.size()) {
    std::memcpy(bytes, text.data() + from, text.size() - from);
  }
  uint64_t key = 0;
  for (unsigned char byte : bytes) key = (key << 8) | byte;
  return key;
}

// A text with the sixteen bytes after the shared start as two numbers. Two texts whose numbers
// differ compare as their numbers do; equal numbers tell nothing (a text may end where another
// has a zero byte), and then the texts are compared.
struct Keyed {
  uint64_t high;
  uint64_t low;
  std::string_view text;
};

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
  std::vector<Keyed> keyed;
  keyed.reserve(texts.size());
  for (std::string_view t : texts) keyed.push_back(Keyed{keyAt(t, shared), keyAt(t, shared + 8), t});
  std::sort(keyed.begin(), keyed.end(), [shared](const Keyed& a, const Keyed& b) {
    if (a.high != b.high) return a.high < b.high;
    if (a.low != b.low) return a.low < b.low;
    return a.text.substr(shared) < b.text.substr(shared);
  });
  for (std::size_t i = 0; i < texts.size(); ++i) texts[i] = keyed[i].text;
}

}  // namespace kova
