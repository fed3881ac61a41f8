// Outside bytes as an app bundle's Info.plist, as any local user can put one before the helper,
// which runs as root, reads it while closing apps: the reading never aborts, never reads past
// the bytes, and gives either nothing or a bundle identifier. The first byte picks the form:
// even, the rest as it is (XML, or binary when it starts "bplist00"); odd, the rest after the
// binary header, so that the fuzzer spends its time inside the binary reader.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/shieldhelper/daemon_checks.h"
#include "helper/bundle_info.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::optional<std::string> identifier;
  if ((data[0] & 1) == 0) {
    identifier = kova::BundleInfo::identifierIn(rest);
  } else {
    // An exactly sized copy, so that the sanitizer sees a read past its end.
    std::vector<char> bytes(8 + rest.size());
    std::memcpy(bytes.data(), "bplist00", 8);
    if (!rest.empty()) std::memcpy(bytes.data() + 8, rest.data(), rest.size());
    identifier = kova::BundleInfo::identifierIn(std::string_view(bytes.data(), bytes.size()));
  }
  if (identifier && !kova::VariroDaemon::isBundleID(*identifier)) std::abort();
  return 0;
}
