// The sync link: keeps this device's document in step with the sync server.
//
// The app makes a link over a transport (`SyncTransport`, normally a `SyncServer`) with the place
// of its state file and the account, gives it three handlers (read the app's current document,
// hand it a merged document, ask it to save), then starts the loop and nudges the link whenever
// the document changes. The loop repeats runs: each run fetches the server's copy (a long poll
// of 10 seconds while nothing local is waiting), merges it three ways with the agreed base and
// the local copy, hands a changed result to the app, and stores the local document on the
// version it was made on, merging again on a conflict. After a failure the loop waits 4, 8, 16,
// 32, then 60 seconds; after a run that found nothing to share 5 seconds, after an interrupted
// one 0.35 seconds; after a completed one it runs again at once.
//
// Threads: a link and everything it calls (handlers included) run on one executor, the app's
// main one, driven by one thread, so its fields need no lock. Call every member from that
// thread. It has two coroutines of its own at most, the loop and the fetch in flight (the
// question), each with a cancellation signal of its own: `stop` cuts both, `nudge` only the
// question, and a run passes its own cancellation on to its question. The loop holds the link
// weakly: a released link's loop ends at its next turn. Keep the executor's context alive as
// long as the link's coroutines may run.
//
// The bearer token stays inside the transport: the link never sees it, and it is never in the
// state file, a log line or an error text of the link.
#pragma once

#ifndef ASIO_STANDALONE
#define ASIO_STANDALONE
#endif

#include <asio/any_io_executor.hpp>
#include <asio/awaitable.hpp>
#include <asio/cancellation_signal.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/date.h"
#include "core/model/app_data.h"
#include "core/sync/failure.h"
#include "core/sync/sleeper.h"
#include "core/sync/sync_refusal.h"
#include "core/sync/sync_state.h"
#include "core/sync/sync_transport.h"

namespace kova {

class SyncLink : public std::enable_shared_from_this<SyncLink> {
 public:
  // What one call of `sync` came to.
  struct Outcome {
    enum class Kind {
      failed,          // the run failed; `message` is the sentence for the user
      upToDate,        // nothing came in that changed the local document, nothing had to go out
      pulled,          // the server's changes were merged in, nothing more had to go out
      pushed,          // the local document was stored; nothing came in that changed it
      merged,          // changes came in and were merged, and the local document was stored
      nothingToShare,  // the document that would go out is not set up yet, so nothing went
      interrupted,     // cut short, could not start, or a local change came in during it
    };
    Kind kind = Kind::upToDate;
    std::string message;  // only for `failed`

    static Outcome failed(std::string message) { return {Kind::failed, std::move(message)}; }
    static Outcome upToDate() { return {Kind::upToDate, {}}; }
    static Outcome pulled() { return {Kind::pulled, {}}; }
    static Outcome pushed() { return {Kind::pushed, {}}; }
    static Outcome merged() { return {Kind::merged, {}}; }
    static Outcome nothingToShare() { return {Kind::nothingToShare, {}}; }
    static Outcome interrupted() { return {Kind::interrupted, {}}; }

    // The case's name ("upToDate"), with the message after ": " for `failed`.
    std::string text() const;
    friend bool operator==(const Outcome&, const Outcome&) = default;
  };

  using Clock = std::function<Date()>;
  using Local = std::function<AppData()>;
  using Adopt = std::function<void(const AppData&)>;
  using Save = std::function<void()>;

  // The sentences of the link and its run.
  static constexpr std::string_view handlersMissingMessage =
      "Sync was started before it was told where the data is.";
  static constexpr std::string_view unreadableServerMessage =
      "The data on the server cannot be read by this version of Kova.";
  static constexpr std::string_view newerServerMessage =
      "The data comes from a newer version of Kova. Update Kova on this device.";
  static constexpr std::string_view keepsChangingMessage =
      "The other device keeps changing the data. Trying again shortly.";
  // Answers to stores that end a run.
  static constexpr int mostStoreAnswers = 6;

  // Makes a link. With a state file, the state is read from it and taken when its account equals
  // `account` (both absent count as equal); a missing, unreadable or undecodable file, or a
  // state of another account, gives a fresh state, and the file is left as it is until the next
  // save. Without one, the state lives in memory only. `clock` gives `lastSyncedAt`; `sleeper`
  // spaces the loop's runs and the flush's checks (a `SteadySleeper` when none).
  static std::shared_ptr<SyncLink> make(asio::any_io_executor executor, std::shared_ptr<const SyncTransport> transport,
                                        std::optional<std::string> stateFile, std::optional<std::string> account,
                                        Clock clock = Date::now, std::shared_ptr<Sleeper> sleeper = nullptr);

  // Stores the three handlers, replacing earlier ones. A run needs all three.
  void setHandlers(Local local, Adopt adopt, Save save);

  // Called after every run that completes or fails; not after an interruption, nor when `sync`
  // returns without running.
  std::function<void()> onStatus;
  // Called when the server refuses this device, after the loop has been stopped.
  std::function<void(const SyncRefusal&)> onRefusal;

  const SyncState& state() const noexcept { return state_; }
  const std::optional<std::string>& stateFile() const noexcept { return stateFile_; }
  const std::optional<std::string>& account() const noexcept { return account_; }
  // The end of the last run that completed.
  const std::optional<Date>& lastSyncedAt() const noexcept { return lastSyncedAt_; }
  // The sentence of the last failed run; cleared when a run completes, kept when one is cut short.
  const std::optional<std::string>& lastError() const noexcept { return lastError_; }
  // Failed runs in a row, from the loop and from `flush` alike.
  int failures() const noexcept { return failures_; }
  bool isLooping() const noexcept { return loop_ != nullptr; }
  bool isBusy() const noexcept { return busy_; }
  // Whether a fetch is in flight.
  bool isAsking() const noexcept { return question_ != nullptr; }

  // Starts the loop unless it runs.
  void start();
  // Ends the loop and cuts the fetch in flight. `flush` and `sync` still work afterwards, and
  // `start` starts a new loop.
  void stop();
  // Tells the link that the local document changed: a fetch in flight is cut, so a run waiting
  // in a long poll ends as `interrupted` and the loop comes back 0.35 seconds later; a run that
  // has begun to store ends as `interrupted` too. A wait between runs is not shortened.
  void nudge();
  // One run without a long poll, once the current one has ended: the fetch in flight is cut,
  // then the link waits for the running run at most 40 times 50 ms. If one still runs, the
  // outcome is `interrupted`.
  asio::awaitable<Outcome> flush();
  // One guarded run with its bookkeeping, the fetch waiting up to `wait` seconds (at most 10
  // reach the server). Without all three handlers: `failed` with `handlersMissingMessage` and
  // nothing else changes. While a run is in progress: `interrupted`. A completed run sets
  // `lastSyncedAt`, clears `lastError` and `failures`, calls `onStatus`, and gives `interrupted`
  // when a nudge came in after its last store began. A cancelled run gives `interrupted` and
  // changes nothing more. A failed one sets `lastError`, counts in `failures`, calls `onStatus`,
  // and, for a `SyncRefusal`, stops the link and then calls `onRefusal`.
  asio::awaitable<Outcome> sync(int64_t wait);

  // Forgets the agreed version and base: saves version 0 without a base.
  void reset();
  // Makes `s`, with the link's account in place of its own, the link's state and writes it to the
  // state file atomically (the old file stays whole until the new one replaces it). A state that
  // cannot be encoded or written is kept in memory all the same.
  void saveState(SyncState s);
  // Whether the state records an agreement: a version other than 0 or a base.
  bool hasHistory() const noexcept { return state_.version != 0 || state_.base.has_value(); }

  // The server's copy of the document from its JSON body. Fails with `Sync::Failure`:
  // `unreadableServerMessage` when it does not decode, `newerServerMessage` when its `version` is
  // above the one this system writes.
  static AppData decodeServerDocument(std::string_view body);

  // Made only by `make`: the link's coroutines keep it alive through shared ownership.
 private:
  struct Key {
    explicit Key() = default;
  };

 public:
  SyncLink(Key, asio::any_io_executor executor, std::shared_ptr<const SyncTransport> transport,
           std::optional<std::string> stateFile, std::optional<std::string> account, Clock clock,
           std::shared_ptr<Sleeper> sleeper);
  SyncLink(const SyncLink&) = delete;
  SyncLink& operator=(const SyncLink&) = delete;

 private:
  static asio::awaitable<void> loop(std::weak_ptr<SyncLink> weak);
  // One run: fetch, merge, adopt, store; an outcome other than `failed` and `interrupted`, or an
  // error.
  asio::awaitable<Outcome> run(int64_t wait, const Local& local, const Adopt& adopt, const Save& save);
  struct Pass;
  // A pass of the run up to its store: merges a fetched copy (adopting a changed result and
  // saving the server's copy as the base) and picks what goes out; the run's outcome when
  // nothing is to be stored.
  std::optional<Outcome> choose(Pass& pass, const Local& local, const Adopt& adopt);
  // Takes a store's answer: a `stored` version is saved with what went out, a conflict's copy
  // is kept for the next pass; fails on the sixth answer.
  void take(Pass& pass, const SyncStored& answer);
  // The fetch of a run, in a coroutine of its own (the question) that `nudge`, `stop` and
  // `flush` can cut and that the run's own cancellation cuts too.
  asio::awaitable<SyncFetched> ask(int64_t since, int64_t wait);
  // The temporary file beside the state file that saves go through.
  std::string temporaryStatePath() const;

  asio::any_io_executor executor_;
  std::shared_ptr<const SyncTransport> transport_;
  std::optional<std::string> stateFile_;
  std::optional<std::string> account_;
  SyncState state_;
  std::optional<Date> lastSyncedAt_;
  std::optional<std::string> lastError_;
  int failures_ = 0;
  Local local_;
  Adopt adopt_;
  Save save_;
  std::shared_ptr<asio::cancellation_signal> loop_;
  std::shared_ptr<asio::cancellation_signal> question_;
  bool busy_ = false;
  bool owed_ = false;
  Clock clock_;
  std::shared_ptr<Sleeper> sleeper_;
};

}  // namespace kova
