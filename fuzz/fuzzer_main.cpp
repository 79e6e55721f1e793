// The libFuzzer face of one fuzz entry; MOSSLET_FUZZ_ENTRY names it.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz_entries.h"
#include "fuzz_support.h"

#ifndef MOSSLET_FUZZ_ENTRY
#error "MOSSLET_FUZZ_ENTRY must name the entry this program fuzzes"
#endif

extern "C" int LLVMFuzzerInitialize([[maybe_unused]] int* argc, [[maybe_unused]] char*** argv) {
#ifdef MOSSLET_FUZZ_MAX_LEN
  // The entry's own cap on an input's length, unless the command line sets
  // one: libFuzzer reads its flags after this call.
  static std::vector<char*> args;
  static char maxLen[] = "-max_len=" MOSSLET_FUZZ_MAX_LEN;
  args.assign(*argv, *argv + *argc);
  if (std::none_of(args.begin(), args.end(),
                   [](const char* arg) { return std::strncmp(arg, "-max_len=", 9) == 0; })) {
    args.insert(args.begin() + 1, maxLen);
    args.push_back(nullptr);
    *argc = static_cast<int>(args.size()) - 1;
    *argv = args.data();
  }
#endif
  // The run prints its notice for every input; the fuzzer's own reports go
  // to standard error and stay.
  const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (devNull >= 0) {
    ::dup2(devNull, STDOUT_FILENO);
    ::close(devNull);
  }
  (void)mosslet::fuzz::ScratchDir();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return mosslet::fuzz::MOSSLET_FUZZ_ENTRY(data, size);
}
