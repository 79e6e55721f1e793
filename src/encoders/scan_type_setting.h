#pragma once
// The encoder a conversion run selects; a header of its own so that the
// settings can name it without the encoders' dependencies.

#include <cstdint>

namespace mosslet::encoders {

/// Which encoder a run uses ("/S2", "/S3", "/S4", "/SMALL", "/BUDGET="; none is
/// scan type 1). RunEncoder takes any value other than 2, 3, 4 and 100 as scan
/// type 1; the run gives kBudget to the budget encoder itself.
enum class ScanType : std::int16_t {
  kRectangles = 1,
  kRowLines = 2,
  kBackgroundLines = 3,
  kQuadrants = 4,
  kSmallest = 100,  ///< "/SMALL": the smallest file, never larger than the four's
  kBudget = 200,    ///< "/BUDGET=n": the best-looking file of at most n bytes
};

/// The terminals a file is written for ("/TERM="): what "/SMALL" may use.
enum class Terminals : std::uint8_t {
  kAll,      ///< "ALL": only commands that every terminal draws alike
  kRipterm,  ///< "RIPTERM": RIPterm 1.54 and the terminals that draw as it does
};

}  // namespace mosslet::encoders
