#include "helper/door.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <asio/dispatch.hpp>
#include <asio/post.hpp>
#include <asio/read.hpp>
#include <asio/steady_timer.hpp>
#include <asio/write.hpp>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <functional>
#include <limits>
#include <system_error>
#include <tuple>
#include <utility>
#include <vector>

#include "core/shieldhelper/helper_install.h"
#include "helper/log_limit.h"

namespace kova {

const std::string& doorPath() {
  static const std::string path = std::string(doorFolder) + "/" + VariroHelper::label();
  return path;
}

namespace DoorWire {

std::array<char, headerSize> header(Kind kind, std::size_t payloadSize) {
  if (payloadSize >= std::numeric_limits<uint32_t>::max()) throw std::length_error("The payload does not fit a frame.");
  const uint32_t length = static_cast<uint32_t>(payloadSize + 1);
  return {static_cast<char>((length >> 24) & 0xFF), static_cast<char>((length >> 16) & 0xFF),
          static_cast<char>((length >> 8) & 0xFF), static_cast<char>(length & 0xFF), static_cast<char>(kind)};
}

std::string frame(Kind kind, std::string_view payload) {
  const std::array<char, headerSize> head = header(kind, payload.size());
  std::string out;
  out.reserve(headerSize + payload.size());
  out.append(head.data(), head.size());
  out.append(payload);
  return out;
}

}  // namespace DoorWire

namespace {

using Socket = asio::local::stream_protocol::socket;
using DoorWire::Kind;

uint32_t bigEndian(const unsigned char* bytes) {
  return (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) | uint32_t{bytes[3]};
}

// The door's sockets must not reach the tools the helper runs.
void closeOnExec(int fd) {
  int flags = ::fcntl(fd, F_GETFD);
  if (flags >= 0) ::fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
}

// A descriptor closed on every way out, until something else takes it (`fd` set to -1).
struct HeldDescriptor {
  int fd;
  ~HeldDescriptor() {
    if (fd >= 0) ::close(fd);
  }
};

double steadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

class Connection;

// What the door's connections hold of the bounds they share.
enum class Share { connections, input, replies };

// A claim on a share: `amount` of it for the process `pid` of the user `uid`, made by
// `connection` (none for a new connection, not yet made).
struct Claim {
  uint32_t uid = 0;
  int32_t pid = 0;
  const Connection* connection = nullptr;
  std::size_t amount = 0;
};

// What all connections of one door share: the log with its limit per cause, the bytes of input
// and of replies they hold together, and the connections themselves, so that a full door makes
// room by closing a connection of the peer that holds the most. Used on the queue only.
struct DoorShared {
  DoorLimits limits;
  // The check of every connection; none for a socket that never left the process.
  std::optional<PeerCheck> check;
  std::function<void(const std::string&)> log;
  LogLimit logLimit;
  std::size_t heldBytes = 0;
  std::size_t replyBytes = 0;
  std::vector<Connection*> connections;

  void note(std::string_view cause, std::string_view line) {
    if (log && logLimit.allows(cause, steadySeconds())) log(std::string(line));
  }

  std::size_t total(Share share) const {
    switch (share) {
      case Share::connections:
        return connections.size();
      case Share::input:
        return heldBytes;
      case Share::replies:
        return replyBytes;
    }
    return 0;
  }
  std::size_t cap(Share share) const {
    switch (share) {
      case Share::connections:
        return std::max<std::size_t>(1, limits.connections);
      case Share::input:
        return limits.heldBytes;
      case Share::replies:
        return limits.replyBytes;
    }
    return 0;
  }
};

bool makeRoom(DoorShared& shared, Share share, const Claim& claim);

// One connection of the door: reads a request, hands it to the service, writes the reply, and
// starts over. Every handler holds the connection, so it lives while work for it is pending.
//
// Bytes are read as they come, never more than the request in hand still needs, so the memory a
// connection holds is what its peer has sent; an input grows with its bytes, within its peer's
// share of what all the door's connections may hold together. With an admission, the writer of
// every piece read must be the admitted process.
class Connection : public std::enable_shared_from_this<Connection> {
 public:
  Connection(Socket socket, std::shared_ptr<const Service> service, std::shared_ptr<DoorShared> shared, Peer peer,
             std::optional<Admission> admission)
      : socket_(std::move(socket)),
        timer_(socket_.get_executor()),
        service_(std::move(service)),
        shared_(std::move(shared)),
        peer_(peer),
        admission_(std::move(admission)),
        lastActive_(steadySeconds()) {
    // Counted from the first moment, so that connections taken in one go make room for each
    // other.
    shared_->connections.push_back(this);
    registered_ = true;
  }

  ~Connection() { release(); }

  void start() {
    if (admission_) {
      // Every read then names its writer (the listener's sockets have it from their first moment).
      const int on = 1;
      if (::setsockopt(socket_.native_handle(), SOL_SOCKET, SO_PASSCRED, &on, sizeof on) != 0) return close();
    }
    safely([this] { readHeader(); });
  }
  Socket::executor_type executor() { return socket_.get_executor(); }

  uint32_t uid() const { return peer_.uid; }
  int32_t pid() const { return peer_.pid; }
  double lastActive() const { return lastActive_; }
  // Waiting for the first byte of a request: nothing is lost by closing it.
  bool idle() const { return phase_ == Phase::header && got_ == 0; }
  std::size_t holds(Share share) const {
    switch (share) {
      case Share::connections:
        return 1;
      case Share::input:
        return held_;
      case Share::replies:
        return queued_;
    }
    return 0;
  }

  void close() {
    ++generation_;
    timer_.cancel();
    asio::error_code ignored;
    socket_.shutdown(Socket::shutdown_both, ignored);
    socket_.close(ignored);
    release();
  }

 private:
  enum class Phase { header, input, drain, busy };

  // Gives back what the connection held of the door's shares.
  void release() {
    shared_->heldBytes -= std::min(shared_->heldBytes, held_);
    held_ = 0;
    std::string().swap(input_);
    shared_->replyBytes -= std::min(shared_->replyBytes, queued_);
    queued_ = 0;
    if (registered_) {
      std::erase(shared_->connections, this);
      registered_ = false;
    }
  }

  // Cuts the peer off when the limit passes before `disarm` or the next `arm`.
  void arm(std::chrono::milliseconds limit) {
    const uint64_t armed = ++generation_;
    timer_.expires_after(limit);
    timer_.async_wait([self = shared_from_this(), armed](const asio::error_code& error) {
      if (!error && armed == self->generation_) self->close();
    });
  }

  // Runs one step of the connection. Nothing it throws (memory running out) reaches the queue's
  // loop: the connection is closed instead.
  template <class Step>
  void safely(Step&& step) {
    try {
      step();
    } catch (const std::exception&) {
      close();
    }
  }

  void disarm() {
    ++generation_;
    timer_.cancel();
  }

  void malformed() {
    shared_->note("malformed", "The door closed a connection that sent a malformed request.");
    close();
  }

  void readHeader() {
    phase_ = Phase::header;
    got_ = 0;
    arm(shared_->limits.idle);
    waitForBytes();
  }

  void waitForBytes() {
    if (!socket_.is_open()) return;
    socket_.async_wait(asio::socket_base::wait_read, [self = shared_from_this()](const asio::error_code& error) {
      if (error) return self->close();
      self->safely([&] { self->readable(); });
    });
  }

  // How many bytes the request in hand still needs.
  std::size_t wanted() const {
    switch (phase_) {
      case Phase::header:
        return header_.size() - got_;
      case Phase::input:
      case Phase::drain:
        return remaining_;
      case Phase::busy:
        return 0;
    }
    return 0;
  }

  // Reads what has come, piece by piece, and takes each piece the admitted process wrote.
  void readable() {
    while (socket_.is_open() && phase_ != Phase::busy) {
      // Where every connection of the queue's thread reads its pieces, one at a time, before it
      // takes them: a connection holds no buffer of its own.
      thread_local std::array<char, 65536> buffer;
      const std::size_t want = std::min(wanted(), buffer.size());
      char* into = phase_ == Phase::header ? reinterpret_cast<char*>(header_.data()) + got_ : buffer.data();
      iovec vector{into, want};
      alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred))];
      msghdr message{};
      message.msg_iov = &vector;
      message.msg_iovlen = 1;
      if (admission_) {
        message.msg_control = control;
        message.msg_controllen = sizeof control;
      }
      const ssize_t n = ::recvmsg(socket_.native_handle(), &message, MSG_DONTWAIT | MSG_CMSG_CLOEXEC);
      if (n < 0) {
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return waitForBytes();
        return close();
      }
      if (n == 0) return close();
      if (admission_) {
        std::optional<pid_t> writer;
        for (cmsghdr* c = CMSG_FIRSTHDR(&message); c != nullptr; c = CMSG_NXTHDR(&message, c)) {
          if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_CREDENTIALS && c->cmsg_len >= CMSG_LEN(sizeof(ucred))) {
            ucred credentials{};
            std::memcpy(&credentials, CMSG_DATA(c), sizeof credentials);
            writer = credentials.pid;
          }
        }
        // A truncated control message could hide the writer: such a piece is refused too.
        const bool whole = (message.msg_flags & MSG_CTRUNC) == 0;
        if (!whole || !writer || !admission_->wrote(*writer)) {
          shared_->note("refused writer", "The door refused a request written by a program that is not the app.");
          return close();
        }
      }
      lastActive_ = steadySeconds();
      take(into, static_cast<std::size_t>(n));
    }
  }

  // Takes `size` bytes of the request in hand, read at `at`.
  void take(const char* at, std::size_t size) {
    switch (phase_) {
      case Phase::header:
        got_ += size;
        if (got_ == header_.size()) onHeader();
        return;
      case Phase::input:
        if (!makeRoom(*shared_, Share::input, {uid(), pid(), this, size})) return close();
        input_.append(at, size);
        held_ += size;
        shared_->heldBytes += size;
        remaining_ -= size;
        if (remaining_ == 0) onInput();
        return;
      case Phase::drain:
        remaining_ -= size;
        if (remaining_ == 0) answer(Kind::nothing, {});
        return;
      case Phase::busy:
        return;
    }
  }

  void onHeader() {
    const uint32_t length = bigEndian(header_.data());
    if (length == 0) return malformed();
    const std::size_t payload = length - 1;
    arm(shared_->limits.transfer);
    switch (static_cast<Kind>(header_[4])) {
      case Kind::apply:
        remaining_ = payload;
        if (payload <= DoorWire::inputLimit) {
          phase_ = Phase::input;
          if (payload == 0) onInput();
          return;
        }
        // Too much is answered with nothing; what is not too much to skip is read and dropped
        // so that the connection can go on.
        if (payload <= DoorWire::drainLimit) {
          phase_ = Phase::drain;
          return;
        }
        phase_ = Phase::busy;
        return answer(Kind::nothing, {}, true);
      case Kind::status:
        if (payload != 0) return malformed();
        phase_ = Phase::busy;
        disarm();
        return service_->status(dataReply());
      case Kind::remove:
        if (payload != 0) return malformed();
        phase_ = Phase::busy;
        disarm();
        return service_->remove(removalReply());
      default:
        return malformed();
    }
  }

  void onInput() {
    phase_ = Phase::busy;
    disarm();
    std::string input = std::move(input_);
    input_.clear();
    shared_->heldBytes -= std::min(shared_->heldBytes, held_);
    held_ = 0;
    service_->apply(input, dataReply());
  }

  Service::DataReply dataReply() {
    return [self = shared_from_this()](std::optional<std::string> status) {
      asio::dispatch(self->socket_.get_executor(), [self, status = std::move(status)]() mutable {
        self->safely([&] {
          if (status) {
            self->answer(Kind::data, std::move(*status));
          } else {
            self->answer(Kind::nothing, {});
          }
        });
      });
    };
  }

  Service::RemovalReply removalReply() {
    return [self = shared_from_this()](bool removed, std::optional<std::string> reason) {
      asio::dispatch(self->socket_.get_executor(), [self, removed, reason = std::move(reason)]() mutable {
        self->safely([&] {
          if (removed) {
            self->answer(Kind::removed, {});
          } else {
            self->answer(Kind::refused, std::move(reason).value_or(""));
          }
        });
      });
    };
  }

  // Sends the reply of `kind` with `payload`, counted in its peer's share of the replies until
  // the peer has taken it.
  void answer(Kind kind, std::string payload, bool thenClose = false) {
    if (!socket_.is_open()) return;
    phase_ = Phase::busy;
    try {
      outHeader_ = DoorWire::header(kind, payload.size());
    } catch (const std::length_error&) {
      outHeader_ = DoorWire::header(Kind::nothing, 0);
      payload.clear();
    }
    const std::size_t size = outHeader_.size() + payload.size();
    if (!makeRoom(*shared_, Share::replies, {uid(), pid(), this, size})) return close();
    out_ = std::move(payload);
    queued_ = size;
    shared_->replyBytes += size;
    arm(shared_->limits.transfer);
    const std::array<asio::const_buffer, 2> buffers{asio::buffer(outHeader_), asio::buffer(out_)};
    asio::async_write(socket_, buffers,
                      [self = shared_from_this(), thenClose](const asio::error_code& error, std::size_t) {
                        std::string().swap(self->out_);
                        self->shared_->replyBytes -= std::min(self->shared_->replyBytes, self->queued_);
                        self->queued_ = 0;
                        if (error || thenClose) return self->close();
                        self->lastActive_ = steadySeconds();
                        self->safely([&] { self->readHeader(); });
                      });
  }

  Socket socket_;
  asio::steady_timer timer_;
  std::shared_ptr<const Service> service_;
  std::shared_ptr<DoorShared> shared_;
  Peer peer_;
  // The process the listener admitted; none for a socket that never left the process.
  std::optional<Admission> admission_;
  bool registered_ = false;
  double lastActive_;
  uint64_t generation_ = 0;
  Phase phase_ = Phase::header;
  std::size_t got_ = 0;        // bytes of the header read
  std::size_t remaining_ = 0;  // bytes of the payload still to read
  std::array<unsigned char, DoorWire::headerSize> header_{};
  std::string input_;
  std::size_t held_ = 0;  // bytes of `input_` counted in the door's share
  std::array<char, DoorWire::headerSize> outHeader_{};
  std::string out_;
  std::size_t queued_ = 0;  // bytes of the reply in hand counted in the door's share
};

// The key of the largest holding in `holdings`, the claimant's key `claimant` winning a tie.
template <class Key>
Key largest(const std::vector<std::pair<Key, std::size_t>>& holdings, Key claimant) {
  Key found = claimant;
  std::size_t most = 0;
  for (const auto& [key, amount] : holdings) {
    if (key == claimant) most = std::max(most, amount);
  }
  for (const auto& [key, amount] : holdings) {
    if (amount > most) {
      found = key;
      most = amount;
    }
  }
  return found;
}

// Adds `amount` to the holding of `key`.
template <class Key>
void add(std::vector<std::pair<Key, std::size_t>>& holdings, Key key, std::size_t amount) {
  auto at = std::find_if(holdings.begin(), holdings.end(), [&](const auto& entry) { return entry.first == key; });
  if (at == holdings.end()) {
    holdings.emplace_back(key, amount);
  } else {
    at->second += amount;
  }
}

// The connection to close so that `claim` on `share` may fit (see `DoorLimits`): one of the
// process holding the most within the user holding the most, the claim counted as the
// claimant's. None when that is the claimant's process and it has no connection but the one
// the claim is for.
Connection* victimFor(const DoorShared& shared, Share share, const Claim& claim) {
  std::vector<std::pair<uint32_t, std::size_t>> users{{claim.uid, claim.amount}};
  for (const Connection* c : shared.connections) add(users, c->uid(), c->holds(share));
  const uint32_t user = largest(users, claim.uid);

  std::vector<std::pair<int32_t, std::size_t>> processes;
  if (user == claim.uid) processes.emplace_back(claim.pid, claim.amount);
  for (const Connection* c : shared.connections) {
    if (c->uid() == user) add(processes, c->pid(), c->holds(share));
  }
  const int32_t process = largest(processes, user == claim.uid ? claim.pid : processes.front().first);

  Connection* found = nullptr;
  auto better = [&](const Connection* c) {
    if (found == nullptr) return true;
    if (share == Share::connections) {
      if (c->idle() != found->idle()) return c->idle();
      return c->lastActive() < found->lastActive();
    }
    const std::size_t held = c->holds(share) + (c == claim.connection ? claim.amount : 0);
    const std::size_t foundHeld = found->holds(share) + (found == claim.connection ? claim.amount : 0);
    if (held != foundHeld) return held > foundHeld;
    return c->lastActive() < found->lastActive();
  };
  for (Connection* c : shared.connections) {
    if (c->uid() == user && c->pid() == process && better(c)) found = c;
  }
  return found;
}

// Closes connections until `claim` on `share` fits the door's bound (see `DoorLimits`). False
// when it cannot, or when the claimant's own connection was the one to close (it is closed).
bool makeRoom(DoorShared& shared, Share share, const Claim& claim) {
  bool closed = false;
  bool fits = true;
  while (shared.total(share) + claim.amount > shared.cap(share)) {
    Connection* victim = victimFor(shared, share, claim);
    if (victim == nullptr) {
      fits = false;
      break;
    }
    victim->close();
    closed = true;
    if (victim == claim.connection) {
      fits = false;
      break;
    }
  }
  if (closed) shared.note("limit", "The door closed a connection to stay within its limits.");
  return fits;
}

// Makes room for a new connection of `peer`: the process's own longest idle connection goes
// when it holds as many as one process may, then the door's share decides (`makeRoom`). False
// when the new connection is the one not taken.
bool makeRoomForConnection(DoorShared& shared, const Peer& peer) {
  auto own = [&] {
    Connection* found = nullptr;
    std::size_t count = 0;
    for (Connection* c : shared.connections) {
      if (c->pid() != peer.pid || c->uid() != peer.uid) continue;
      ++count;
      if (found == nullptr || (c->idle() != found->idle() ? c->idle() : c->lastActive() < found->lastActive())) {
        found = c;
      }
    }
    return std::pair{found, count};
  };
  bool closed = false;
  for (auto [oldest, count] = own(); oldest != nullptr && count >= std::max<std::size_t>(1, shared.limits.connectionsPerPeer);
       std::tie(oldest, count) = own()) {
    oldest->close();
    closed = true;
  }
  if (closed) shared.note("limit", "The door closed a connection to stay within its limits.");
  return makeRoom(shared, Share::connections, {peer.uid, peer.pid, nullptr, 1});
}

// Serves `socket` for `peer`. With an admission, the peer gets its "ready" once the connection
// has its place.
void serve(Socket socket, std::shared_ptr<const Service> service, const std::shared_ptr<DoorShared>& shared,
           Peer peer, std::optional<Admission> admission) {
  if (socket.is_open()) closeOnExec(socket.native_handle());
  if (!makeRoomForConnection(*shared, peer)) return;
  if (admission) {
    static const std::string ready = DoorWire::frame(Kind::ready);
    if (::send(socket.native_handle(), ready.data(), ready.size(), MSG_DONTWAIT | MSG_NOSIGNAL) !=
        static_cast<ssize_t>(ready.size())) {
      return;
    }
  }
  auto connection =
      std::make_shared<Connection>(std::move(socket), std::move(service), shared, peer, std::move(admission));
  asio::post(connection->executor(), [connection] { connection->start(); });
}

}  // namespace

void serveDoor(asio::local::stream_protocol::socket socket, std::shared_ptr<const Service> service, DoorLimits limits) {
  auto shared = std::make_shared<DoorShared>();
  shared->limits = limits;
  serve(std::move(socket), std::move(service), shared, Peer{0, ::geteuid()}, std::nullopt);
}

// The listener's state, held by its pending accept as well, so a late handler finds it.
struct DoorListener::State : std::enable_shared_from_this<DoorListener::State> {
  State(asio::io_context& queue, std::shared_ptr<const Service> service, Options options)
      : acceptor(queue),
        pause(queue),
        service(std::move(service)),
        shared(std::make_shared<DoorShared>()),
        path(std::move(options.path)) {
    shared->limits = options.limits;
    shared->log = std::move(options.log);
    shared->check.emplace(VariroHelper::appRequirement(), options.appExecutable);
    // Below the process's descriptor limit, so that the door's own connections never keep the
    // app's new one out (or the keeper from its files and tools).
    rlimit descriptors{};
    if (::getrlimit(RLIMIT_NOFILE, &descriptors) == 0 && descriptors.rlim_cur != RLIM_INFINITY) {
      const std::size_t room = static_cast<std::size_t>(descriptors.rlim_cur / 4);
      shared->limits.connections = std::max<std::size_t>(1, std::min(shared->limits.connections, room));
    }
  }

  // Waits for the next connection. Connections are taken with accept4 rather than the
  // acceptor's own accept, so that each is close-on-exec from its first moment: a tool started
  // meanwhile from another thread cannot inherit one.
  void accept() {
    acceptor.async_wait(asio::socket_base::wait_read, [self = shared_from_this()](const asio::error_code& error) {
      if (self->closed) return;
      if (error) return self->later();
      try {
        self->take();
      } catch (const std::exception&) {
        // Out of descriptors or memory: no one is served now; the listener tries again a
        // little later.
        return self->later();
      }
      self->accept();
    });
  }

  // Takes the next connection waiting at the socket and serves it when the peer check admits
  // it. One connection per turn of the queue: a flood of them then costs each request of the
  // app at most one refusal's wait, not a batch's.
  void take() {
    // Connections that went away before they were taken do not count as the turn's one.
    for (int tries = 0; tries < 8 && !closed; ++tries) {
      const int fd = ::accept4(acceptor.native_handle(), nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) {
        if (errno == EINTR || errno == ECONNABORTED || errno == EPROTO) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return;
        // Out of descriptors or memory: the connection stays queued.
        const int error = errno;
        shared->note("accept", "The door could not take a connection: " +
                                   std::error_code(error, std::generic_category()).message() + ".");
        throw std::system_error(error, std::generic_category(), "accept");
      }
      HeldDescriptor held{fd};
      // Not a byte is read from or sent to a peer that is not admitted.
      std::optional<Admission> admission = shared->check->admit(fd);
      if (!admission) {
        shared->note("refused peer", "The door refused a connection of a program that is not the app.");
        return;
      }
      // Bytes waiting now were written before the check saw the app run: perhaps by the program
      // the process ran before it ran the app.
      int waiting = 0;
      if (::ioctl(fd, FIONREAD, &waiting) != 0 || waiting != 0) {
        shared->note("spoke early", "The door refused a connection that wrote before it was admitted.");
        return;
      }
      Socket socket(acceptor.get_executor());
      asio::error_code assigned;
      socket.assign(asio::local::stream_protocol(), fd, assigned);
      if (assigned) return;
      held.fd = -1;  // the socket holds it now
      const Peer peer = admission->peer();
      serve(std::move(socket), service, shared, peer, std::move(admission));
      return;
    }
  }

  void later() {
    pause.expires_after(std::chrono::milliseconds(100));
    pause.async_wait([self = shared_from_this()](const asio::error_code& waited) {
      if (!waited && !self->closed) self->accept();
    });
  }

  asio::local::stream_protocol::acceptor acceptor;
  asio::steady_timer pause;
  std::shared_ptr<const Service> service;
  std::shared_ptr<DoorShared> shared;
  std::string path;
  dev_t device = 0;
  ino_t inode = 0;
  bool closed = false;
};

DoorListener::DoorListener(asio::io_context& queue, std::shared_ptr<const Service> service, Options options)
    : state_(std::make_shared<State>(queue, std::move(service), std::move(options))) {
  const std::string& path = state_->path;
  if (path.empty() || path.size() >= sizeof(sockaddr_un{}.sun_path)) {
    throw std::system_error(std::make_error_code(std::errc::filename_too_long), path);
  }
  struct stat status {};
  if (::lstat(path.c_str(), &status) == 0) {
    // A socket left by an earlier run goes; anything else is not the door's to remove.
    if (!S_ISSOCK(status.st_mode)) throw std::system_error(std::make_error_code(std::errc::file_exists), path);
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) throw std::system_error(errno, std::generic_category(), path);
  }
  asio::local::stream_protocol::acceptor& acceptor = state_->acceptor;
  // Close-on-exec from its first moment, like every descriptor of the door.
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) throw std::system_error(errno, std::generic_category(), path);
  asio::error_code assigned;
  acceptor.assign(asio::local::stream_protocol(), fd, assigned);
  if (assigned) {
    ::close(fd);
    throw std::system_error(assigned, path);
  }
  // accept4 must never wait: a connection gone before it is taken leaves nothing to take.
  acceptor.non_blocking(true);
  // Each connection takes this from the listener the moment it is accepted: every byte a peer
  // writes names its writer.
  const int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_PASSCRED, &on, sizeof on);
  acceptor.bind(asio::local::stream_protocol::endpoint(path));
  // Every user may connect; the peer check decides who is heard.
  if (::chmod(path.c_str(), 0666) != 0 || ::lstat(path.c_str(), &status) != 0) {
    const int error = errno;
    asio::error_code ignored;
    acceptor.close(ignored);
    ::unlink(path.c_str());
    throw std::system_error(error, std::generic_category(), path);
  }
  state_->device = status.st_dev;
  state_->inode = status.st_ino;
  acceptor.listen();
  state_->accept();
}

DoorListener::DoorListener(asio::io_context& queue, std::shared_ptr<const Service> service)
    : DoorListener(queue, std::move(service), Options{}) {}

DoorListener::~DoorListener() { close(); }

void DoorListener::close() {
  if (state_->closed) return;
  state_->closed = true;
  asio::error_code ignored;
  state_->acceptor.close(ignored);
  state_->pause.cancel();
  struct stat status {};
  if (::lstat(state_->path.c_str(), &status) == 0 && status.st_dev == state_->device &&
      status.st_ino == state_->inode) {
    ::unlink(state_->path.c_str());
  }
}

const std::string& DoorListener::path() const { return state_->path; }

// The client.

namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds left until `deadline` for poll; -1 for no deadline.
int pollWait(std::optional<Clock::time_point> deadline) {
  if (!deadline) return -1;
  auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now()).count();
  if (left <= 0) return 0;
  return static_cast<int>(std::min<long long>(left, std::numeric_limits<int>::max()));
}

// Waits until the socket is ready for `events`; false when the deadline passed.
bool waitFor(int fd, short events, std::optional<Clock::time_point> deadline) {
  while (true) {
    pollfd entry{fd, events, 0};
    int ready = ::poll(&entry, 1, pollWait(deadline));
    if (ready > 0) return true;
    if (ready == 0) return false;
    if (errno != EINTR) return true;  // the read or write that follows reports the error
  }
}

std::string errorText(int error) { return std::error_code(error, std::generic_category()).message(); }

}  // namespace

DoorClient DoorClient::connect(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof address.sun_path) {
    throw Failure("The door's path " + path + " is not one a socket can have.");
  }
  std::memcpy(address.sun_path, path.data(), path.size());
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw Failure("No socket could be made: " + errorText(errno) + ".");
  DoorClient client(fd);
  client.admitted_ = false;
  int result;
  do {
    result = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  } while (result != 0 && errno == EINTR);
  if (result != 0) throw Failure("The door at " + path + " could not be reached: " + errorText(errno) + ".");
  return client;
}

DoorClient DoorClient::inProcess(asio::io_context& queue, std::shared_ptr<const Service> service, DoorLimits limits) {
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
    throw Failure("No socket pair could be made: " + errorText(errno) + ".");
  }
  DoorClient client(ends[1]);
  Socket served(queue);
  asio::error_code error;
  served.assign(asio::local::stream_protocol(), ends[0], error);
  if (error) {
    ::close(ends[0]);
    throw Failure("The door could not take its end of the socket pair: " + error.message() + ".");
  }
  serveDoor(std::move(served), std::move(service), limits);
  return client;
}

DoorClient::DoorClient(int fd) : fd_(fd) {}

DoorClient::~DoorClient() {
  if (fd_ >= 0) ::close(fd_);
}

DoorClient::DoorClient(DoorClient&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), admitted_(other.admitted_), timeout_(other.timeout_) {}

DoorClient& DoorClient::operator=(DoorClient&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    admitted_ = other.admitted_;
    timeout_ = other.timeout_;
  }
  return *this;
}

std::optional<std::pair<DoorWire::Kind, std::string>> DoorClient::readFrame(std::optional<Clock::time_point> deadline) {
  // Reads exactly `size` bytes; false when the door closed the connection before the first.
  auto read = [&](char* into, std::size_t size) {
    std::size_t got = 0;
    while (got < size) {
      if (!waitFor(fd_, POLLIN, deadline)) throw Failure("The door did not answer in time.");
      ssize_t n = ::recv(fd_, into + got, size - got, MSG_DONTWAIT);
      if (n > 0) {
        got += static_cast<std::size_t>(n);
      } else if (n == 0 || (n < 0 && errno == ECONNRESET)) {
        if (got == 0) return false;
        throw Failure("The door's answer broke off.");
      } else if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) {
        throw Failure("The answer could not be read: " + errorText(errno) + ".");
      }
    }
    return true;
  };

  std::array<char, DoorWire::headerSize> header{};
  if (!read(header.data(), header.size())) return std::nullopt;
  const uint32_t length = bigEndian(reinterpret_cast<const unsigned char*>(header.data()));
  if (length == 0) throw Failure("The door's answer is not framed as an answer.");
  if (length - 1 > DoorWire::replyLimit) throw Failure("The door's answer is too long.");
  std::string payload(length - 1, '\0');
  if (!payload.empty() && !read(payload.data(), payload.size())) throw Failure("The door's answer broke off.");
  return std::pair{static_cast<Kind>(static_cast<unsigned char>(header[4])), std::move(payload)};
}

void DoorClient::waitUntilAdmitted() {
  if (admitted_) return;
  if (fd_ < 0) throw Failure("The connection to the door is closed.");
  std::optional<Clock::time_point> deadline;
  if (timeout_) deadline = Clock::now() + *timeout_;
  auto frame = readFrame(deadline);
  if (!frame) throw Failure("The door closed the connection without admitting it.");
  if (frame->first != Kind::ready || !frame->second.empty()) throw Failure("The door spoke before it admitted the connection.");
  admitted_ = true;
}

std::pair<DoorWire::Kind, std::string> DoorClient::exchange(const std::string& request) {
  waitUntilAdmitted();
  if (fd_ < 0) throw Failure("The connection to the door is closed.");
  std::optional<Clock::time_point> deadline;
  if (timeout_) deadline = Clock::now() + *timeout_;

  // A door that answers before it has read everything (too much input) and closes may stop the
  // sending half way; its answer is read all the same.
  std::size_t sent = 0;
  while (sent < request.size()) {
    if (!waitFor(fd_, POLLOUT, deadline)) throw Failure("The door did not take the request in time.");
    ssize_t n = ::send(fd_, request.data() + sent, request.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
    } else if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
      continue;
    } else if (n < 0 && (errno == EPIPE || errno == ECONNRESET)) {
      break;
    } else {
      throw Failure("The request could not be sent: " + errorText(errno) + ".");
    }
  }

  auto reply = readFrame(deadline);
  if (!reply) throw Failure("The door closed the connection without an answer.");
  return std::move(*reply);
}

std::optional<std::string> DoorClient::apply(std::string_view input) {
  auto [kind, payload] = exchange(DoorWire::frame(Kind::apply, input));
  if (kind == Kind::nothing && payload.empty()) return std::nullopt;
  if (kind == Kind::data) return payload;
  throw Failure("The door answered an input with something else.");
}

std::optional<std::string> DoorClient::status() {
  auto [kind, payload] = exchange(DoorWire::frame(Kind::status));
  if (kind == Kind::nothing && payload.empty()) return std::nullopt;
  if (kind == Kind::data) return payload;
  throw Failure("The door answered a status request with something else.");
}

DoorClient::Removal DoorClient::remove() {
  auto [kind, payload] = exchange(DoorWire::frame(Kind::remove));
  if (kind == Kind::removed && payload.empty()) return {true, std::nullopt};
  if (kind == Kind::refused) return {false, payload.empty() ? std::nullopt : std::optional<std::string>(payload)};
  throw Failure("The door answered a removal request with something else.");
}

}  // namespace kova
