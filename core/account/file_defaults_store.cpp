#include "core/account/file_defaults_store.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <system_error>
#include <utility>
#include <vector>

#include "core/base/json.h"
#include "kova/build_config.h"

namespace kova {
namespace {

namespace fs = std::filesystem;
using Texts = std::map<std::string, std::string>;

std::system_error systemError(int error, const std::string& what) {
  return std::system_error(error, std::generic_category(), what);
}

// The texts of the file; none stored when it does not exist (also when a file stands where a
// folder on its path should be).
Texts load(const fs::path& file) {
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return {};
    throw systemError(errno, "cannot read " + file.string());
  }
  std::string bytes;
  char buffer[4096];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int error = errno;
      ::close(fd);
      throw systemError(error, "cannot read " + file.string());
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  try {
    return json::decode<Texts>(bytes);
  } catch (const DecodeError& e) {
    throw DecodeError(file.string() + " is not a JSON object of texts: " + e.what());
  }
}

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Replaces the file with the bytes in one rename, after they are on disk.
void writeAtomically(const fs::path& file, const std::string& bytes) {
  fs::path folder = file.parent_path();
  if (!folder.empty()) fs::create_directories(folder);
  // mkstemp makes the new file exclusively, readable and writable by its owner only.
  std::string temporary = file.string() + ".XXXXXX";
  int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) throw systemError(errno, "cannot write " + file.string());
  bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
  int error = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && ::rename(temporary.c_str(), file.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    ::unlink(temporary.c_str());
    throw systemError(error, "cannot write " + file.string());
  }
  // The rename lasts through a crash once the folder is on disk too. The new file is in place
  // either way, so a folder that cannot be flushed does not fail the change.
  int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

void save(const fs::path& file, const Texts& texts) {
  json::Writer writer(true);
  writer.value(texts);
  writeAtomically(file, writer.take() + "\n");
}

std::optional<fs::path> absoluteFolder(const char* text) {
  if (!text || !*text) return std::nullopt;
  fs::path path(text);
  if (!path.is_absolute()) return std::nullopt;
  return path;
}

fs::path homeFolder() {
  if (auto home = absoluteFolder(std::getenv("HOME"))) return *home;
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found) {
    if (auto home = absoluteFolder(found->pw_dir)) return *home;
  }
  throw std::runtime_error("The home folder of this user cannot be found.");
}

}  // namespace

FileDefaultsStore::FileDefaultsStore(fs::path file) : file_(std::move(file)) {}

fs::path FileDefaultsStore::appFile() {
  fs::path config;
  if (auto folder = absoluteFolder(std::getenv("XDG_CONFIG_HOME"))) {
    config = *folder;
  } else {
    config = homeFolder() / ".config";
  }
  return config / build::appID / "defaults.json";
}

std::optional<std::string> FileDefaultsStore::read(std::string_view key) const {
  std::lock_guard lock(mutex_);
  Texts texts = load(file_);
  auto it = texts.find(std::string(key));
  if (it == texts.end()) return std::nullopt;
  return std::move(it->second);
}

void FileDefaultsStore::set(std::string_view key, std::string text) {
  std::lock_guard lock(mutex_);
  Texts texts = load(file_);
  texts.insert_or_assign(std::string(key), std::move(text));
  save(file_, texts);
}

void FileDefaultsStore::remove(std::string_view key) {
  std::lock_guard lock(mutex_);
  Texts texts = load(file_);
  // Nothing to remove, nothing to write: a store that was never changed leaves no file behind.
  if (texts.erase(std::string(key)) == 0) return;
  save(file_, texts);
}

}  // namespace kova
