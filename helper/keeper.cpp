#include "helper/keeper.h"

#include <errno.h>
#include <sys/stat.h>

#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "core/base/errors.h"
#include "core/shieldhelper/daemon_checks.h"
#include "core/shieldhelper/hosts_file.h"
#include "helper/files.h"
#include "helper/state_folder.h"

namespace kova {

namespace {

// Makes the folder and any missing folders above it, each new one with permissions 0700 (as
// the creation mask allows); false when one cannot be made or a non-folder stands in the way.
bool makeFolders(const std::filesystem::path& folder) {
  if (folder.empty()) return true;
  struct stat status {};
  if (::stat(folder.c_str(), &status) == 0) return S_ISDIR(status.st_mode);
  if (errno != ENOENT) return false;
  if (folder.has_parent_path() && folder.parent_path() != folder && !makeFolders(folder.parent_path())) {
    return false;
  }
  if (::mkdir(folder.c_str(), 0700) == 0) return true;
  return errno == EEXIST && ::stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// The first of the names, in the section's order, whose entries fit the hosts limit beside the
// user's `userBytes` bytes and the two markers.
std::vector<std::string> fitting(const std::vector<std::string>& names, std::size_t userBytes) {
  const std::size_t markers = HostsFile::begin.size() + HostsFile::end.size() + 2;
  std::vector<std::string> kept;
  if (userBytes + markers > Files::hostsLimit) return kept;
  std::size_t left = Files::hostsLimit - userBytes - markers;
  for (std::string& name : HostsFile::clean(names)) {
    // "0.0.0.0", a tab, the name and a line end; "::", a tab, the name and a line end.
    const std::size_t entry = 2 * name.size() + 13;
    if (entry > left) break;
    left -= entry;
    kept.push_back(std::move(name));
  }
  return kept;
}

// The hosts problem after a write that left the file with every name (`fits`) or with only those
// that fit.
std::optional<std::string> problemUnless(bool fits) {
  if (fits) return std::nullopt;
  return std::string(Keeper::hostsProblemText);
}

std::string blockingLine(const VariroDaemon::Pass& pass) {
  std::string line = "Blocking " + std::to_string(pass.hosts.size()) + " names and " +
                     std::to_string(pass.apps.size()) + " apps";
  if (pass.isHard) line += ", held";
  return line + ".";
}

}  // namespace

Keeper::Keeper(std::shared_ptr<const Machine> machine, asio::io_context& queue, LookUps lookUps)
    : machine_(std::move(machine)), queue_(queue), lookUps_(lookUps) {
  load();
}

// The worker's stop waits for a result being handed back, so none reaches a queue that may be
// gone once the keeper is.
Keeper::~Keeper() {
  if (lookUp_) lookUp_->stop();
}

void Keeper::start(const PassTimerMaker& wallTimer, const PassTimerMaker& steadyTimer,
                   const PassTimerMaker& lookUpTimer) {
  std::weak_ptr<Keeper> weak = weak_from_this();
  if (weak.expired()) throw std::logic_error("A keeper is started only when a shared pointer owns it.");
  auto next = [weak] {
    if (std::shared_ptr<Keeper> keeper = weak.lock()) keeper->pass();
  };
  timer_ = wallTimer(queue_, next);
  steady_ = steadyTimer(queue_, next);
  if (lookUpTimer) {
    lookUpTimer_ = lookUpTimer(queue_, [weak] {
      if (std::shared_ptr<Keeper> keeper = weak.lock()) keeper->lookUpSpaced();
    });
  }
  pass();
}

std::string Keeper::unreadStateLine(Files::Failure failure) {
  std::string why;
  switch (failure) {
    case Files::Failure::tooLarge:
      why = "it holds more than " + std::to_string(Files::stateLimit) + " bytes";
      break;
    case Files::Failure::notRegular:
      why = "it is not a regular file";
      break;
    default:
      why = "it could not be opened or read";
      break;
  }
  return "The state file could not be read: " + why + ". Starting with nothing held.";
}

std::optional<std::string> Keeper::problem() const {
  if (hostsProblem_) return hostsProblem_;
  if (stateProblem_) return stateProblem_;
  return filter_.problem;
}

void Keeper::pass(const std::optional<VariroInput>& input, const Reply& reply) {
  // A removed helper keeps nothing in force and writes nothing any more.
  if (removed_) return;
  const VariroDaemon::Clock clock = machine_->clock();
  const Calendar calendar = machine_->calendar();
  VariroDaemon::Pass pass = VariroDaemon::pass(file_.kept, input, clock, calendar);
  if (input && !fits(pass, clock.uptime)) {
    if (reply) {
      VariroHelper::Status refused = status();
      refused.problem = std::string(tooMuchText);
      reply(refused);
    }
    return;
  }

  if (last_ && (pass.isOn != last_->isOn || pass.isHard != last_->isHard ||
                pass.hosts.size() != last_->hosts.size())) {
    logEffect("blocking", blockingLine(pass), clock.uptime);
  }
  file_.kept = pass.kept;
  savedInputAndHosts_ = false;
  writeHosts(pass.hosts, clock.uptime, last_ && pass.hosts == last_->hosts);
  save(clock);

  if (reply) reply(statusOf(pass));

  if (lookUps_ == LookUps::inPass) {
    if (!pass.lookUpCut.empty()) {
      std::vector<std::string> addresses = machine_->lookUp(pass.lookUpCut);
      file_.kept = VariroDaemon::addingCut(std::move(file_.kept), addresses);
      // Taking addresses changes the cut window alone: the pass takes that, not a copy of all.
      pass.kept.cutAddresses = file_.kept.cutAddresses;
      pass.kept.cutUntil = file_.kept.cutUntil;
      save(clock);
    }
  } else {
    lookUpCut(pass);
  }

  applyFilter(pass.kept.tableAddresses(), clock);
  closeBlockedApps(pass.apps, clock);
  save(clock);
  // Only the latest deadline of each timer counts; whichever fires first runs the next pass.
  const double delay = VariroDaemon::delay(pass, clock.wall);
  last_ = std::move(pass);
  lastCalendar_ = calendar;
  if (timer_) timer_->schedule(delay);
  if (steady_) steady_->schedule(delay);
}

void Keeper::addCut(const std::vector<std::string>& addresses) {
  if (removed_) return;
  file_.kept = VariroDaemon::addingCut(std::move(file_.kept), addresses);
  pass();
}

VariroHelper::Status Keeper::status() const {
  const VariroDaemon::Clock clock = machine_->clock();
  const Calendar calendar = machine_->calendar();
  // At the very clock reading and in the calendar of the last pass, over the input it kept, a
  // pass finds the holds, names and apps of that pass again: the holds it renewed stay as they
  // are, and what ended had gone already. A one-shot command asks right after its pass, so the
  // pass is not worked out twice.
  if (last_ && !removed_ && last_->kept.clock == clock && file_.kept.clock == clock && lastCalendar_ == calendar &&
      file_.kept.input == last_->kept.input) {
    return statusOf(*last_);
  }
  VariroDaemon::Pass pass = VariroDaemon::pass(file_.kept, std::nullopt, clock, calendar);
  const SharedList<std::string> hosts = pass.hosts;
  return counted(VariroDaemon::status(std::move(pass), problem()), hosts);
}

VariroHelper::Status Keeper::statusOf(const VariroDaemon::Pass& pass) const {
  return counted(VariroDaemon::status(pass, problem()), pass.hosts);
}

VariroHelper::Status Keeper::counted(VariroHelper::Status status, const SharedList<std::string>& hosts) const {
  if (hostsLeft_ && !hostsWrittenFor_.empty() && hosts == hostsWrittenFor_) {
    status.hosts = static_cast<int64_t>(hostsWritten_);
  }
  return status;
}

bool Keeper::fits(const VariroDaemon::Pass& pass, double now) {
  // The input kept as it is (the app sent what it sent before) can grow to no more than the
  // state kept now, whose input was taken this way or by a pass from one that was.
  if (pass.kept.input == file_.kept.input) return true;
  std::size_t size = 0;
  try {
    size = StateFile{pass.kept, file_.filterToken, file_.filterBoot}.largestSize();
  } catch (const EncodeError&) {
    // A state that cannot be written cannot be read back either.
    size = Files::stateLimit + 1;
  }
  if (size <= Files::stateLimit) return true;
  logEffect("too much",
            std::string(tooMuchLogText) + std::to_string(size) + " bytes, more than the " +
                std::to_string(Files::stateLimit) + " a state file may hold.",
            now);
  return false;
}

std::optional<std::string> Keeper::removalRefusal() const {
  return VariroDaemon::removalRefusal(file_.kept, machine_->clock(), machine_->calendar());
}

bool Keeper::remove() {
  if (removed_) return true;
  // The section goes first: a helper that could not lift the block stays in place, whole, and
  // keeps the block in force; it is not reported gone.
  writeHosts({}, machine_->clock().uptime);
  if (hostsProblem_) return false;
  removed_ = true;
  for (std::unique_ptr<PassTimer>* timer : {&timer_, &steady_, &lookUpTimer_}) {
    if (*timer) (*timer)->cancel();
    timer->reset();
  }
  // A look-up still under way belongs to the block that is being taken off: what it finds is
  // not handed back, so no pass comes of it to write the state file again after its removal.
  if (lookUp_) lookUp_->stop();
  const VariroDaemon::Clock clock = machine_->clock();
  // The packet filter's token stays until the flush below gives the reference back.
  file_.kept = VariroDaemon::Kept::empty();
  savedInputAndHosts_ = false;
  applyFilter({}, clock);

  std::error_code ignored;
  const std::filesystem::path state = machine_->statePath();
  std::filesystem::remove(state, ignored);
  // The folder is the helper's own; a temporary file left by a crash goes with it.
  if (state.has_parent_path()) std::filesystem::remove_all(state.parent_path(), ignored);
  std::filesystem::remove(machine_->plistPath(), ignored);
  std::filesystem::remove(machine_->helperPath(), ignored);
  machine_->log(std::string(removedText));
  return true;
}

void Keeper::load() {
  const std::string path = machine_->statePath();
  auto log = [this](const std::string& line) { machine_->log(line); };
  if (!StateFolder::claim(std::filesystem::path(path).parent_path(), log)) return;
  std::string bytes;
  try {
    bytes = Files::readRegular(path, Files::stateLimit);
  } catch (const Files::Error& error) {
    // Nothing saved yet is the one reason that needs no word.
    if (error.failure() != Files::Failure::missing) log(unreadStateLine(error.failure()));
    return;
  }
  try {
    StateFile loaded = StateFile::decoded(bytes);
    file_ = loaded;
    saved_ = std::move(loaded);
  } catch (const std::exception&) {
    // Whatever keeps the file from reading back, the keeper starts over rather than not at all.
    machine_->log(std::string(unreadableStateText));
  }
}

void Keeper::save(const VariroDaemon::Clock& clock) {
  const double now = clock.uptime;
  if (StateFile::mayWait(file_, saved_, savedAt_, now, savedInputAndHosts_)) {
    savedInputAndHosts_ = true;
    return;
  }
  savedInputAndHosts_ = false;
  const std::string path = machine_->statePath();
  try {
    if (!makeFolders(std::filesystem::path(path).parent_path())) throw Files::Error(Files::Failure::unwritable);
    const std::string text = file_.encoded();
    // Only a state loaded from an older helper's file can come to this; its file stays.
    if (text.size() > Files::stateLimit) throw Files::Error(Files::Failure::tooLarge);
    Files::writeAtomically(text, path, 0600, std::nullopt);
  } catch (const Files::Error&) {
    return failedSave(now);
  } catch (const EncodeError&) {
    return failedSave(now);
  }
  saved_ = file_;
  savedInputAndHosts_ = true;
  savedAt_ = now;
  stateProblem_.reset();
}

void Keeper::failedSave(double now) {
  stateProblem_ = std::string(stateProblemText);
  if (logLimit_.allows("state", now)) machine_->log(std::string(stateLogText));
}

void Keeper::logEffect(std::string_view cause, const std::string& line, double now) {
  if (effectLimit_.allows(cause, now)) machine_->log(line);
}

void Keeper::writeHosts(const SharedList<std::string>& names, double now, bool sameNames) {
  const std::string path = machine_->hostsPath();
  Files::Hosts hosts;
  try {
    // Lifting the block only ever shrinks the file: it is read whatever its size.
    hosts = Files::readHosts(path, names.empty() ? Files::noLimit : Files::hostsLimit);
  } catch (const Files::Error&) {
    hostsLeft_.reset();
    hostsProblem_ = std::string(hostsProblemText);
    return;
  }
  // The same names over the text the last call left: the section is what that call made of them.
  if (sameNames && hosts.exists && hostsLeft_ && hosts.text == *hostsLeft_) {
    hostsProblem_ = problemUnless(hostsLeftFits_);
    return;
  }
  hostsLeft_.reset();
  bool fits = true;
  // The section holds each name once, and only those it may hold.
  std::size_t written = HostsFile::cleanCount(names);
  std::string text = HostsFile::render(names, hosts.text);
  if (!names.empty() && text.size() > Files::hostsLimit) {
    // The file must stay one the keeper can read back (and lift the block from): the section
    // holds the names that fit, and the problem tells that not all of them are blocked.
    fits = false;
    const std::vector<std::string> kept = fitting(names, HostsFile::render({}, hosts.text).size());
    written = kept.size();
    text = HostsFile::render(kept, hosts.text);
  }
  hostsWrittenFor_ = written == names.size() ? SharedList<std::string>() : names;
  hostsWritten_ = written;
  // No hosts file is made just to hold nothing. A file that holds all it can already still lacks
  // the names that did not fit.
  if ((hosts.exists && text == hosts.text) || (!hosts.exists && names.empty())) {
    hostsProblem_ = problemUnless(fits);
    if (hosts.exists) {
      hostsLeft_ = std::move(text);
      hostsLeftFits_ = fits;
    }
    return;
  }
  // A UTF-8 file takes the text as it stands; only a Latin-1 one needs bytes of its own.
  std::optional<std::string> latin1;
  if (hosts.encoding != Files::Encoding::utf8) {
    latin1 = Files::latin1Bytes(text);
    if (!latin1) {
      hostsProblem_ = std::string(hostsProblemText);
      return;
    }
  }
  try {
    Files::writeAtomically(latin1 ? std::string_view(*latin1) : std::string_view(text), path, hosts.mode, hosts.owner);
  } catch (const Files::Error&) {
    hostsProblem_ = std::string(hostsProblemText);
    return;
  }
  hostsProblem_ = problemUnless(fits);
  logEffect("hosts", "Wrote " + std::to_string(written) + " names to the hosts file.", now);
  machine_->runWithoutInput("/usr/bin/dscacheutil", {"-flushcache"});
  machine_->runWithoutInput("/usr/bin/killall", {"-HUP", "mDNSResponder"});
  hostsLeft_ = std::move(text);
  hostsLeftFits_ = fits;
}

void Keeper::lookUpCut(const VariroDaemon::Pass& pass) {
  // Names waiting for a window that has closed would only be dropped when found.
  if (!pass.kept.cutUntil) lookUpWaiting_.reset();
  if (pass.lookUpCut.empty()) return;
  if (lookUpSpacing_) {
    lookUpWaiting_ = pass.lookUpCut.items();
    return;
  }
  handOutLookUp(pass.lookUpCut);
}

void Keeper::lookUpSpaced() {
  lookUpSpacing_ = false;
  if (removed_ || !lookUpWaiting_) return;
  std::vector<std::string> names = std::move(*lookUpWaiting_);
  lookUpWaiting_.reset();
  handOutLookUp(std::move(names));
}

void Keeper::handOutLookUp(std::vector<std::string> names) {
  if (lookUpTimer_) {
    lookUpSpacing_ = true;
    lookUpTimer_->schedule(lookUpSpacing);
  }
  if (!lookUp_) {
    // Names may take seconds to resolve; the queue goes on meanwhile, and the addresses come
    // back to it as work of their own.
    lookUp_ = std::make_unique<LookUpWorker>(
        machine_, [queue = &queue_, keeper = weak_from_this()](std::vector<std::string> addresses) {
          asio::post(*queue, [keeper, addresses = std::move(addresses)] {
            if (std::shared_ptr<Keeper> alive = keeper.lock()) alive->addCut(addresses);
          });
        });
  }
  lookUp_->request(std::move(names));
}

void Keeper::applyFilter(const std::vector<std::string>& addresses, const VariroDaemon::Clock& clock) {
  PacketFilterRunner::apply(*machine_, filter_, file_, addresses, clock);
}

void Keeper::closeBlockedApps(const std::vector<std::string>& apps, const VariroDaemon::Clock& clock) {
  AppCloser::closeBlocked(*machine_, asked_, apps, clock);
}

}  // namespace kova
