// The helper's door: the Unix stream socket through which the app sends its requests.
//
// The daemon listens on a socket named for the helper label in /run (`doorPath`), which only
// root can write to; the socket itself is open to every local user, and the peer check admits
// only the app (peer_check.h) before anything it sent is read. The "check" command instead opens
// an unnamed socket pair inside its own process (`DoorClient::inProcess`): no outside peer can
// reach it, so it is served without a peer check.
//
// Framing. Every request and every reply is one frame: a 4-byte big-endian length, then that
// many bytes, of which the first is the frame's kind and the rest its payload.
//
//   requests   apply    0x01  payload: the JSON of one shield input
//              status   0x02  no payload
//              remove   0x03  no payload
//   replies    nothing  0x80  no payload (nil)
//              data     0x81  payload: the status JSON
//              removed  0x82  no payload
//              refused  0x83  payload: the sentence that refused the removal (empty for none)
//              ready    0x84  no payload: the connection was admitted, the client may speak
//
// The exchange. The listener checks the process that connected before it reads or sends a byte
// (peer_check.h). A peer it admits gets one "ready" frame, `00 00 00 01 84`; a client writes
// nothing before it, since bytes that were already waiting when the check ended may have been
// written before the process ran the app: such a connection is closed unanswered. From then on
// the door answers each request with one reply, in order, one request at a time per connection,
// and takes only bytes written by the admitted process while it still runs; a piece written by
// any other process closes the connection. A refused peer is closed without a byte. The
// in-process door (`serveDoor`, `DoorClient::inProcess`) admits its one peer without a check and
// sends no "ready".
//
// The door never takes a peer's word for how much to allocate: an apply whose input is longer
// than 1,048,576 bytes is answered with nothing; its bytes are read and dropped, so the
// connection goes on (up to `DoorWire::drainLimit`; a frame that claims more is answered with
// nothing and the connection is closed). Bytes are read as they come, never ahead of them: a
// frame's claimed length reserves nothing, and what all connections hold is bounded and shared
// out among the users and processes that hold it (`DoorLimits`). A frame of no known kind, a
// length of 0 or a status or remove with a payload is not answered: the connection is closed,
// since what follows cannot be trusted. A peer that keeps the door waiting (`DoorLimits`) is cut
// off; one peer never holds up others or the keeper, since all reading and writing runs
// asynchronously on the keeper's queue.
//
// Refused peers and writers, malformed frames, connections closed to keep within the limits and
// failures to take a connection are logged, at most once a minute each.
//
// Threads: the listener and every connection run on the keeper's queue (an `asio::io_context`),
// so the keeper's state stays single-threaded. Make and close a listener on the queue's thread,
// or before the queue runs. The client is blocking and meant for another thread than the
// queue's (the check command's main thread, tests).
#pragma once

#ifndef ASIO_STANDALONE
#define ASIO_STANDALONE
#endif

#include <asio/io_context.hpp>
#include <asio/local/stream_protocol.hpp>

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "helper/peer_check.h"
#include "helper/service.h"

namespace kova {

// The folder of the daemon's door, writable by root only.
inline constexpr std::string_view doorFolder = "/run";
// The daemon's door: the door folder, "/" and the helper label.
const std::string& doorPath();

namespace DoorWire {

enum class Kind : uint8_t {
  apply = 0x01,
  status = 0x02,
  remove = 0x03,
  nothing = 0x80,
  data = 0x81,
  removed = 0x82,
  refused = 0x83,
  ready = 0x84,
};

// Bytes before a frame's payload: the length and the kind.
inline constexpr std::size_t headerSize = 5;
// The most bytes of an input the door decodes.
inline constexpr std::size_t inputLimit = Service::inputLimit;
// The most bytes of an oversized input the door reads and drops to keep the connection going.
inline constexpr std::size_t drainLimit = 64 * std::size_t{1048576};
// The longest reply payload a client takes.
inline constexpr std::size_t replyLimit = 16 * std::size_t{1048576};

// The header of a frame of `kind` with a payload of `payloadSize` bytes; std::length_error when
// such a payload does not fit a frame.
std::array<char, headerSize> header(Kind kind, std::size_t payloadSize);
// The frame of `kind` with `payload`; std::length_error when the payload does not fit a frame.
std::string frame(Kind kind, std::string_view payload = {});

}  // namespace DoorWire

// How long the door waits for a peer, and how much all its peers may hold of it at once.
//
// Shares. Three things are bounded for all connections together: the connections, the bytes of
// unfinished input (requests begun and not yet complete) and the bytes of replies not yet taken
// by their peers. Each is shared out among the users that hold it (the user of the process that
// connected), and each user's part among its processes: when a claim (a new connection, a piece
// of input, a reply) would pass a bound, the user holding the most of it, the claim counted as
// the claimant's, loses, and within that user the process holding the most: one of its
// connections is closed (for connections its longest idle, else its longest quiet one; for bytes
// the one holding the most), until the claim fits. A tie goes against the claimant, so no one
// takes from a peer that holds no more than it does, and a newcomer is never the one closed
// while another peer holds more. A claim that still does not fit (its own process held the most
// and has nothing else to give) closes the claimant's connection.
struct DoorLimits {
  // For the first bytes of the next request, once the last reply has been sent.
  std::chrono::milliseconds idle{30000};
  // For the rest of a request once it has begun, and for the peer to take a reply.
  std::chrono::milliseconds transfer{10000};
  // Connections held at once, by all peers and by one process (the one that connected); a
  // process at its cap makes room for its new connection by closing its own longest idle one. A
  // listener keeps the first cap below a quarter of the process's descriptor limit as well.
  std::size_t connections = 128;
  std::size_t connectionsPerPeer = 16;
  // Bytes of unfinished input all connections hold together.
  std::size_t heldBytes = 32 * std::size_t{1048576};
  // Bytes of replies all connections hold together until their peers have taken them.
  std::size_t replyBytes = 32 * std::size_t{1048576};
};

// Serves requests on one end of a connected Unix stream socket until the peer closes it, sends
// something malformed or keeps the door waiting too long. No peer check: only for sockets whose
// other end never left the process. Returns at once; the connection runs on the socket's
// io_context, which must be the keeper's queue of `service`.
void serveDoor(asio::local::stream_protocol::socket socket, std::shared_ptr<const Service> service,
               DoorLimits limits = {});

// The daemon's door: a listening socket at a path, admitting only the app.
class DoorListener {
 public:
  struct Options {
    std::string path = doorPath();
    // The app's installed executable, the one program admitted (peer_check.h).
    std::string appExecutable = std::string(defaultAppExecutable);
    DoorLimits limits;
    // Where the door's log lines go (the daemon's machine log); none drops them.
    std::function<void(const std::string&)> log;
  };

  // Listens at `options.path` on the keeper's queue `queue` and serves every admitted
  // connection with `service`; a peer that is not admitted is closed without a byte read or
  // sent. A socket left at the path by an earlier run is replaced; anything else there is left
  // alone and the listener is not made. The socket may be connected to by every user (mode
  // 0666). Throws std::system_error when the socket cannot be made (std::errc::file_exists for
  // something other than a socket at the path, std::errc::filename_too_long for a path a
  // socket cannot have).
  DoorListener(asio::io_context& queue, std::shared_ptr<const Service> service, Options options);
  // The daemon's door: at `doorPath`, admitting the app at `defaultAppExecutable`.
  DoorListener(asio::io_context& queue, std::shared_ptr<const Service> service);
  // Closes the listener.
  ~DoorListener();

  DoorListener(const DoorListener&) = delete;
  DoorListener& operator=(const DoorListener&) = delete;

  // Stops taking connections and removes the socket from its path (when it is still this
  // listener's). Connections already made go on. Closing twice does nothing.
  void close();

  const std::string& path() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

// A blocking client of the door, one request at a time.
class DoorClient {
 public:
  // The connection failed, was closed without an answer, or answered with something that is
  // not an answer to the request. `what()` is a sentence.
  class Failure : public std::runtime_error {
   public:
    using std::runtime_error::runtime_error;
  };

  struct Removal {
    bool removed = false;
    std::optional<std::string> reason;  // the refusal's sentence; none when removed
    friend bool operator==(const Removal&, const Removal&) = default;
  };

  // Connects to the door at `path`; Failure when it cannot. The first request waits for the
  // door's "ready" first (`waitUntilAdmitted`).
  static DoorClient connect(const std::string& path);

  // An unnamed socket pair inside this process: one end is served with `service` on `queue`
  // (the keeper's queue) without a peer check, the other is the client's. Run `queue` on
  // another thread than the one that sends the requests. Failure when no pair can be made.
  static DoorClient inProcess(asio::io_context& queue, std::shared_ptr<const Service> service,
                              DoorLimits limits = {});

  // Takes over the connected socket `fd`, one that needs no "ready" (the in-process door's),
  // and closes it when done.
  explicit DoorClient(int fd);
  ~DoorClient();
  DoorClient(DoorClient&& other) noexcept;
  DoorClient& operator=(DoorClient&& other) noexcept;
  DoorClient(const DoorClient&) = delete;
  DoorClient& operator=(const DoorClient&) = delete;

  // How long each request may wait for its reply; none (the start) waits as long as it takes.
  void setTimeout(std::optional<std::chrono::milliseconds> timeout) { timeout_ = timeout; }

  // Waits for the door's "ready", once per connection; then returns at once. Failure when the
  // door closes the connection first (it did not admit this process), sends something else, or
  // the timeout passes.
  void waitUntilAdmitted();

  // The status JSON the door answered, or none for nil. Failure when no answer came.
  std::optional<std::string> apply(std::string_view input);
  std::optional<std::string> status();
  Removal remove();

  int fd() const { return fd_; }

 private:
  // Sends `request` and reads one reply frame; returns its kind and payload.
  std::pair<DoorWire::Kind, std::string> exchange(const std::string& request);
  // Reads one frame before `deadline`; none when the door closed the connection before its
  // first byte.
  std::optional<std::pair<DoorWire::Kind, std::string>> readFrame(
      std::optional<std::chrono::steady_clock::time_point> deadline);

  int fd_ = -1;
  bool admitted_ = true;
  std::optional<std::chrono::milliseconds> timeout_;
};

}  // namespace kova
