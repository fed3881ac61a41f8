/*
 * Reads and replaces HTTP headers by name, ignoring ASCII case. Both operations walk the whole
 * list, since a name may occur more than once.
 */
#include "core/net/http.h"

namespace kova {
namespace {

char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (asciiLower(a[i]) != asciiLower(b[i])) return false;
  }
  return true;
}

}  // namespace

std::optional<std::string> headerValue(std::span<const HttpHeader> headers, std::string_view name) {
  std::optional<std::string> value;
  for (const HttpHeader& h : headers) {
    if (!sameName(h.name, name)) continue;
    // Tests for presence, not for text, so an empty first value still counts: "" and "b" give ",
    // b".
    if (value) {
      *value += ", ";
      *value += h.value;
    } else {
      value = h.value;
    }
  }
  return value;
}

void HttpRequest::setHeader(std::string_view name, std::string value) {
  bool placed = false;
  for (auto it = headers.begin(); it != headers.end();) {
    if (!sameName(it->name, name)) {
      ++it;
    } else if (!placed) {
      // The value is moved out here, so `placed` must keep later matches from using it again.
      it->value = std::move(value);
      placed = true;
      ++it;
    } else {
      it = headers.erase(it);
    }
  }
  if (!placed) headers.push_back({std::string(name), std::move(value)});
}

}  // namespace kova
