// Runs a command several times and prints the best wall time in milliseconds
// and the largest peak resident size in kilobytes:
//   bench_time RUNS COMMAND [ARGS...]
// The command's standard output goes to /dev/null, so that nothing waits on a
// terminal.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: bench_time RUNS COMMAND [ARGS...]\n", stderr);
    return 2;
  }
  const int runs = std::max(1, std::atoi(argv[1]));
  double best = 1e300;
  long peak = 0;
  for (int run = 0; run < runs; ++run) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child < 0) return 1;
    if (child == 0) {
      const int devnull = open("/dev/null", O_WRONLY);
      if (devnull >= 0) dup2(devnull, STDOUT_FILENO);
      execv(argv[2], argv + 2);
      _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) < 0) return 1;
    const auto stop = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::fprintf(stderr, "%s failed\n", argv[2]);
      return 1;
    }
    best = std::min(best, std::chrono::duration<double, std::milli>(stop - start).count());
    peak = std::max(peak, usage.ru_maxrss);
  }
  std::printf("%.2f %ld\n", best, peak);
  return 0;
}
