// What the shield engine decides from, and what it answers.
//
// `VariroInput` is the JSON document the app sends the helper: the user's shield, a running
// deep-work period and the holds. A hold (`VariroHold`) is a hard schedule block that has begun;
// the helper keeps it, with full copies of the lists it blocks, until its end, so that editing
// or deleting the schedule or its lists cannot end the block early.
//
// `VariroState` is the engine's answer for one moment: the blocks in force, the blocks a break or
// a vacation lifts, the running break and vacation, the next schedule window and the later
// moments at which the answer can change. It has no JSON form. Lifted blocks never count in its
// derived values unless a value says so.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/base/date.h"
#include "core/base/json.h"
#include "core/variro/block_list.h"
#include "core/variro/mode.h"
#include "core/variro/schedule.h"
#include "core/variro/variro.h"

namespace kova {

// A running deep-work period; it blocks every list softly until `until` (exclusive).
struct DeepWork {
  std::string title;  // the title of the running focus session
  Date until;

  friend bool operator==(const DeepWork&, const DeepWork&) = default;

  // Both members required.
  static DeepWork fromJSON(const json::Value& v);
  void writeJSON(json::Writer& w) const;
};

// A begun hard schedule block, identified by `scheduleID`.
struct VariroHold {
  std::string scheduleID;       // the schedule whose window began the block
  std::string name;             // the schedule's name, for display
  std::vector<BlockList> lists;  // copies of the lists blocked; only ever widened
  Date start;                   // start of the window that began the block
  Date until;                   // end of the block; only ever moved later

  friend bool operator==(const VariroHold&, const VariroHold&) = default;

  // Every member required (an empty "lists" array is fine).
  static VariroHold fromJSON(const json::Value& v);
  // Members in the order scheduleID, name, lists, start, until.
  void writeJSON(json::Writer& w) const;
};

struct VariroInput {
  Variro variro;
  std::optional<DeepWork> deepWork;  // absent when none runs
  std::vector<VariroHold> holds;     // kept by the helper itself

  friend bool operator==(const VariroInput&, const VariroInput&) = default;

  // "variro" and "holds" are required ("holds": [] is fine); "deepWork" absent or null reads as
  // none. Unknown keys are ignored; anything else malformed is a DecodeError.
  static VariroInput fromJSON(const json::Value& v);
  // Members in the order variro, deepWork (only when present), holds (always, maybe empty).
  void writeJSON(json::Writer& w) const;
};

struct VariroState {
  // Why a block exists: deep work (with its title), a schedule window, or a hold.
  struct Source {
    struct DeepWorkTitle {
      std::string title;
      friend bool operator==(const DeepWorkTitle&, const DeepWorkTitle&) = default;
    };
    enum class Kind { deepWork, schedule, held };

    std::variant<DeepWorkTitle, BlockSchedule, VariroHold> value;

    static Source deepWork(std::string title) { return Source{DeepWorkTitle{std::move(title)}}; }
    static Source schedule(BlockSchedule s) { return Source{std::move(s)}; }
    static Source held(VariroHold h) { return Source{std::move(h)}; }

    Kind kind() const { return static_cast<Kind>(value.index()); }
    // The payload of each case; null for the other cases.
    const std::string* asDeepWork() const;
    const BlockSchedule* asSchedule() const;
    const VariroHold* asHeld() const;

    // "Deep work" for deep work (whatever its title), else the schedule's or the hold's name.
    std::string name() const;
    // The schedule's id or the hold's scheduleID; none for deep work.
    std::optional<std::string> scheduleID() const;

    friend bool operator==(const Source&, const Source&) = default;
  };

  struct Block {
    Source source;
    VariroMode mode = VariroMode::soft;
    std::vector<std::string> lists;     // ids of the lists blocked
    std::optional<VariroWindow> window;  // absent for deep work

    friend bool operator==(const Block&, const Block&) = default;
  };

  // The schedule window that begins soonest after `now`.
  struct Next {
    BlockSchedule schedule;
    VariroWindow window;

    friend bool operator==(const Next&, const Next&) = default;
  };

  Date now;
  std::vector<Block> blocks;  // in force
  std::vector<Block> lifted;  // would be in force, lifted by the running break or vacation
  std::optional<VariroBreak> onBreak;
  std::optional<VariroVacation> vacation;
  std::optional<Next> next;
  std::vector<Date> wakes;  // moments after `now` at which the state can change, ascending, once

  friend bool operator==(const VariroState&, const VariroState&) = default;

  bool isOn() const { return !blocks.empty(); }
  bool isOff() const { return blocks.empty(); }
  // Some block in force is hard.
  bool isHard() const;
  // Something is in force and none of it is hard.
  bool isSoft() const { return isOn() && !isHard(); }
  // No vacation runs and nothing hard is in force.
  bool allowsVacation() const { return !vacation && !isHard(); }
  // Every list id the blocks in force name.
  std::set<std::string> listIDs() const;
  bool isListFree(std::string_view id) const;
  // The latest window end among the hard blocks in force that have a window.
  std::optional<Date> hardUntil() const;
  // The block to show first: the hard block whose window ends last; failing that the first
  // deep-work block; failing that the block whose window ends last. Ties go to the earlier block.
  std::optional<Block> leading() const;
  // The title of the first deep-work block in force.
  std::optional<std::string> deepWorkTitle() const;
  // Some block in force comes from this schedule (a window of it or a hold of it).
  bool isBlocking(std::string_view scheduleID) const;
  // The share of that schedule's window already past, in 0 … 1, from the first block of it in
  // force or else lifted; none when there is no such block or it has no window.
  std::optional<double> progress(std::string_view scheduleID) const;
  // The share of the leading block's window still to run, for a progress ring: 0.62 for deep
  // work, at least 0.06 while a window runs; none when nothing leads.
  std::optional<double> remainingShare() const;
};

}  // namespace kova
