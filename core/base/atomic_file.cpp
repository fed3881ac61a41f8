#include "core/base/atomic_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstring>

#include "core/base/descriptor.h"

namespace kova {
namespace {

// The folder that holds `path` ("." for a bare name).
std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool writeAll(int fd, std::string_view bytes) {
  const char* at = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t wrote = ::write(fd, at, left);
    if (wrote < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (wrote == 0) {
      errno = EIO;
      return false;
    }
    at += wrote;
    left -= static_cast<std::size_t>(wrote);
  }
  return true;
}

[[noreturn]] void fail(const char* step, int error) {
  throw AtomicWriteError(std::string("the file could not be written (") + step + "): " + std::strerror(error));
}

}  // namespace

void writeFileAtomically(std::string_view bytes, const std::string& path, const std::string& temporary,
                         uint16_t mode, const std::optional<FileOwner>& owner) {
  ::unlink(temporary.c_str());
  // Exclusive and without following a link: whatever appears at the temporary path between the
  // removal and here makes the write fail instead of being written through.
  Descriptor fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                       static_cast<mode_t>(mode & 07777)));
  if (!fd.valid()) fail("create", errno);
  const char* step = nullptr;
  if (!writeAll(fd.get(), bytes)) {
    step = "write";
  } else if (::fchmod(fd.get(), static_cast<mode_t>(mode & 07777)) != 0) {
    step = "mode";
  } else if (owner && ::geteuid() == 0 &&
             ::fchown(fd.get(), static_cast<uid_t>(owner->uid), static_cast<gid_t>(owner->gid)) != 0) {
    step = "owner";
  } else if (::fsync(fd.get()) != 0) {
    step = "flush";
  } else if (!fd.close()) {
    step = "close";
  } else if (::rename(temporary.c_str(), path.c_str()) != 0) {
    step = "rename";
  }
  if (step) {
    const int error = errno;
    fd.close();
    ::unlink(temporary.c_str());
    fail(step, error);
  }
  // The rename is an entry of the folder: flushed with it, it is still there after a crash.
  Descriptor folder(::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.valid()) ::fsync(folder.get());
}

}  // namespace kova
