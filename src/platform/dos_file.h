#pragma once
// DOS-style file calls over POSIX: the same operations and the DOS error codes
// that the readers and the buffered stream report (2 file not found, 3 path
// not found, 4 too many open files, 5 access denied, 6 invalid handle, ...).

#include <cstdint>
#include <span>
#include <string>

namespace mosslet::platform {

/// DOS open modes (the AX word of the open call).
inline constexpr std::uint16_t kDosOpenRead = 0x3D00;
inline constexpr std::uint16_t kDosOpenWrite = 0x3D01;
inline constexpr std::uint16_t kDosOpenReadWrite = 0x3D02;

/// DOS error codes used here.
inline constexpr std::uint16_t kDosFileNotFound = 2;
inline constexpr std::uint16_t kDosPathNotFound = 3;
inline constexpr std::uint16_t kDosTooManyOpenFiles = 4;
inline constexpr std::uint16_t kDosAccessDenied = 5;
inline constexpr std::uint16_t kDosInvalidHandle = 6;
inline constexpr std::uint16_t kDosNoMemory = 8;
inline constexpr std::uint16_t kDosInvalidAccess = 12;
inline constexpr std::uint16_t kDosInvalidData = 13;
inline constexpr std::uint16_t kDosDiskWriteError = 101;  // a full disk, as the runtime reports it

/// Maps an errno value to the DOS error code that names the same failure.
[[nodiscard]] std::uint16_t DosErrorFromErrno(int err);

/// Opens an existing file. Only the access bits of the mode's low byte are
/// looked at (0 read, 1 write, 2 both). Returns 0 and the handle, or the DOS
/// error code and handle -1.
[[nodiscard]] std::uint16_t DosOpen(const std::string& name, std::uint16_t mode,
                                    std::int16_t& handle);
/// Reads up to count bytes; bytesRead is how many arrived (0 at the end).
[[nodiscard]] std::uint16_t DosRead(std::int16_t handle, void* destination, std::uint16_t count,
                                    std::uint16_t& bytesRead);
/// Writes count bytes; a count of 0 cuts the file at the current position.
[[nodiscard]] std::uint16_t DosWrite(std::int16_t handle, const void* source, std::uint16_t count,
                                     std::uint16_t& bytesWritten);
/// Moves the position by offset from origin 0 (start), 1 (current) or 2 (end).
[[nodiscard]] std::uint16_t DosSeek(std::int16_t handle, std::int32_t offset, std::uint8_t origin,
                                    std::int32_t& newPosition);
[[nodiscard]] std::uint16_t DosClose(std::int16_t handle);

/// Makes every later DosOpen of exactly `name` open a fresh reading, from its
/// first byte, of the file behind `descriptor` (a memory file that holds an
/// input read once) instead of the name. A descriptor of -1 ends that. One
/// name at a time; the caller keeps the descriptor open meanwhile. bytes,
/// when given, are the whole file as the caller holds it in memory, which
/// HeldBytes hands out so that nobody needs a second copy; the caller keeps
/// them until the substitution ends.
void SubstituteFile(const std::string& name, int descriptor,
                    std::span<const std::uint8_t> bytes = {});

/// The bytes given to SubstituteFile for exactly `name`; empty when it has
/// none.
[[nodiscard]] std::span<const std::uint8_t> HeldBytes(const std::string& name);

/// Number of DosRead calls made so far in this process (for tests that check
/// how reads are batched).
[[nodiscard]] std::uint64_t DosReadCallCount();

}  // namespace mosslet::platform
