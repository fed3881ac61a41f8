// What the sync link needs of the sync server: fetch the server's copy of the document when it
// is newer than a version the device knows, waiting a few seconds for a change (a long poll),
// and store a copy on top of a base version. `SyncServer` (sync_server.h) is the HTTP one;
// tests of the link put their own in its place.
#pragma once

#ifndef ASIO_STANDALONE
#define ASIO_STANDALONE
#endif

#include <asio/awaitable.hpp>

#include <cstdint>
#include <string>
#include <utility>
#include <variant>

namespace kova {

// What a fetch found on the server. A default-made one is `Document` version 0, empty body (the
// variant value-initialises its first case); the nested cases carry no member initialisers, which
// would keep them from being default-made inside the unfinished outer type.
struct SyncFetched {
  // The server holds a newer document: its version and its JSON text.
  struct Document {
    int64_t version;
    std::string body;
    friend bool operator==(const Document&, const Document&) = default;
  };
  // The server's document is still the one at the version asked about.
  struct Unchanged {
    friend bool operator==(const Unchanged&, const Unchanged&) = default;
  };
  // The server holds no document at all.
  struct Empty {
    friend bool operator==(const Empty&, const Empty&) = default;
  };

  std::variant<Document, Unchanged, Empty> value;

  static SyncFetched document(int64_t version, std::string body) { return {Document{version, std::move(body)}}; }
  static SyncFetched unchanged() { return {Unchanged{}}; }
  static SyncFetched empty() { return {Empty{}}; }

  friend bool operator==(const SyncFetched&, const SyncFetched&) = default;
};

// What a store came to.
struct SyncStored {
  // The server took the body; its new version.
  struct Stored {
    int64_t version;
    friend bool operator==(const Stored&, const Stored&) = default;
  };
  // The server's document changed since the base: its version and its JSON text.
  struct Conflict {
    int64_t version;
    std::string body;
    friend bool operator==(const Conflict&, const Conflict&) = default;
  };

  std::variant<Stored, Conflict> value;

  static SyncStored stored(int64_t version) { return {Stored{version}}; }
  static SyncStored conflict(int64_t version, std::string body) { return {Conflict{version, std::move(body)}}; }

  friend bool operator==(const SyncStored&, const SyncStored&) = default;
};

// The two operations fail with a `SyncRefusal` (syncing must stop), a `Sync::Failure` (one
// sentence for the user), or the transport's own error: a `TransportError` or the cancellation
// error (core/net/errors.h), passed through unchanged. Keep the transport alive until an
// operation's awaitable has completed, unless the implementation says otherwise.
class SyncTransport {
 public:
  virtual ~SyncTransport() = default;
  // The server's document if it is newer than `since`, waiting up to `wait` seconds for one.
  virtual asio::awaitable<SyncFetched> fetch(int64_t since, int64_t wait) const = 0;
  // Stores `body` (the document as JSON) as made on the server's version `base`.
  virtual asio::awaitable<SyncStored> store(std::string body, int64_t base) const = 0;
};

}  // namespace kova
