// Replacing a file's content atomically: a reader of the file sees the old content or the new,
// never a part, and a crash leaves one of the two.
//
// The bytes go to a temporary file beside the destination (named by the caller, so that each
// writer can find and clear its own leftovers), created exclusively without following a link,
// written whole, given exactly the mode asked for, flushed to disk and renamed over the
// destination; then the folder is flushed too, so that the rename survives a crash.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kova {

// A file's owner: user id and group id.
struct FileOwner {
  uint32_t uid = 0;
  uint32_t gid = 0;
  friend bool operator==(const FileOwner&, const FileOwner&) = default;
};

// The error of a write that did not happen; its text names the step and the system's reason.
class AtomicWriteError : public std::runtime_error {
 public:
  explicit AtomicWriteError(const std::string& message) : std::runtime_error(message) {}
};

// Writes `bytes` to `path` through the file at `temporary` (in the same folder as `path`):
// whatever stands at `temporary` is removed, the file is created there exclusively without
// following a link, written whole, given exactly `mode` (the creation mask does not narrow it)
// and, when `owner` is given and the process runs as root, that owner, flushed to disk, and
// renamed over `path`; then the folder is flushed to disk (a folder that cannot be flushed does
// not undo the write, which readers already see). Throws `AtomicWriteError` when any step up to
// the rename fails; the temporary file is then removed and `path` is untouched.
void writeFileAtomically(std::string_view bytes, const std::string& path, const std::string& temporary,
                         uint16_t mode, const std::optional<FileOwner>& owner = std::nullopt);

}  // namespace kova
