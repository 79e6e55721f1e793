#pragma once
// Runs the real program as a child process under hostile conditions: with an
// address-space limit, a deadline, and its peak memory measured.

#include <cstddef>
#include <string>
#include <vector>

namespace mosslet::hostile {

struct ChildLimits {
  /// RLIMIT_AS of the child in bytes; 0 leaves it as it is.
  std::size_t addressSpaceBytes = 0;
  /// The child is killed when it runs longer.
  int timeoutMilliseconds = 20000;
};

struct ChildResult {
  int exitCode = -1;      ///< the exit code when it exited normally, else -1
  int signal = 0;         ///< the signal that ended it, 0 when it exited
  bool timedOut = false;  ///< killed at the deadline
  long maxRssKb = 0;      ///< peak resident memory of the child
  std::string output;     ///< standard output
  std::string errors;     ///< standard error
};

/// Runs program with args (no shell), standard input from /dev/null. Safe to
/// call from several threads at once.
[[nodiscard]] ChildResult RunChild(const std::string& program, const std::vector<std::string>& args,
                                   const ChildLimits& limits = {});

/// A short description for failure messages: exit code or signal, and stderr.
[[nodiscard]] std::string Describe(const ChildResult& result);

}  // namespace mosslet::hostile
