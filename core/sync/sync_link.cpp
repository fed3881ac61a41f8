#include "core/sync/sync_link.h"

#include <asio/bind_cancellation_slot.hpp>
#include <asio/cancellation_type.hpp>
#include <asio/co_spawn.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>
#include <unistd.h>

#include <algorithm>
#include <exception>
#include <system_error>
#include <utility>

#include "core/base/atomic_file.h"
#include "core/net/errors.h"
#include "core/sync/document_merge.h"

namespace kova {
namespace {

// Only this device's user may read the state file: its base is the whole document.
constexpr uint16_t stateFileMode = 0600;

// Clears the link's busy flag however the run ends.
class BusyGuard {
 public:
  explicit BusyGuard(bool& busy) : busy_(busy) { busy_ = true; }
  ~BusyGuard() { busy_ = false; }
  BusyGuard(const BusyGuard&) = delete;
  BusyGuard& operator=(const BusyGuard&) = delete;

 private:
  bool& busy_;
};

// The fetch itself, holding the transport for as long as it runs.
asio::awaitable<SyncFetched> fetchOn(std::shared_ptr<const SyncTransport> transport, int64_t since, int64_t wait) {
  co_return co_await transport->fetch(since, wait);
}

}  // namespace

std::string SyncLink::Outcome::text() const {
  switch (kind) {
    case Kind::failed:
      return "failed: " + message;
    case Kind::upToDate:
      return "upToDate";
    case Kind::pulled:
      return "pulled";
    case Kind::pushed:
      return "pushed";
    case Kind::merged:
      return "merged";
    case Kind::nothingToShare:
      return "nothingToShare";
    case Kind::interrupted:
      return "interrupted";
  }
  return "interrupted";
}

std::shared_ptr<SyncLink> SyncLink::make(asio::any_io_executor executor, std::shared_ptr<const SyncTransport> transport,
                                         std::optional<std::string> stateFile, std::optional<std::string> account,
                                         Clock clock, std::shared_ptr<Sleeper> sleeper) {
  return std::make_shared<SyncLink>(Key{}, std::move(executor), std::move(transport), std::move(stateFile),
                                    std::move(account), std::move(clock), std::move(sleeper));
}

SyncLink::SyncLink(Key, asio::any_io_executor executor, std::shared_ptr<const SyncTransport> transport,
                   std::optional<std::string> stateFile, std::optional<std::string> account, Clock clock,
                   std::shared_ptr<Sleeper> sleeper)
    : executor_(std::move(executor)),
      transport_(std::move(transport)),
      stateFile_(std::move(stateFile)),
      account_(std::move(account)),
      state_(SyncState::fresh(account_)),
      clock_(clock ? std::move(clock) : Clock(Date::now)),
      sleeper_(sleeper ? std::move(sleeper) : std::make_shared<SteadySleeper>()) {
  if (stateFile_) {
    std::optional<SyncState> stored = SyncState::read(*stateFile_);
    if (stored && stored->account == account_) state_ = std::move(*stored);
  }
}

void SyncLink::setHandlers(Local local, Adopt adopt, Save save) {
  local_ = std::move(local);
  adopt_ = std::move(adopt);
  save_ = std::move(save);
}

std::string SyncLink::temporaryStatePath() const {
  return *stateFile_ + ".kova-sync-" + std::to_string(static_cast<long long>(::getpid()));
}

void SyncLink::saveState(SyncState s) {
  s.account = account_;
  state_ = std::move(s);
  if (!stateFile_) return;
  try {
    writeFileAtomically(state_.encode(), *stateFile_, temporaryStatePath(), stateFileMode);
  } catch (const EncodeError&) {
    // The state in memory stays right; the file catches up at the next save.
  } catch (const AtomicWriteError&) {
    // As above: the old file is still whole.
  }
}

void SyncLink::reset() { saveState(SyncState::fresh(account_)); }

void SyncLink::start() {
  if (loop_) return;
  auto signal = std::make_shared<asio::cancellation_signal>();
  loop_ = signal;
  // The completion keeps the signal alive as long as the loop may look at its slot.
  auto ended = [signal, weak = weak_from_this()](std::exception_ptr error) {
    if (auto link = weak.lock(); link && link->loop_ == signal) link->loop_ = nullptr;
    if (error && !isCancellation(error)) std::rethrow_exception(error);
  };
  asio::co_spawn(executor_, loop(weak_from_this()), asio::bind_cancellation_slot(signal->slot(), std::move(ended)));
}

void SyncLink::stop() {
  if (auto loop = std::move(loop_)) loop->emit(asio::cancellation_type::terminal);
  loop_ = nullptr;
  if (question_) question_->emit(asio::cancellation_type::terminal);
}

void SyncLink::nudge() {
  owed_ = true;
  if (question_) question_->emit(asio::cancellation_type::terminal);
}

asio::awaitable<void> SyncLink::loop(std::weak_ptr<SyncLink> weak) {
  // Failed runs in a row, the loop's own (not `failures`, which `flush` counts in too).
  int count = 0;
  for (;;) {
    asio::cancellation_state cancellation = co_await asio::this_coro::cancellation_state;
    if (cancellation.cancelled() != asio::cancellation_type::none) co_return;
    std::shared_ptr<Sleeper> sleeper;
    double pause = 0;
    {
      std::shared_ptr<SyncLink> link = weak.lock();
      if (!link) co_return;
      sleeper = link->sleeper_;
      Outcome outcome = co_await link->sync(10);
      switch (outcome.kind) {
        case Outcome::Kind::upToDate:
        case Outcome::Kind::pulled:
        case Outcome::Kind::pushed:
        case Outcome::Kind::merged:
          count = 0;
          break;
        case Outcome::Kind::nothingToShare:
          count = 0;
          pause = 5;
          break;
        case Outcome::Kind::interrupted:
          count = 0;
          pause = 0.35;
          break;
        case Outcome::Kind::failed:
          count = count < 5 ? count + 1 : 5;  // the wait stays at 60 seconds from the fifth on
          pause = std::min(2.0 * static_cast<double>(1 << count), 60.0);
          break;
      }
    }
    if (pause <= 0) continue;
    try {
      co_await sleeper->sleep(pause);
    } catch (const std::system_error& e) {
      // A wait cut short by a stop ends quietly; the next turn ends the loop.
      if (!isCancellation(e)) throw;
    }
  }
}

asio::awaitable<SyncLink::Outcome> SyncLink::flush() {
  std::shared_ptr<SyncLink> self = shared_from_this();
  if (question_) question_->emit(asio::cancellation_type::terminal);
  bool cut = false;
  for (int i = 0; i < 40 && busy_ && !cut; ++i) {
    try {
      co_await sleeper_->sleep(0.05);
    } catch (const std::system_error& e) {
      if (!isCancellation(e)) throw;
      cut = true;
    }
  }
  if (cut) co_return Outcome::interrupted();
  co_return co_await sync(0);
}

asio::awaitable<SyncLink::Outcome> SyncLink::sync(int64_t wait) {
  std::shared_ptr<SyncLink> self = shared_from_this();
  if (!local_ || !adopt_ || !save_) co_return Outcome::failed(std::string(handlersMissingMessage));
  if (busy_) co_return Outcome::interrupted();
  BusyGuard busy(busy_);
  owed_ = false;
  // The run keeps the handlers it started with, whatever `setHandlers` does meanwhile.
  const Local local = local_;
  const Adopt adopt = adopt_;
  const Save save = save_;

  std::optional<Outcome> outcome;
  std::exception_ptr error;
  try {
    outcome = co_await run(wait, local, adopt, save);
  } catch (...) {
    error = std::current_exception();
  }

  if (outcome) {
    lastSyncedAt_ = clock_();
    lastError_.reset();
    failures_ = 0;
    if (onStatus) onStatus();
    co_return owed_ ? Outcome::interrupted() : *outcome;
  }
  if (isCancellation(error)) co_return Outcome::interrupted();

  std::string message;
  std::optional<SyncRefusal> refusal;
  try {
    std::rethrow_exception(error);
  } catch (const SyncRefusal& e) {
    refusal = e;
    message = e.message();
  } catch (const std::exception& e) {
    // Every error of ours says its sentence in `what`: refusals and failures their message,
    // transport errors the HTTP library's text, which names no header.
    message = e.what();
  }
  lastError_ = message;
  ++failures_;
  if (onStatus) onStatus();
  if (refusal) {
    stop();
    if (onRefusal) onRefusal(*refusal);
  }
  co_return Outcome::failed(std::move(message));
}

AppData SyncLink::decodeServerDocument(std::string_view body) {
  AppData document;
  try {
    document = AppData::decode(body);
  } catch (const std::exception&) {
    throw Sync::Failure(std::string(unreadableServerMessage));
  }
  if (document.version > AppData::currentVersion) throw Sync::Failure(std::string(newerServerMessage));
  return document;
}

asio::awaitable<SyncFetched> SyncLink::ask(int64_t since, int64_t wait) {
  auto signal = std::make_shared<asio::cancellation_signal>();
  question_ = signal;
  // The run's own cancellation reaches the question through the run's slot, which is free while
  // the run waits on the question's own.
  // (A run whose caller cannot cancel it has no slot to listen on.)
  asio::cancellation_state cancellation = co_await asio::this_coro::cancellation_state;
  asio::cancellation_slot own = cancellation.slot();
  if (own.is_connected()) own.assign([signal](asio::cancellation_type type) { signal->emit(type); });
  SyncFetched fetched;
  std::exception_ptr error;
  try {
    fetched = co_await asio::co_spawn(executor_, fetchOn(transport_, since, wait),
                                      asio::bind_cancellation_slot(signal->slot(), asio::use_awaitable));
  } catch (...) {
    error = std::current_exception();
  }
  if (own.is_connected()) own.clear();
  if (question_ == signal) question_ = nullptr;
  if (error) std::rethrow_exception(error);
  co_return fetched;
}

// What a run keeps from one pass to the next.
struct SyncLink::Pass {
  std::optional<std::pair<int64_t, AppData>> fetched;  // a server copy still to be merged
  bool firstAfterEmpty = false;                         // the server held nothing
  std::optional<AppData> outgoing;                      // what this pass stores
  int answered = 0;
  bool pushed = false;
  bool merged = false;
};

std::optional<SyncLink::Outcome> SyncLink::choose(Pass& pass, const Local& local, const Adopt& adopt) {
  AppData doc = local();  // it may have changed during the fetch or the store
  pass.outgoing.reset();
  if (pass.fetched) {
    const int64_t version = pass.fetched->first;
    AppData server = std::move(pass.fetched->second);
    pass.fetched.reset();
    AppData result = Sync::merge(state_.base ? &*state_.base : nullptr, doc, server);
    if (!(result == doc)) {
      adopt(result);
      pass.merged = true;
    }
    // The agreed point moves to the server's copy before anything is stored.
    saveState(SyncState{version, server, account_});
    AppData adopted = local();
    if (!(adopted == server)) pass.outgoing = std::move(adopted);
  } else if (pass.firstAfterEmpty) {
    // The server holds nothing: whatever the base says, the local document goes out.
    pass.outgoing = std::move(doc);
  } else if (!state_.base || !(*state_.base == doc)) {
    pass.outgoing = std::move(doc);
  }
  pass.firstAfterEmpty = false;

  if (!pass.outgoing) {
    if (pass.pushed) return pass.merged ? Outcome::merged() : Outcome::pushed();
    return pass.merged ? Outcome::pulled() : Outcome::upToDate();
  }
  // A document that is not set up is never stored.
  if (!pass.outgoing->settings.hasOnboarded) return pass.merged ? Outcome::pulled() : Outcome::nothingToShare();
  return std::nullopt;
}

void SyncLink::take(Pass& pass, const SyncStored& answer) {
  if (const auto* stored = std::get_if<SyncStored::Stored>(&answer.value)) {
    saveState(SyncState{stored->version, std::move(*pass.outgoing), account_});
    pass.pushed = true;
  } else {
    const auto& conflict = std::get<SyncStored::Conflict>(answer.value);
    pass.fetched.emplace(conflict.version, decodeServerDocument(conflict.body));
  }
  // The sixth answer ends the run, whatever it was (a `stored` one is saved by now).
  if (++pass.answered == mostStoreAnswers) throw Sync::Failure(std::string(keepsChangingMessage));
}

// GCC 12 reports the frame of this coroutine as freed by a mismatched operator delete: the frame
// comes from asio's own operator new of the same class, which the warning does not see through
// once the frame grows past what it can follow.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
asio::awaitable<SyncLink::Outcome> SyncLink::run(int64_t wait, const Local& local, const Adopt& adopt, const Save& save) {
  std::shared_ptr<const SyncTransport> transport = transport_;
  Pass pass;
  {
    AppData doc = local();
    // A document that is not set up yet meets an old agreement: start over from the server's
    // whole copy, merged without a base.
    if (!doc.settings.hasOnboarded && hasHistory()) saveState(SyncState::fresh(account_));
    const bool changed = !state_.base || !(*state_.base == doc);
    SyncFetched answer = co_await ask(state_.version, changed ? 0 : wait);
    if (const auto* document = std::get_if<SyncFetched::Document>(&answer.value)) {
      pass.fetched.emplace(document->version, decodeServerDocument(document->body));
    }
    pass.firstAfterEmpty = std::holds_alternative<SyncFetched::Empty>(answer.value);
  }
  for (;;) {
    std::optional<Outcome> end = choose(pass, local, adopt);
    if (end) co_return *end;
    save();
    owed_ = false;
    std::string body = pass.outgoing->encode();
    SyncStored answer = co_await transport->store(std::move(body), state_.version);
    take(pass, answer);
  }
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

}  // namespace kova
