// Times single RIP commands in the replayer, in process: each command is
// replayed on a fresh screen until a tenth of a second has passed, and the
// best of five such rounds is printed as milliseconds a command.
//   bench_replay [COMMAND...]
// With no commands, a table of the largest shapes of each kind.

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "replay/replayer.h"

namespace {

double MillisecondsPerCommand(const std::string& command) {
  using Clock = std::chrono::steady_clock;
  const std::string file = "!" + command + "\r\n";
  double best = 1e300;
  for (int round = 0; round < 5; ++round) {
    mosslet::replay::Replayer replayer;
    long count = 0;
    const auto start = Clock::now();
    auto now = start;
    while (now - start < std::chrono::milliseconds(100)) {
      (void)replayer.ReplayFile(file, mosslet::replay::Reading::kLenient);
      ++count;
      now = Clock::now();
    }
    const double ms =
        std::chrono::duration<double, std::milli>(now - start).count() / static_cast<double>(count);
    if (ms < best) best = ms;
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> commands(argv + 1, argv + argc);
  if (commands.empty()) {
    // Centre of the screen, radius 1295 (the largest), angles 10 to 300.
    commands = {"|CHS4VZZ",           "|OHS4V00A0ZZZZ", "|oHS4VZZZZ",     "|AHS4V0A8CZZ",
                "|VHS4V0A8CZZZZ",     "|IHS4V0A8CZZ",   "|iHS4V0A8CZZZZ", "|IHS4V0A0AZZ",
                "|IHS4V0A0BZZ",       "|iHS4V00A0ZZZZ", "|IHS4V0A8C0A",   "|=00000003|IHS4V0A8CZZ",
                "|S0702|IHS4V0A8CZZ", "|F0A0A0F"};
  }
  std::puts("| command | ms |");
  std::puts("|---|---:|");
  for (const std::string& command : commands)
    std::printf("| `%s` | %.4f |\n", command.c_str(), MillisecondsPerCommand(command));
  return 0;
}
