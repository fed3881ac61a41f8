// The helper's one object with state: it runs the passes of the shield's rules and carries out
// their results on the machine.
//
// A keeper holds the machine, the queue that owns all of its state, and everything the helper
// remembers between passes: the state file's content (`StateFile`), what was last saved, the
// three problems (hosts, state, filter), what the packet filter's anchor was last loaded with,
// and the blocked programs it has asked to quit. Each pass is a pure decision of the core
// (`VariroDaemon::pass`); the keeper only performs its effects, always in this order:
//
//   1. log a change of the blocking ("Blocking 3 names and 1 apps, held.");
//   2. write the hosts section and flush the name cache;
//   3. save the state file;
//   4. answer the caller (so the app's answer never waits for the packet filter or the apps;
//      the filter problem in it is the one left by the pass before);
//   5. look up the newly blocked names, inside the pass or in the background;
//   6. load the packet filter's anchor and cut open connections;
//   7. close blocked apps;
//   8. save the state file again (a packet-filter token may have been taken).
//
// What the keeper keeps, a next start can read: an input whose state could outgrow the state
// file's limit before the next input is not taken (`pass`), so neither the file nor the status
// ever passes it. The lines of recurring effects are limited to `effectLines` a minute each.
//
// The keeper never stops on a failed effect: each records its problem, reported in the status
// (the hosts problem first, then the state problem, then the filter problem), and the next pass
// tries again.
//
// A started keeper (`start`) also keeps two one-shot timers, one on the wall clock and one on the
// monotonic clock (pass_timer.h), both armed after every pass with the delay the rules give;
// whichever fires first runs the next pass.
//
// Threads: every operation runs on the keeper's queue, a single-threaded `asio::io_context`;
// callers hand work to it (`runOnQueue` for callers that own the queue) and never call a keeper
// from two threads. The one piece of work done elsewhere is the background look-up (`Machine::
// lookUp` on the keeper's one look-up thread, look_up_worker.h, over the shared machine), whose
// addresses come back through the queue. A started daemon's keeper hands out at most one
// look-up per `lookUpSpacing`, however many passes ask, so a stream of requests never becomes a
// stream of look-up processes. Own a keeper in a `std::shared_ptr` (`std::make_shared`): work
// that comes back to it later (timers, background look-ups) holds it only weakly, so it never
// keeps a keeper alive and never runs once the keeper is gone. Destroy a keeper before its
// queue.
//
// The hosts file. Every hosts file the keeper writes with a section in it fits `Files::
// hostsLimit`, so it can always be read back: when the user's lines and the whole section would
// not fit, the section holds the first names (in the section's order) that do, the hosts problem
// is set. The log line and the status count the names the section holds. A pass that
// blocks no name (and a removal) reads the file whatever its size, so a section is always taken
// out, even one that a file grown too large holds.
//
// Once a removal is done (`remove`), the keeper is removed for good: no pass runs any more, from
// a request, a timer, a notification or a look-up coming back.
#pragma once

#include <asio/io_context.hpp>
#include <asio/post.hpp>

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/base/calendar.h"
#include "core/shieldhelper/daemon_clock.h"
#include "core/shieldhelper/daemon_pass.h"
#include "core/shieldhelper/helper_status.h"
#include "core/variro/input.h"
#include "helper/app_closer.h"
#include "helper/files.h"
#include "helper/log_limit.h"
#include "helper/look_up_worker.h"
#include "helper/machine.h"
#include "helper/packet_filter_runner.h"
#include "helper/pass_timer.h"
#include "helper/state_file.h"

namespace kova {

// Where the names a pass newly blocks are looked up.
enum class LookUps {
  // Inside the pass, which cuts their addresses at once (the one-shot dry commands).
  inPass,
  // In the background; a later pass cuts them (the daemon).
  inBackground,
};

class Keeper : public std::enable_shared_from_this<Keeper> {
 public:
  // The answer to a pass: the status of the pass with the keeper's problem as it stood when the
  // hosts file and the state file had been dealt with. Called on the queue.
  using Reply = std::function<void(const VariroHelper::Status&)>;

  // Problem sentences and log lines of the keeper.
  static constexpr std::string_view hostsProblemText = "The shield could not write to the hosts file.";
  static constexpr std::string_view stateProblemText = "The shield could not save what it holds.";
  static constexpr std::string_view unreadableStateText =
      "The state file could not be read. Starting with nothing held.";
  // The answer's problem, and the log line's start, when an input is not taken because what it
  // makes could outgrow the state file.
  static constexpr std::string_view tooMuchText =
      "The shield did not take this change: it would hold more than the helper can keep.";
  static constexpr std::string_view tooMuchLogText = "A change was not taken: what it makes could take ";
  static constexpr std::string_view removedText = "The shield's helper took itself off this Mac.";
  // Logged, at most once a minute, when the state file could not be saved.
  static constexpr std::string_view stateLogText = "The state file could not be saved.";

  // A keeper over `machine` whose state `queue` owns, looking names up as `lookUps` says. Loads
  // the state file at the machine's `statePath`, once its folder is the helper's own
  // (state_folder.h; one that is not is moved aside, and logged). A file that is missing leaves
  // the keeper with nothing held; so does one that is not a regular file, cannot be read or is
  // larger than 8 MiB, each logged with its reason (`unreadStateLine`), and one that does not
  // decode, logged with `unreadableStateText`.
  Keeper(std::shared_ptr<const Machine> machine, asio::io_context& queue, LookUps lookUps);

  // The log line for a state file that could not be read for `failure`.
  static std::string unreadStateLine(Files::Failure failure);

  // The least time, in seconds, between two background look-ups handed to the look-up thread
  // by a started keeper: names asked for sooner wait, the newest replacing older ones.
  static constexpr double lookUpSpacing = 1;
  // Lines of each kind of effect (the hosts file written, the blocking changed, an input not
  // taken) logged in a minute at most.
  static constexpr std::size_t effectLines = 10;

  // A background look-up still running hands nothing back to a keeper that is gone.
  ~Keeper();

  Keeper(const Keeper&) = delete;
  Keeper& operator=(const Keeper&) = delete;

  // Makes the two timers (the wall-clock one with `wallTimer`, the monotonic one with
  // `steadyTimer`) and runs the first pass, which arms them. A timer's event runs a pass with no
  // input and no reply while the keeper lives. With `lookUpTimer` (the daemon gives the
  // monotonic one) it also makes the timer that spaces background look-ups: each one handed to
  // the look-up thread arms it for `lookUpSpacing`, and names asked for before it fires wait for
  // it; without, look-ups are only ever one running and one waiting (look_up_worker.h). Only for
  // a keeper that a `std::shared_ptr` owns (std::logic_error otherwise); called once.
  void start(const PassTimerMaker& wallTimer = PassTimers::wallClock,
             const PassTimerMaker& steadyTimer = PassTimers::monotonic,
             const PassTimerMaker& lookUpTimer = nullptr);

  // One pass with its effects, in the order above: the clock and calendar are read, the rules
  // decide over the kept state and `input` (the app's new input, when it sent one), and `reply`,
  // when given, is answered after the hosts file and the first save.
  //
  // An input is taken only when what it makes stays within what the next start can read: when
  // the state after it could grow past `Files::stateLimit` before another input comes
  // (`StateFile::largestSize`), nothing happens (the kept state, its holds, the hosts file and
  // the timers stay as they were), the reason is logged (`tooMuchLogText`, within `effectLines`
  // a minute) and `reply` gets the status of the kept state with `tooMuchText` as its problem.
  // An input kept as the kept one is needs no such look. The status's holds are a part of the
  // state file's text, so its JSON stays within that limit too.
  void pass(const std::optional<VariroInput>& input = std::nullopt, const Reply& reply = nullptr);

  // Takes looked-up addresses into the kept cut window (dropped when it has closed meanwhile)
  // and runs a pass with no input and no reply, which loads them into the packet filter. This is
  // where background look-ups hand back their result, on the queue.
  void addCut(const std::vector<std::string>& addresses);

  // The status of a pass over the kept state at the present clock, with the keeper's problem.
  // Changes nothing: no effect runs, and neither the kept state nor `last` takes the result.
  // When the hosts section holds fewer of the names than the pass blocks (only those that fit,
  // or only those it may hold), its count is of those it holds.
  VariroHelper::Status status() const;

  // The sentence that refuses removing the helper while a hard block is held; none otherwise.
  std::optional<std::string> removalRefusal() const;

  // Takes the helper off the machine. First the hosts section goes: when it cannot (the hosts
  // problem is then set), nothing else happens and false is returned, for the block is still in
  // force. Otherwise the timers are cancelled and forgotten, the kept state becomes empty, the
  // anchor is flushed and the filter's reference given back, then the state file, its folder
  // (with whatever else lies in it), the launchd property list and the helper executable are
  // removed (each ignoring failure), `removedText` is logged and true is returned; the keeper is
  // removed from then on. The look-up under way hands nothing back. Callers ask
  // `removalRefusal` first. The process goes on running.
  bool remove();

  // Whether a removal was done.
  bool removed() const { return removed_; }

  // The keeper's problem: the hosts problem, else the state problem, else the filter problem;
  // none when all is well.
  std::optional<std::string> problem() const;

  // What the keeper holds, as it stands.
  const StateFile& file() const { return file_; }
  // The result of the last pass that ran with effects; none before the first.
  const std::optional<VariroDaemon::Pass>& last() const { return last_; }
  const Machine& machine() const { return *machine_; }
  asio::io_context& queue() const { return queue_; }
  LookUps lookUps() const { return lookUps_; }

 private:
  void load();
  // Whether the pass's kept state may be taken, by the rule of `pass`; logs why not (`now`: the
  // uptime, for the log's limit).
  bool fits(const VariroDaemon::Pass& pass, double now);
  // The status of `pass` with the keeper's problem, counting the names the hosts section holds.
  VariroHelper::Status statusOf(const VariroDaemon::Pass& pass) const;
  // `status` of a pass that blocks `hosts`, its count the names the section holds when that is
  // fewer.
  VariroHelper::Status counted(VariroHelper::Status status, const SharedList<std::string>& hosts) const;
  // Writes `file_` unless only the kept clock changed and the last write is recent
  // (`StateFile::mayWait`); sets `saved_`, `savedAt_` and `stateProblem_`. A text larger than
  // `Files::stateLimit` is not written (a state problem): the file stays one a start can read.
  void save(const VariroDaemon::Clock& clock);
  // Sets the state problem and logs it (at most once a minute).
  void failedSave(double now);
  // Brings the hosts file's section to these names; sets `hostsProblem_`. `sameNames`: the names
  // are those of the call before, so a file still as that call left it is current as it stands.
  // `now`: the uptime, for the log's limit.
  void writeHosts(const SharedList<std::string>& names, double now, bool sameNames = false);
  // Logs an effect's line, within `effectLines` a minute for its cause.
  void logEffect(std::string_view cause, const std::string& line, double now);
  // Hands the pass's newly blocked names to the look-up thread, whose addresses come back
  // through `addCut` on the queue; within `lookUpSpacing` of the last hand-off they wait for
  // the look-up timer instead.
  void lookUpCut(const VariroDaemon::Pass& pass);
  void handOutLookUp(std::vector<std::string> names);
  // The look-up timer fired: the names waiting, if any, are handed out.
  void lookUpSpaced();
  void applyFilter(const std::vector<std::string>& addresses, const VariroDaemon::Clock& clock);
  void closeBlockedApps(const std::vector<std::string>& apps, const VariroDaemon::Clock& clock);

  std::shared_ptr<const Machine> machine_;
  asio::io_context& queue_;
  LookUps lookUps_;
  bool removed_ = false;
  LogLimit logLimit_;
  LogLimit effectLimit_{effectLines};
  StateFile file_;
  std::optional<StateFile> saved_;
  double savedAt_ = 0;
  // Whether `saved_` is known to hold the kept input and hosts of `file_`: set by a save that
  // wrote or found nothing to write, cleared when a pass puts its own kept state in. The saves
  // after the first in a pass change neither, so they compare only the rest.
  bool savedInputAndHosts_ = false;
  std::optional<std::string> hostsProblem_;
  // The hosts file's text as the last `writeHosts` left it current, and whether all its names
  // fitted; none after a failure.
  std::optional<std::string> hostsLeft_;
  bool hostsLeftFits_ = true;
  // When the section holds fewer names than it was given (only those that fit, or only those
  // it may hold): the names it was given, and how many of them it holds.
  SharedList<std::string> hostsWrittenFor_;
  std::size_t hostsWritten_ = 0;
  std::optional<std::string> stateProblem_;
  PacketFilterRunner::Filter filter_;
  AppCloser::Asked asked_;
  std::unique_ptr<PassTimer> timer_;   // on the wall clock; from `start` until `remove`
  std::unique_ptr<PassTimer> steady_;  // on the monotonic clock; likewise
  std::optional<VariroDaemon::Pass> last_;
  std::optional<Calendar> lastCalendar_;  // the calendar `last_` was worked out in
  std::unique_ptr<LookUpWorker> lookUp_;  // made with the first background look-up
  std::unique_ptr<PassTimer> lookUpTimer_;  // from `start` until `remove`
  bool lookUpSpacing_ = false;  // armed: a look-up was handed out less than `lookUpSpacing` ago
  std::optional<std::vector<std::string>> lookUpWaiting_;  // the newest names asked for meanwhile
};

// Hands `work` to `queue` and runs the queue on this thread until `work` has run (work handed
// to the queue before it runs first), then returns its result or rethrows what it threw. When
// called from work already running on the queue, `work` runs at once. Only for callers that own
// the queue and do not run it on another thread: the one-shot commands and tests.
template <class F>
auto runOnQueue(asio::io_context& queue, F&& work) -> std::invoke_result_t<F&> {
  using Result = std::invoke_result_t<F&>;
  if (queue.get_executor().running_in_this_thread()) return work();
  bool done = false;
  std::exception_ptr error;
  [[maybe_unused]] std::conditional_t<std::is_void_v<Result>, bool, std::optional<Result>> result{};
  asio::post(queue, [&] {
    try {
      if constexpr (std::is_void_v<Result>) {
        work();
      } else {
        result.emplace(work());
      }
    } catch (...) {
      error = std::current_exception();
    }
    done = true;
  });
  while (!done) {
    if (queue.stopped()) queue.restart();
    queue.run_one();
  }
  if (error) std::rethrow_exception(error);
  if constexpr (!std::is_void_v<Result>) return std::move(*result);
}

}  // namespace kova
