// The libFuzzer face of one fuzz entry; MOSSLET_FUZZ_ENTRY names it.

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

#include "fuzz_entries.h"
#include "fuzz_support.h"

#ifndef MOSSLET_FUZZ_ENTRY
#error "MOSSLET_FUZZ_ENTRY must name the entry this program fuzzes"
#endif

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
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
