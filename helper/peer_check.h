// Who may speak through the helper's door: only the app, installed where root put it.
//
// The daemon runs as root and the door's socket is open to every local user, so each connection
// is checked before a single byte of it is read. The kernel tells who connected (the peer's
// process and user ids); the peer is admitted when it meets the app's code-signing requirement,
// which on this system means:
//
//   - the requirement text reads (a requirement that does not admits nobody);
//   - the process runs the app's installed executable: the file it runs is the very file at the
//     installed path (same device and inode, so a copy, a replaced file or a look-alike elsewhere
//     does not count);
//   - that executable is a regular file owned by root and not writable by group or others;
//   - on the way to it, every link is root's and every folder (also those a link leads
//     through) is root's and either not writable by group or others, or sticky (there no one
//     but root may rename or remove root's entries), so no user can put another program at the
//     installed path or lead the path to one.
//
// A peer that fails gets no answer; the door closes its connection.
//
// The process that connected is not always the one that writes, and the program it runs may
// change under the door: it may write a request and then run the app, or fork, leave the socket
// to its child and run the app itself. Who holds a process id now tells nothing of who wrote
// bytes before. So a connection is admitted once, for the process that connected (`admit`),
// pinned by a pidfd from the moment it connected; the door then takes only bytes that the kernel
// names as written by that very process (SCM_CREDENTIALS, which the kernel never gives for the
// bytes of two writers in one read), and only while it still runs (`Admission::wrote`), so that
// an id reused by another program after it ended cannot pass. What the admitted process writes
// after its check is the app's own doing: it runs the app's code from then on (code put inside
// the app, through LD_PRELOAD or a debugger, is the one thing this cannot tell).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "kova/build_config.h"

namespace kova {

// Where the app's executable is installed, unless the door is told otherwise.
inline constexpr std::string_view defaultAppExecutable = build::appExecutable;

// The process at the other end of a connection, as the kernel recorded it when it connected.
struct Peer {
  int32_t pid = 0;
  uint32_t uid = 0;
  friend bool operator==(const Peer&, const Peer&) = default;
};

// The process a connection was admitted for, held by a pidfd from the moment it connected.
// Move-only; closes the pidfd when it goes.
class Admission {
 public:
  Admission(Peer peer, int pidfd) : peer_(peer), pidfd_(pidfd) {}
  ~Admission();
  Admission(Admission&& other) noexcept;
  Admission& operator=(Admission&& other) noexcept;
  Admission(const Admission&) = delete;
  Admission& operator=(const Admission&) = delete;

  const Peer& peer() const { return peer_; }

  // Whether bytes the kernel names as written by the process `writer` are the admitted
  // process's: the same id, and the admitted process still runs, so that the id is still its
  // own. One system call, no look at the executable.
  bool wrote(pid_t writer) const;

 private:
  Peer peer_;
  int pidfd_ = -1;
};

class PeerCheck {
 public:
  // A check against `requirement` (the app's code-signing requirement text) with the app
  // installed at `appExecutable` (an absolute path).
  PeerCheck(std::string_view requirement, std::string appExecutable);

  // The peer of a connected Unix stream socket; none when the kernel cannot tell.
  static std::optional<Peer> peerOf(int socket);

  // Whether the process `pid`, as it runs now, meets the app's requirement (see above).
  bool admitsProcess(pid_t pid) const;

  // Whether the peer of the connected socket meets the app's requirement. Reads nothing from
  // the socket.
  bool admits(int socket) const;

  // The admission of the connected socket's peer: the process that connected (its pidfd from
  // the kernel's record of the connection, where the kernel keeps one) meets the app's
  // requirement now, and is still that process once the check is done. None otherwise. Reads
  // nothing from the socket. Whatever that process wrote before the check saw it run the app is
  // already waiting on the socket when this returns: the caller refuses a connection with bytes
  // waiting (the process may have written them before it ran the app).
  std::optional<Admission> admit(int socket) const;

  const std::string& appExecutable() const { return appExecutable_; }
  // Whether the requirement text read.
  bool requirementReads() const { return requirementReads_; }

 private:
  // The app's file as the last full walk found it, for refusing other programs quickly.
  struct LastApp {
    std::mutex lock;
    bool found = false;
    std::chrono::steady_clock::time_point at;
    dev_t device = 0;
    ino_t inode = 0;
  };

  bool requirementReads_;
  std::string appExecutable_;
  std::shared_ptr<LastApp> lastApp_ = std::make_shared<LastApp>();
};

}  // namespace kova
