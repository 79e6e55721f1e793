#pragma once
// Where the bytes of an output file go, shared by the RIP file writer and the
// other programs that write whole files: a regular file (or a new name) is
// written to a temporary file beside it and renamed over it when complete; a
// device, a pipe or this program's own standard output is written directly; a
// symbolic link, live or dangling, is followed and the file it names replaced.
// Not installed: the library's users see it only through SaveObject.

#include <string>

namespace mosslet::rip::detail {

struct OutputPlace {
  int fd = -1;             ///< where to write; -1 when not open
  std::string tempPath;    ///< the temporary file, empty when written directly
  std::string targetPath;  ///< the name the temporary file is renamed to
};

/// Opens the place for name. Returns 0, or an errno value with nothing left on
/// disk: a folder, a missing or unwritable folder, an existing output that may
/// not be written, a dangling link whose target cannot be made. A replaced
/// file's mode, owner and group go to the temporary file (owner and group as
/// far as this process may set them). The temporary file is removed by the
/// handlers of RemoveTemporaryFilesOnSignals until CommitOutput or
/// DiscardOutput.
[[nodiscard]] int OpenOutput(const std::string& name, OutputPlace& place);

/// Closes the descriptor and renames the temporary file over the target.
/// Returns 0, or an errno value with the temporary file removed.
[[nodiscard]] int CommitOutput(OutputPlace& place);

/// Closes the descriptor and removes the temporary file; the target stays as
/// it was.
void DiscardOutput(OutputPlace& place) noexcept;

/// Forgets a temporary file that the caller has removed or renamed itself.
void ForgetTemporary(const std::string& tempPath) noexcept;

/// True when both names exist and are one regular file, whatever links or
/// paths lead to it.
[[nodiscard]] bool SameRegularFile(const std::string& first, const std::string& second);

}  // namespace mosslet::rip::detail
