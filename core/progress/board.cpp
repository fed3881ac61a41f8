#include "core/progress/board.h"

#include <iterator>

#include "core/progress/lift_metrics.h"
#include "core/progress/nutrition_metrics.h"
#include "core/progress/vitals.h"

namespace kova::ProgressBoard {

namespace {

// A section of the board: its tiles, in its own order, from the board's arguments.
using Section = std::vector<Metric> (*)(const AppData&, ProgressRange, Date, const Calendar&);

// The board's sections in the order they are listed; each is independent of the others.
constexpr Section sections[] = {liftMetrics, vitalMetrics, nutritionMetrics};

}  // namespace

std::vector<Metric> metrics(const AppData& data, ProgressRange range, Date now,
                            const Calendar& calendar) {
  std::vector<Metric> board;
  for (Section section : sections) {
    std::vector<Metric> tiles = section(data, range, now, calendar);
    board.insert(board.end(), std::make_move_iterator(tiles.begin()),
                 std::make_move_iterator(tiles.end()));
  }
  return board;
}

}  // namespace kova::ProgressBoard
