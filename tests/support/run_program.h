#pragma once
// Runs a built program with arguments and captures what it prints.

#include <string>
#include <vector>

namespace mosslet::testing {

struct ProgramResult {
  int exitCode = -1;   // the exit code, or 128 + signal number
  std::string output;  // standard output
  std::string errors;  // standard error
};

/// Runs `program` with `args` (no shell), standard input from /dev/null.
ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args);

/// Whole content of a file, or "<missing>" when it cannot be read.
std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);

/// A fresh empty folder for one test.
std::string MakeTempDir();

}  // namespace mosslet::testing
