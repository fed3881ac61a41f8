// Arbitrary bytes as a URL, as a callback from the browser may bring them: either the text does
// not split, or its components build back to the very same text, and its query items encode
// back to items that read the same. Any byte string encodes to a path segment that decodes back
// to it. Anything else (a crash, a text that does not come back) is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/net/url.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);

  std::string segment = kova::encodePathSegment(text);
  if (kova::percentDecode(segment) != std::string(text)) std::abort();

  std::optional<kova::UrlParts> parts = kova::UrlParts::split(text);
  if (!parts) return 0;
  if (parts->build() != std::string(text)) std::abort();

  std::vector<kova::QueryItem> items = parts->queryItems();
  if (items.empty()) return 0;
  kova::UrlParts again = *parts;
  again.setQueryItems(items);
  if (again.queryItems() != items || !again.build()) std::abort();
  return 0;
}
