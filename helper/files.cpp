#include "helper/files.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "core/base/atomic_file.h"
#include "core/base/descriptor.h"
#include "core/base/text.h"

namespace kova::Files {

namespace {

// The folder that holds `path` ("." for a bare name).
std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

const char* failureText(Failure failure) {
  switch (failure) {
    case Failure::unreadable:
      return "unreadable";
    case Failure::tooLarge:
      return "tooLarge";
    case Failure::unwritable:
      return "unwritable";
    case Failure::missing:
      return "missing";
    case Failure::notRegular:
      return "notRegular";
  }
  return "unwritable";
}

// Reads up to `limit` + 1 bytes, so that a file above the limit is told apart; none on a failed
// read.
std::optional<std::string> readUpTo(int fd, std::size_t limit, std::size_t expected) {
  // Read straight into the text, with room for the size the file had when it was opened and
  // one byte more (so that its end is seen at once); a file that grew meanwhile makes more room.
  std::string bytes;
  std::size_t room = std::min(expected, limit) + 1;
  while (bytes.size() <= limit) {
    if (bytes.size() == room) room = std::min(limit, 2 * room) + 1;
    const std::size_t at = bytes.size();
    const std::size_t want = room - at;  // room never passes limit + 1
    bytes.resize(at + want);
    ssize_t got = ::read(fd, bytes.data() + at, want);
    bytes.resize(at + static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
    if (got < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    if (got == 0) break;
  }
  return bytes;
}

// Opens a regular file for reading without blocking on a pipe or device that stands in its
// place; -1 when it cannot be opened or is not a regular file.
int openRegular(const std::string& path, struct stat& status) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Lines of a tool's output: split at every line break, empty lines left out.
std::vector<std::string_view> lines(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  std::size_t i = 0;
  auto cut = [&](std::size_t end, std::size_t next) {
    if (end > start) out.push_back(text.substr(start, end - start));
    start = next;
    i = next;
  };
  while (i < text.size()) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\n' || c == '\v' || c == '\f') {
      cut(i, i + 1);
    } else if (c == '\r') {
      cut(i, (i + 1 < text.size() && text[i + 1] == '\n') ? i + 2 : i + 1);
    } else if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x85) {
      cut(i, i + 2);  // U+0085
    } else if (c == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
               (static_cast<unsigned char>(text[i + 2]) == 0xA8 ||
                static_cast<unsigned char>(text[i + 2]) == 0xA9)) {
      cut(i, i + 3);  // U+2028, U+2029
    } else {
      ++i;
    }
  }
  cut(text.size(), text.size());
  return out;
}

}  // namespace

Error::Error(Failure failure)
    : std::runtime_error(std::string("file operation failed: ") + failureText(failure)),
      failure_(failure) {}

const std::string_view defaultHosts =
    "##\n"
    "# Host Database\n"
    "#\n"
    "# localhost is used to configure the loopback interface\n"
    "# when the network is booting.  Do not change this entry.\n"
    "##\n"
    "127.0.0.1\tlocalhost\n"
    "255.255.255.255\tbroadcasthost\n"
    "::1             localhost\n";

namespace {

// Whether every byte is ASCII, tested eight at a time: a hosts file nearly always is, and then
// it is UTF-8 without decoding a character.
bool isASCII(std::string_view bytes) {
  const char* p = bytes.data();
  const char* end = p + bytes.size();
  uint64_t high = 0;
  for (; end - p >= 8; p += 8) {
    uint64_t word;
    std::memcpy(&word, p, sizeof word);
    high |= word;
  }
  for (; p != end; ++p) high |= static_cast<unsigned char>(*p);
  return (high & 0x8080808080808080u) == 0;
}

}  // namespace

Hosts readHosts(const std::string& path, std::size_t limit) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) {
    if (errno == ENOENT) return Hosts{std::string(defaultHosts), Encoding::utf8, false, 0644, std::nullopt};
    throw Error(Failure::unreadable);
  }
  if (!S_ISREG(status.st_mode)) throw Error(Failure::unreadable);
  if (static_cast<uint64_t>(status.st_size) > limit) throw Error(Failure::tooLarge);
  // The status is read again from the open file: what is read is what was judged.
  Descriptor fd(openRegular(path, status));
  if (!fd.valid()) throw Error(Failure::unreadable);
  if (static_cast<uint64_t>(status.st_size) > limit) throw Error(Failure::tooLarge);
  std::optional<std::string> bytes = readUpTo(fd.get(), limit, static_cast<std::size_t>(status.st_size));
  if (!bytes) throw Error(Failure::unreadable);
  if (bytes->size() > limit) throw Error(Failure::tooLarge);
  Hosts hosts;
  if (isASCII(*bytes) || unicode::isValidUTF8(*bytes)) {
    hosts.text = std::move(*bytes);
    hosts.encoding = Encoding::utf8;
  } else {
    hosts.text = unicode::latin1ToUTF8(*bytes);
    hosts.encoding = Encoding::latin1;
  }
  hosts.exists = true;
  hosts.mode = static_cast<uint16_t>(status.st_mode & 0777);
  hosts.owner = Owner{static_cast<uint32_t>(status.st_uid), static_cast<uint32_t>(status.st_gid)};
  return hosts;
}

std::string readRegular(const std::string& path, std::size_t limit) {
  struct stat status {};
  Descriptor fd(openRegular(path, status));
  if (!fd.valid()) {
    // Told apart only once the open failed: what is read is always what was opened.
    struct stat found {};
    if (::stat(path.c_str(), &found) != 0) {
      // A file where a folder of the path belongs holds no file either.
      throw Error(errno == ENOENT || errno == ENOTDIR ? Failure::missing : Failure::unreadable);
    }
    throw Error(S_ISREG(found.st_mode) ? Failure::unreadable : Failure::notRegular);
  }
  if (static_cast<uint64_t>(status.st_size) > limit) throw Error(Failure::tooLarge);
  std::optional<std::string> bytes = readUpTo(fd.get(), limit, static_cast<std::size_t>(status.st_size));
  if (!bytes) throw Error(Failure::unreadable);
  if (bytes->size() > limit) throw Error(Failure::tooLarge);
  return std::move(*bytes);
}

std::optional<std::string> readAll(const std::string& path, std::size_t limit) {
  try {
    return readRegular(path, limit);
  } catch (const Error&) {
    return std::nullopt;
  }
}

std::string temporaryPath(const std::string& path) {
  return path + ".kova-shield-" + std::to_string(static_cast<long long>(::getpid()));
}

void writeAtomically(std::string_view bytes, const std::string& path, uint16_t mode,
                     const std::optional<Owner>& owner) {
  std::optional<FileOwner> fileOwner;
  if (owner) fileOwner = FileOwner{owner->uid, owner->gid};
  try {
    writeFileAtomically(bytes, path, temporaryPath(path), mode, fileOwner);
  } catch (const AtomicWriteError&) {
    throw Error(Failure::unwritable);
  }
}

int removeLeftovers(const std::string& path) {
  const std::string folder = folderOf(path);
  const std::size_t slash = path.rfind('/');
  const std::string prefix = (slash == std::string::npos ? path : path.substr(slash + 1)) + ".kova-shield-";
  const std::string own = temporaryPath(path);
  Descriptor at(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!at.valid()) return 0;
  DIR* entries = ::fdopendir(::dup(at.get()));
  if (entries == nullptr) return 0;
  int removed = 0;
  while (const dirent* entry = ::readdir(entries)) {
    const std::string_view name = entry->d_name;
    if (!name.starts_with(prefix) || name.size() == prefix.size()) continue;
    const std::string_view digits = name.substr(prefix.size());
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) continue;
    const std::string full = folder + "/" + std::string(name);
    if (full == own) continue;
    struct stat status {};
    if (::fstatat(at.get(), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(status.st_mode) || status.st_uid != ::geteuid()) continue;
    if (::unlinkat(at.get(), entry->d_name, 0) == 0) ++removed;
  }
  ::closedir(entries);
  return removed;
}

std::optional<std::string> latin1Bytes(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (char32_t c : unicode::codePoints(utf8)) {
    if (c > 0xFF) return std::nullopt;
    out.push_back(static_cast<char>(static_cast<unsigned char>(c)));
  }
  return out;
}

std::optional<std::string> filterToken(std::string_view output) {
  for (std::string_view line : lines(output)) {
    if (!line.starts_with("Token")) continue;
    std::string digits;
    for (char c : line) {
      if (c >= '0' && c <= '9') digits.push_back(c);
    }
    if (!digits.empty() && digits.size() <= tokenDigits) return digits;
  }
  return std::nullopt;
}

bool hasAnchor(std::string_view output) {
  constexpr std::string_view anchorLine = "anchor \"com.apple/*\"";
  for (std::string_view line : lines(output)) {
    std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos) continue;
    if (line.substr(first).starts_with(anchorLine)) return true;
  }
  return false;
}

}  // namespace kova::Files
