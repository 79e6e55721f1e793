#pragma once
// Where the bytes of an output file go, for every program that writes whole
// files (the RIP file writer, rip2png's PNG): a regular file (or a new name)
// is written to a temporary file in its folder and put under its name only
// when complete; a device, a pipe or this program's own standard output is
// written directly; a symbolic link, live or dangling, is followed and the
// file it names replaced.
//
// The temporary file is unnamed (O_TMPFILE) where the file system allows it,
// so that even a killed process leaves nothing behind; elsewhere it is
// ".NAME.XXXXXX" beside the output, removed on failure and on the signals of
// RemoveTemporaryFilesOnSignals. Replacing a file gives its name a new file:
// another hard link to the old one keeps the old contents.

#include <string>

namespace mosslet::platform {

struct OutputPlace {
  int fd = -1;             ///< where to write; -1 when not open
  std::string tempPath;    ///< the named temporary file; empty when unnamed or written directly
  std::string targetPath;  ///< the name the finished file is put under
  bool unnamed = false;    ///< written to an unnamed temporary file, linked in by CommitOutput
};

/// Opens the place for name. Returns 0, or an errno value with nothing left on
/// disk: EISDIR for a folder or a name ending in "/", ENOENT or ENOTDIR for a
/// missing folder, EACCES (and the like) for an existing output that may not
/// be written or a folder where no temporary file can be made. A replaced
/// file's mode, owner and group go to the temporary file (owner and group as
/// far as this process may set them).
[[nodiscard]] int OpenOutput(const std::string& name, OutputPlace& place);

/// Puts the finished file under its name and closes the descriptor. Returns
/// 0, or an errno value with the temporary file gone and the target as it was.
[[nodiscard]] int CommitOutput(OutputPlace& place);

/// Closes the descriptor and removes the temporary file; the target stays as
/// it was.
void DiscardOutput(OutputPlace& place) noexcept;

/// True when both names exist and are one regular file, whatever links or
/// paths lead to it.
[[nodiscard]] bool SameRegularFile(const std::string& first, const std::string& second);

/// True when name is an existing file that this process may write but whose
/// folder it may not: such a file cannot be replaced, since no temporary file
/// can be made beside it.
[[nodiscard]] bool WritableFileInLockedFolder(const std::string& name);

/// Installs handlers for SIGINT, SIGTERM and SIGHUP (those not ignored or
/// handled already) that remove every named temporary file of an open output
/// and then end the process as the signal would; the outputs stay as they
/// were.
void RemoveTemporaryFilesOnSignals() noexcept;

}  // namespace mosslet::platform
