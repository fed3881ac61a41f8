/*
 * Orders byte strings and moves JSON between text and tree; a failed read is rethrown as the
 * project's `DecodeError`, while a failed write ends as empty text.
 */
#include "core/sync/canonical_text.h"

#include <algorithm>
#include <cstring>

#include "core/base/errors.h"

namespace kova::Sync {

bool sortsAfter(std::string_view x, std::string_view y) {
  const std::size_t common = std::min(x.size(), y.size());
  // An empty view may hold a null pointer, which `memcmp` must not be given even for zero bytes.
  if (common > 0) {
    // memcmp compares bytes as unsigned char.
    const int order = std::memcmp(x.data(), y.data(), common);
    if (order != 0) return order > 0;
  }
  return x.size() > y.size();
}

nlohmann::json readValue(std::string_view text) {
  try {
    return nlohmann::json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::exception& e) {
    throw DecodeError(e.what());
  }
}

std::string valueText(const nlohmann::json& value) {
  try {
    return json::writeTree(value);
  } catch (const EncodeError&) {
    return {};
  }
}

}  // namespace kova::Sync
