#include "helper/bundle_info.h"

#include <fcntl.h>
#include <plist/plist.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/shieldhelper/daemon_checks.h"

namespace kova::BundleInfo {
namespace {

struct PlistFree {
  void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};

// The whole file, or none when it is not a regular file of an accepted size or cannot be read.
std::optional<std::string> readSmallFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::unique_ptr<int, void (*)(int*)> closer(&fd, [](int* d) { ::close(*d); });

  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  if (status.st_size < 1 || static_cast<unsigned long long>(status.st_size) > plistLimit) {
    return std::nullopt;
  }
  std::string bytes(plistLimit, '\0');
  size_t used = 0;
  while (used < bytes.size()) {
    ssize_t n = ::read(fd, bytes.data() + used, bytes.size() - used);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    if (n == 0) break;
    used += static_cast<size_t>(n);
  }
  bytes.resize(used);
  return bytes;
}

constexpr std::string_view identifierKey = "CFBundleIdentifier";
constexpr std::string_view binaryMagic = "bplist00";

// The text of `key` in the top dictionary of an XML property list, with its length.
std::optional<std::string> xmlTopText(std::string_view bytes, std::string_view key) {
  plist_t parsed = nullptr;
  plist_from_xml(bytes.data(), static_cast<uint32_t>(bytes.size()), &parsed);
  std::unique_ptr<void, PlistFree> root(parsed);
  if (parsed == nullptr || plist_get_node_type(parsed) != PLIST_DICT) return std::nullopt;

  plist_t item = plist_dict_get_item(parsed, std::string(key).c_str());
  if (item == nullptr || plist_get_node_type(item) != PLIST_STRING) return std::nullopt;
  uint64_t length = 0;
  const char* text = plist_get_string_ptr(item, &length);
  if (text == nullptr) return std::nullopt;
  return std::string(text, length);
}

// The binary form as far as one text of its top dictionary needs it. The file ends in a
// 32-byte trailer: 6 bytes not read here, the byte size of an offset and of an object
// reference, then three 8-byte big-endian numbers: the count of objects, the index of the top
// object and where the table of object offsets starts. Every object lies between the 8-byte
// header and the trailer.
class BinaryPlist {
 public:
  // None when the trailer does not describe a table and a top object inside the file.
  static std::optional<BinaryPlist> open(std::string_view bytes) {
    constexpr size_t trailerSize = 32;
    if (bytes.size() < binaryMagic.size() + 1 + trailerSize) return std::nullopt;
    BinaryPlist file;
    file.bytes_ = bytes;
    file.end_ = bytes.size() - trailerSize;
    file.offsetSize_ = static_cast<unsigned char>(bytes[file.end_ + 6]);
    file.refSize_ = static_cast<unsigned char>(bytes[file.end_ + 7]);
    if (file.offsetSize_ < 1 || file.offsetSize_ > 8 || file.refSize_ < 1 || file.refSize_ > 8) {
      return std::nullopt;
    }
    file.objects_ = file.number(file.end_ + 8, 8);
    file.top_ = file.number(file.end_ + 16, 8);
    file.table_ = file.number(file.end_ + 24, 8);
    if (file.objects_ == 0 || file.top_ >= file.objects_) return std::nullopt;
    if (file.table_ < binaryMagic.size() || file.table_ > file.end_ ||
        file.objects_ > (file.end_ - file.table_) / file.offsetSize_) {
      return std::nullopt;
    }
    return file;
  }

  // The text of `key` (ASCII) in the top dictionary; the first such key counts.
  std::optional<std::string> topText(std::string_view key) const {
    std::optional<uint64_t> at = offsetOf(top_);
    if (!at || kind(*at) != dictionaryKind) return std::nullopt;
    std::optional<Span> entries = contents(*at);
    if (!entries || entries->count > (end_ - entries->start) / (2 * refSize_)) return std::nullopt;
    uint64_t keys = entries->start;
    uint64_t values = keys + entries->count * refSize_;
    for (uint64_t i = 0; i < entries->count; ++i) {
      if (!isText(number(keys + i * refSize_, refSize_), key)) continue;
      return textOf(number(values + i * refSize_, refSize_));
    }
    return std::nullopt;
  }

 private:
  static constexpr unsigned asciiKind = 0x5, utf16Kind = 0x6, dictionaryKind = 0xD;

  // Where an object's contents start and how many units (bytes, UTF-16 units or entries) they
  // hold.
  struct Span {
    uint64_t start = 0;
    uint64_t count = 0;
  };

  // A big-endian unsigned number of `size` bytes at `at`, which the caller has bounded.
  uint64_t number(uint64_t at, unsigned size) const {
    uint64_t value = 0;
    for (unsigned i = 0; i < size; ++i) value = (value << 8) | static_cast<unsigned char>(bytes_[at + i]);
    return value;
  }

  std::optional<uint64_t> offsetOf(uint64_t object) const {
    if (object >= objects_) return std::nullopt;
    uint64_t at = number(table_ + object * offsetSize_, offsetSize_);
    if (at < binaryMagic.size() || at >= end_) return std::nullopt;
    return at;
  }

  unsigned kind(uint64_t at) const { return static_cast<unsigned char>(bytes_[at]) >> 4; }

  // The count in the low half of the marker at `at`, or, when that half is 0xF, in the integer
  // object (marker 0x10 to 0x13: 1, 2, 4 or 8 bytes) that follows it.
  std::optional<Span> contents(uint64_t at) const {
    uint64_t count = static_cast<unsigned char>(bytes_[at]) & 0xF;
    uint64_t start = at + 1;
    if (count == 0xF) {
      if (start >= end_) return std::nullopt;
      unsigned char marker = static_cast<unsigned char>(bytes_[start]);
      if ((marker & 0xF0) != 0x10 || (marker & 0xF) > 3) return std::nullopt;
      unsigned size = 1u << (marker & 0xF);
      if (size > end_ - start - 1) return std::nullopt;
      count = number(start + 1, size);
      start += 1 + size;
    }
    return Span{start, count};
  }

  // The text of an ASCII or UTF-16 text object. A UTF-16 unit beyond ASCII gives none: the
  // helper reads only keys and identifiers, which are ASCII.
  std::optional<std::string> textOf(uint64_t object) const {
    std::optional<uint64_t> at = offsetOf(object);
    if (!at) return std::nullopt;
    unsigned k = kind(*at);
    if (k != asciiKind && k != utf16Kind) return std::nullopt;
    std::optional<Span> span = contents(*at);
    if (!span) return std::nullopt;
    uint64_t unit = k == asciiKind ? 1 : 2;
    if (span->count > (end_ - span->start) / unit) return std::nullopt;
    if (k == asciiKind) return std::string(bytes_.substr(span->start, span->count));
    std::string text;
    text.reserve(span->count);
    for (uint64_t i = 0; i < span->count; ++i) {
      uint64_t c = number(span->start + 2 * i, 2);
      if (c >= 0x80) return std::nullopt;
      text.push_back(static_cast<char>(c));
    }
    return text;
  }

  // Whether the object is a text equal to `key`; its length is looked at before its contents.
  bool isText(uint64_t object, std::string_view key) const {
    std::optional<uint64_t> at = offsetOf(object);
    if (!at || (kind(*at) != asciiKind && kind(*at) != utf16Kind)) return false;
    std::optional<Span> span = contents(*at);
    if (!span || span->count != key.size()) return false;
    return textOf(object) == key;
  }

  std::string_view bytes_;
  uint64_t end_ = 0;  // where the trailer starts
  unsigned offsetSize_ = 0;
  unsigned refSize_ = 0;
  uint64_t objects_ = 0;
  uint64_t top_ = 0;
  uint64_t table_ = 0;
};

// The text of `key` in the top dictionary of a binary property list, with its length.
std::optional<std::string> binaryTopText(std::string_view bytes, std::string_view key) {
  std::optional<BinaryPlist> file = BinaryPlist::open(bytes);
  if (!file) return std::nullopt;
  return file->topText(key);
}

}  // namespace

std::optional<std::string> readBundleIdentifier(const std::string& plistPath) {
  std::optional<std::string> bytes = readSmallFile(plistPath);
  if (!bytes) return std::nullopt;
  return identifierIn(*bytes);
}

std::optional<std::string> identifierIn(std::string_view bytes) {
  if (bytes.empty() || bytes.size() > plistLimit) return std::nullopt;
  std::optional<std::string> identifier = bytes.starts_with(binaryMagic)
                                              ? binaryTopText(bytes, identifierKey)
                                              : xmlTopText(bytes, identifierKey);
  if (!identifier || !VariroDaemon::isBundleID(*identifier)) return std::nullopt;
  return identifier;
}

}  // namespace kova::BundleInfo
