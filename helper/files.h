// The helper's own file access: reading the hosts file, writing any file atomically, and reading
// the two answers of the packet-filter tool that the keeper judges by their words.
//
// The helper runs as root and edits a system file, so it never leaves a file half written: every
// file it writes goes through `writeAtomically`, which writes a temporary file beside the
// destination (never following a link at its place), flushes it to disk, renames it over the
// destination and flushes the folder, so the rename itself survives a crash. A reader sees the
// old content or the new one, never a part. Temporary files left by a helper that was killed are
// cleared at the daemon's start (`removeLeftovers`).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace kova::Files {

// The text encodings a hosts file is read in.
enum class Encoding { utf8, latin1 };

// What went wrong with a file.
enum class Failure { unreadable, tooLarge, unwritable, missing, notRegular };

// The one error of the file operations, carrying its case.
class Error : public std::runtime_error {
 public:
  explicit Error(Failure failure);
  Failure failure() const { return failure_; }

 private:
  Failure failure_;
};

// A file's owner: user id and group id.
struct Owner {
  uint32_t uid = 0;
  uint32_t gid = 0;
  friend bool operator==(const Owner&, const Owner&) = default;
};

// The hosts file as read.
struct Hosts {
  std::string text;                  // the content, as UTF-8
  Encoding encoding = Encoding::utf8;  // the encoding that read the file
  bool exists = false;               // false when the file was missing
  uint16_t mode = 0644;              // the permission bits (the low nine bits of the mode)
  std::optional<Owner> owner;        // absent when the file was missing

  friend bool operator==(const Hosts&, const Hosts&) = default;
};

// Limits of the readers, in bytes.
inline constexpr std::size_t hostsLimit = 4194304;
// No limit: `readHosts` reads the file whatever its size (to lift the block from it).
inline constexpr std::size_t noLimit = static_cast<std::size_t>(-1);
inline constexpr std::size_t stateLimit = 8388608;
// The most digits a packet-filter token may have.
inline constexpr std::size_t tokenDigits = 24;

// The text of a hosts file that does not exist: the system's default, nine lines.
extern const std::string_view defaultHosts;

// The hosts file at `path` (links followed). A missing file reads as `defaultHosts`, UTF-8,
// `exists` false, mode 0644 and no owner. A file that is valid UTF-8 is read as UTF-8, any other
// as ISO Latin-1 (then converted to UTF-8 in `text`). Throws `Error` with `unreadable` when the
// file's status cannot be read, it is not a regular file or it cannot be read, and with
// `tooLarge` when it holds more than `limit` bytes.
Hosts readHosts(const std::string& path, std::size_t limit = hostsLimit);

// The whole content of the regular file at `path` (links followed). Throws `Error` with
// `missing` when nothing is at the path (or a file stands where one of its folders belongs),
// `notRegular` when something other than a regular file is, `tooLarge` when it holds more than
// `limit` bytes, and `unreadable` when it cannot be opened or read. Never blocks on a pipe or a
// device put in the file's place.
std::string readRegular(const std::string& path, std::size_t limit);

// The same, with none for every failure.
std::optional<std::string> readAll(const std::string& path, std::size_t limit);

// Writes `bytes` to `path` (through `writeFileAtomically`, core/base/atomic_file.h) by way of the
// temporary file `path` + ".kova-shield-" + the process id:
// whatever stands at the temporary path is removed, the file is created there exclusively
// without following a link, written whole, given exactly `mode` (the creation mask does not
// narrow it) and, when `owner` is given and the process runs as root, that owner, flushed to
// disk, and renamed over `path`; then the folder is flushed to disk (a folder that cannot be
// flushed does not undo the write, which readers already see). Throws `Error` with `unwritable`
// when any step up to the rename fails; the temporary file is then removed and `path` is
// untouched.
void writeAtomically(std::string_view bytes, const std::string& path, uint16_t mode,
                     const std::optional<Owner>& owner);

// The temporary path `writeAtomically` uses for `path` in this process.
std::string temporaryPath(const std::string& path);

// Removes the temporary files that helpers killed while writing `path` left beside it: the
// entries of its folder named `path`'s name + ".kova-shield-" + digits (another process id than
// this one's) that are regular files owned by this process's user (root for the daemon).
// Nothing else is touched, links and folders of that name included. Returns how many went.
int removeLeftovers(const std::string& path);

// The UTF-8 text as ISO Latin-1 bytes; none when a character lies outside Latin-1 (no lossy
// conversion). The text must be valid UTF-8.
std::optional<std::string> latin1Bytes(std::string_view utf8);

// The reference token in the output of the packet-filter tool's enable command: the digits of
// the first line starting with "Token" that has 1 to `tokenDigits` of them. Lines end at every
// line break (LF, CR, CR LF, VT, FF, U+0085, U+2028, U+2029); empty lines are skipped.
std::optional<std::string> filterToken(std::string_view output);

// True when some line of the main ruleset listing, with blanks and tabs trimmed from both ends,
// starts with `anchor "com.apple/*"`: without such a line the filter never evaluates the anchors
// under com.apple, the helper's among them.
bool hasAnchor(std::string_view output);

}  // namespace kova::Files
