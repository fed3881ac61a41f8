#include "helper/system_zone.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <tuple>
#include <vector>

#include "helper/files.h"

namespace kova::SystemZone {
namespace {

constexpr std::size_t zoneFileLimit = 1048576;

std::optional<std::string> zoneFile(const std::string& path) {
  std::optional<std::string> bytes = Files::readAll(path, zoneFileLimit);
  // Every zone file begins with the tz format's magic.
  if (!bytes || !bytes->starts_with("TZif")) return std::nullopt;
  return bytes;
}

// A zone name as /etc/timezone writes it: its first line, trimmed; none when empty or when it
// could lead out of the zone folder.
std::optional<std::string> hintAt(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  if (!in || !std::getline(in, line)) return std::nullopt;
  const auto first = line.find_first_not_of(" \t\r");
  if (first == std::string::npos) return std::nullopt;
  line = line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
  if (line.front() == '/' || line.find("..") != std::string::npos) return std::nullopt;
  return line;
}

}  // namespace

std::optional<std::string> nameByBytes(const std::string& localtime, const std::string& folder,
                                       const std::optional<std::string>& hint) {
  struct stat status {};
  if (::lstat(localtime.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  const std::optional<std::string> bytes = zoneFile(localtime);
  if (!bytes) return std::nullopt;
  if (hint && zoneFile(folder + "/" + *hint) == bytes) return hint;

  namespace fs = std::filesystem;
  std::vector<std::string> names;
  std::error_code error;
  fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
  for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    const fs::path relative = it->path().lexically_relative(folder);
    const std::string top = relative.begin() == relative.end() ? "" : relative.begin()->string();
    if (it->is_directory(error) && (top == "posix" || top == "right")) {
      it.disable_recursion_pending();
      continue;
    }
    if (!it->is_regular_file(error) || it->file_size(error) != bytes->size()) continue;
    names.push_back(relative.string());
  }
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    if (name == "localtime" || name == "posixrules") continue;
    if (zoneFile(folder + "/" + name) == bytes) return name;
  }
  return std::nullopt;
}

Calendar calendar() {
  struct stat status {};
  if (::lstat(localtimePath, &status) != 0 || !S_ISREG(status.st_mode)) return Calendar::system();
  // Matching reads the zone folder: done again only when the file or the hint changed.
  static std::mutex lock;
  static std::optional<std::tuple<dev_t, ino_t, int64_t, int64_t, int64_t, std::optional<std::string>>> seen;
  static std::optional<std::string> found;
  const std::optional<std::string> hint = hintAt(timezonePath);
  const auto key = std::make_tuple(status.st_dev, status.st_ino, static_cast<int64_t>(status.st_mtim.tv_sec),
                                   static_cast<int64_t>(status.st_mtim.tv_nsec), static_cast<int64_t>(status.st_size),
                                   hint);
  std::optional<std::string> name;
  {
    std::lock_guard<std::mutex> hold(lock);
    if (seen && *seen == key) {
      name = found;
    } else {
      name = nameByBytes(localtimePath, zoneFolder, hint);
      seen = key;
      found = name;
    }
  }
  if (name) {
    if (std::optional<Calendar> zone = Calendar::named(*name)) return *zone;
  }
  return Calendar::system();
}

}  // namespace kova::SystemZone
