/*
 * Runs a program as a child process under a time limit and an optional address-space limit,
 * collecting its output, its error text, how it ended and its peak memory. One poll loop drains
 * both pipes until they reach end of file or the deadline passes, and the child is reaped after
 * that, so a full pipe does not leave it blocked while the parent waits. A second function turns
 * the result into text.
 */
#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace mosslet::hostile {

ChildResult RunChild(const std::string& program, const std::vector<std::string>& args,
                     const ChildLimits& limits) {
  ChildResult result;
  int out[2];
  int err[2];
  // Close-on-exec, so that a child started by another thread never holds
  // these pipes open.
  if (::pipe2(out, O_CLOEXEC) != 0) return result;
  if (::pipe2(err, O_CLOEXEC) != 0) {
    ::close(out[0]);
    ::close(out[1]);
    return result;
  }
  // Built before the fork because allocating is not async-signal-safe. The pointers borrow from
  // program and args, and exec needs the closing null.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  const pid_t pid = ::fork();
  if (pid == 0) {
    // Only async-signal-safe calls from here to exec.
    const int devNull = ::open("/dev/null", O_RDONLY);
    ::dup2(devNull, 0);
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    // Zero means no limit. Set after the fork, it leaves the parent's own limit alone.
    if (limits.addressSpaceBytes != 0) {
      const rlimit limit{limits.addressSpaceBytes, limits.addressSpaceBytes};
      ::setrlimit(RLIMIT_AS, &limit);
    }
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  if (pid < 0) {
    ::close(out[0]);
    ::close(err[0]);
    return result;
  }

  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(limits.timeoutMilliseconds);
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  int open = 2;
  char buffer[65536];
  while (open > 0) {
    // Recomputed on each pass, so steady output cannot extend the deadline. The cast truncates:
    // 0.7 ms left counts as 0 and times out.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      ::kill(pid, SIGKILL);
      result.timedOut = true;
      break;
    }
    const int ready = ::poll(fds, 2, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) break;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        ::close(fds[i].fd);
        // poll skips negative descriptors, and the cleanup loop below knows not to close this one
        // again.
        fds[i].fd = -1;
        --open;
      } else {
        (i == 0 ? result.output : result.errors).append(buffer, static_cast<std::size_t>(n));
      }
    }
  }
  for (pollfd& fd : fds) {
    if (fd.fd >= 0) ::close(fd.fd);
  }

  int status = 0;
  rusage usage{};
  while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  result.maxRssKb = usage.ru_maxrss;
  // A failed exec shows up here as exit code 127.
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

std::string Describe(const ChildResult& result) {
  std::string text;
  // A child killed at the deadline reads "timed out; killed by signal 9; ...".
  if (result.timedOut) text += "timed out; ";
  if (result.signal != 0) {
    text += "killed by signal " + std::to_string(result.signal);
  } else {
    text += "exit code " + std::to_string(result.exitCode);
  }
  text += "; peak memory " + std::to_string(result.maxRssKb) + " KB";
  text += "; stdout: \"" + result.output + "\"";
  if (!result.errors.empty()) text += "; stderr: \"" + result.errors + "\"";
  return text;
}

}  // namespace mosslet::hostile
