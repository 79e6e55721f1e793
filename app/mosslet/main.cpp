/*
 * Passes the command-line arguments to the conversion driver and returns its exit code.
 */
#include <string_view>
#include <vector>

#include "driver/run.h"

int main(int argc, char** argv) {
  std::vector<std::string_view> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return mosslet::driver::RunConversion(args);
}
