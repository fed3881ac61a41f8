#include "helper/peer_check.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cerrno>
#include <climits>
#include <mutex>
#include <string_view>
#include <utility>
#include <vector>

#include "helper/requirement.h"

namespace kova {

namespace {

constexpr mode_t writableByOthers = S_IWGRP | S_IWOTH;
// More links than this on the way to the app, and the path is not followed (as the kernel does).
constexpr int linkLimit = 40;

// Whether no one but root can change what lies under the folder: root's, and either closed to
// group and others or sticky (there no one but root may rename or remove root's entries).
bool rootsFolder(const struct stat& status) {
  return S_ISDIR(status.st_mode) && status.st_uid == 0 &&
         ((status.st_mode & writableByOthers) == 0 || (status.st_mode & S_ISVTX) != 0);
}

// The file that the absolute `path` names, found entry by entry as the kernel would find it,
// and its status; none unless no one but root can change where the path leads: every folder
// passed through (also those a link leads through) is root's and closed to others or sticky,
// every link on the way is root's, and the file is a regular one, root's and closed to others.
// A user's link or folder anywhere on the way could otherwise lead the path to another program.
std::optional<struct stat> rootsFile(const std::string& path) {
  if (path.empty() || path.front() != '/') return std::nullopt;
  struct stat status {};
  if (::lstat("/", &status) != 0 || !rootsFolder(status)) return std::nullopt;

  // The entries still to follow, the next one last; `at` is the folder reached so far.
  std::vector<std::string> ahead;
  auto push = [&ahead](std::string_view text) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    while (from <= text.size()) {
      std::size_t slash = text.find('/', from);
      if (slash == std::string_view::npos) slash = text.size();
      if (slash > from) parts.emplace_back(text.substr(from, slash - from));
      from = slash + 1;
    }
    ahead.insert(ahead.end(), parts.rbegin(), parts.rend());
  };
  push(path);
  std::string at = "/";
  int links = 0;
  while (!ahead.empty()) {
    const std::string name = std::move(ahead.back());
    ahead.pop_back();
    if (name == ".") continue;
    if (name == "..") {
      // The folder above one reached is one passed through already.
      std::size_t slash = at.rfind('/');
      at = slash == 0 ? "/" : at.substr(0, slash);
      continue;
    }
    const std::string next = at == "/" ? "/" + name : at + "/" + name;
    if (::lstat(next.c_str(), &status) != 0 || status.st_uid != 0) return std::nullopt;
    if (S_ISLNK(status.st_mode)) {
      if (++links > linkLimit) return std::nullopt;
      std::string target(static_cast<std::size_t>(PATH_MAX), '\0');
      const ssize_t size = ::readlink(next.c_str(), target.data(), target.size());
      if (size <= 0 || static_cast<std::size_t>(size) >= target.size()) return std::nullopt;
      target.resize(static_cast<std::size_t>(size));
      if (target.front() == '/') at = "/";
      push(target);
    } else if (S_ISDIR(status.st_mode)) {
      if (!rootsFolder(status)) return std::nullopt;
      at = next;
    } else if (S_ISREG(status.st_mode) && ahead.empty()) {
      if ((status.st_mode & writableByOthers) != 0) return std::nullopt;
      return status;
    } else {
      return std::nullopt;
    }
  }
  return std::nullopt;  // the path ends in a folder
}
#ifndef SO_PEERPIDFD
#define SO_PEERPIDFD 77
#endif

// Whether the process a pidfd names still runs (has not ended, even as a zombie).
bool running(int pidfd) {
  pollfd entry{pidfd, POLLIN, 0};
  int ready;
  do {
    ready = ::poll(&entry, 1, 0);
  } while (ready < 0 && errno == EINTR);
  return ready == 0;
}

}  // namespace

PeerCheck::PeerCheck(std::string_view requirement, std::string appExecutable)
    : requirementReads_(CodeRequirement::statusOf(requirement) == 0), appExecutable_(std::move(appExecutable)) {}

std::optional<Peer> PeerCheck::peerOf(int socket) {
  struct ucred credentials {};
  socklen_t size = sizeof credentials;
  if (::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 || size != sizeof credentials) {
    return std::nullopt;
  }
  // A peer in another process namespace shows as pid 0: it cannot be looked at, so it is unknown.
  if (credentials.pid <= 0) return std::nullopt;
  return Peer{credentials.pid, credentials.uid};
}

bool PeerCheck::admitsProcess(pid_t pid) const {
  if (!requirementReads_ || pid <= 0) return false;

  // The kernel's link to the file the process runs: stat follows it to that very file, even
  // when it has been renamed or removed since.
  struct stat running {};
  const std::string exe = "/proc/" + std::to_string(pid) + "/exe";
  if (::stat(exe.c_str(), &running) != 0) return false;

  // A flood of other programs is refused on a quick look: what they run is not the app's file
  // as the last walk (within a second) found it, and the installed path still leads there.
  // Admitting always walks the whole path afresh.
  const auto now = std::chrono::steady_clock::now();
  {
    std::lock_guard<std::mutex> hold(lastApp_->lock);
    struct stat installed {};
    if (lastApp_->found && now - lastApp_->at < std::chrono::seconds(1) &&
        (running.st_dev != lastApp_->device || running.st_ino != lastApp_->inode) &&
        ::stat(appExecutable_.c_str(), &installed) == 0 && installed.st_dev == lastApp_->device &&
        installed.st_ino == lastApp_->inode) {
      return false;
    }
  }
  const std::optional<struct stat> app = rootsFile(appExecutable_);
  {
    std::lock_guard<std::mutex> hold(lastApp_->lock);
    lastApp_->found = app.has_value();
    lastApp_->at = now;
    if (app) {
      lastApp_->device = app->st_dev;
      lastApp_->inode = app->st_ino;
    }
  }
  if (!app) return false;
  return running.st_dev == app->st_dev && running.st_ino == app->st_ino;
}

std::optional<Admission> PeerCheck::admit(int socket) const {
  std::optional<Peer> peer = peerOf(socket);
  if (!peer) return std::nullopt;
  // The kernel's pidfd of the process that connected; where it keeps none, one for the id now,
  // which the check below then looks at (another process given the id meanwhile is not the one
  // that holds the socket, and what it writes on it does not name the admitted process).
  int pidfd = -1;
  socklen_t size = sizeof pidfd;
  if (::getsockopt(socket, SOL_SOCKET, SO_PEERPIDFD, &pidfd, &size) != 0 || size != sizeof pidfd) pidfd = -1;
  if (pidfd < 0) pidfd = static_cast<int>(::syscall(SYS_pidfd_open, peer->pid, 0));
  if (pidfd < 0) return std::nullopt;
  Admission admission(*peer, pidfd);
  // Still running after the look at its executable: the id named that process all along.
  if (!admitsProcess(peer->pid) || !running(pidfd)) return std::nullopt;
  return admission;
}

Admission::~Admission() {
  if (pidfd_ >= 0) ::close(pidfd_);
}

Admission::Admission(Admission&& other) noexcept : peer_(other.peer_), pidfd_(std::exchange(other.pidfd_, -1)) {}

Admission& Admission::operator=(Admission&& other) noexcept {
  if (this != &other) {
    if (pidfd_ >= 0) ::close(pidfd_);
    peer_ = other.peer_;
    pidfd_ = std::exchange(other.pidfd_, -1);
  }
  return *this;
}

bool Admission::wrote(pid_t writer) const { return writer > 0 && writer == peer_.pid && running(pidfd_); }

bool PeerCheck::admits(int socket) const {
  std::optional<Peer> peer = peerOf(socket);
  return peer && admitsProcess(peer->pid);
}

}  // namespace kova
