#include "core/training/number_text.h"

#include <cmath>

#include "core/base/numbers.h"

namespace kova {

std::string formatNumber(double x) {
  if (std::isnan(x)) return "nan";
  if (std::isinf(x)) return x < 0 ? "-inf" : "inf";
  // The steps hold for whole numbers too: from 2^52 on, x × 100 and the division back may land
  // on a neighbouring double. Only where x × 100 overflows is x taken as it stands.
  double hundredfold = x * 100;
  double r = std::isfinite(hundredfold) ? roundHalfAway(hundredfold) / 100 : x;
  if (r == std::trunc(r)) {
    if (auto whole = exactInt64(r)) return std::to_string(*whole);
    return format("%.0f", r);
  }
  std::string text = format("%.2f", r);
  if (!text.empty() && text.back() == '0') text.pop_back();
  return text;
}

}  // namespace kova
