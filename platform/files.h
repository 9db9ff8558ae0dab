// DOS files as the interpreter's file statements see them: numbered files (1..255), byte access
// with 1-based positions, text input and output with CR LF lines, the printer device, and
// whole-file operations (delete by pattern, rename, exists).
//
// Every name is a DOS path (drive, backslashes, 8.3 names without regard to case) resolved by
// drives.h. Errors that the caller does not handle throw DosError with the DOS message, which
// ends the program unless caught.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace dos {

constexpr int MAX_FILE_NUMBER = 255;

// FREEFILE: the lowest file number not in use.
int free_file();

// Byte access, reading and writing: a missing file is created empty, an existing one is never
// shortened. The position starts at 1.
void open_binary(int number, std::string_view path);
// Byte access to a new version of `path`: writes go to a temporary file beside it, which moves
// over `path` only when the file is closed without an error (close_file, close_all, or the
// program's normal end); an error, or the program ending by a fatal error, discards it
// (reset_dos, abandon_all_files), so a half-written file never takes the place of an older one.
// The new version starts empty.
void open_binary_replace(int number, std::string_view path);
// Byte access to a file that must exist: a missing one ends with "File not found" instead of
// being created empty. Gives the file number it took (free_file).
int open_existing(std::string_view path);
// Byte access, reading only, to `bytes` held in memory as a file of that length: every read,
// seek and length call works on it as on a host file, and a write ends with "Permission
// denied". Gives the file number it took (free_file); closing it frees the bytes.
int open_memory_file(std::vector<uint8_t> bytes);
// Text input: a missing file ends with "File not found".
void open_input(int number, std::string_view path);
// Text output: creates or replaces (through the same temporary-file mechanism as
// open_binary_replace). "LPT1:" (or "PRN") opens the printer: appended to TESSERA_PRINTER.
void open_output(int number, std::string_view path);

// Marks open file `number` as one the user authored and could not make again: closing it
// flushes its bytes to the disk (fsync) before a new version takes the target's name, and the
// folder after the rename, so a power cut leaves the old version or the new one, never an empty
// file. Files derived from others skip it; they can be made again. A failed flush of the file is
// an error of the close, and a new version then does not replace the old; one of the folder after
// the rename is an error of the close too, with the new version in place.
void make_durable(int number);

void close_file(int number);
void close_all();
bool is_open(int number);

int64_t file_length(int number);    // LOF
bool end_of_file(int number);       // EOF
int64_t file_position(int number);  // 1-based position of the next byte
void seek(int number, int64_t pos); // 1-based; 0 or less: "Bad record number"

// Byte reads and writes from the current position. Reads past the end deliver zero bytes and
// set end of file. Buffered: one byte at a time costs no system call.
void get_bytes(int number, uint8_t *dest, std::size_t count);
void put_bytes(int number, const uint8_t *src, std::size_t count);
uint8_t get_byte(int number);
void put_byte(int number, uint8_t value);

// The size of a file's buffer.
constexpr std::size_t FILE_BUFFER_BYTES = 64 * 1024;
// Reading in place from the buffer: the bytes buffered from the current position on, at least
// `min` of them (at most FILE_BUFFER_BYTES) unless the file ends sooner; the buffer is refilled
// from the position when it holds fewer. An empty span at the end of the file. The bytes stay
// valid until the next operation on the file; the position does not move.
std::span<const uint8_t> peek_buffered(int number, std::size_t min);
// Moves the position on by n bytes as reading them would (past the end: end of file is set).
void advance(int number, std::size_t n);

// Text input: one line (ends at CR LF, a bare LF, or the end of the file).
std::string read_line(int number);
// One number of a list separated by commas or line ends (blanks around it skipped).
double read_number(int number);
// Text output: the bytes, then CR LF when newline is true. The line width is that set by
// set_width (0 = unlimited; 255 means no automatic breaks, as for the printer).
void write_text(int number, std::string_view text, bool newline = true);
void set_width(int number, int width);

// Deletes every file matching the name or pattern (* and ?); none: "File not found".
void kill_files(std::string_view pattern);
// Renames or moves over an existing target (the host's rename).
void replace_file(std::string_view from, std::string_view to);
bool file_exists(std::string_view path);
// How many host files the file services have opened in this process (not counting the memory
// files): a figure for tests that a reader leaves the files it does not need alone.
uint64_t host_files_opened();

// Ends every open file at once without raising errors and without committing anything: pending
// replacements are discarded and bytes still buffered are dropped. What an error path calls, so
// that a save it interrupted never takes the place of the file it was to replace.
void discard_open_files();

// Ends every open file at once without raising errors: byte-access files are written out,
// pending replacements discarded. Used by reset_dos and when the process exits with files open
// outside the end of run_program.
void abandon_all_files();

// A file of a directory: its DOS name as listed ("H7.PCX", an alias for a long host name), the
// name the host folder gives it ("H7.pcx"), and its size.
struct FileEntry {
  std::string Name;
  std::string HostName;
  uint64_t Size = 0;
  // Its modification time (ns since 1970) as the listing found it; none when it vanished since.
  std::optional<int64_t> ModifiedNs;
};
// The files of a DOS directory ("" for the current one), without its subdirectories, in name
// order. A directory that does not exist: "Path not found".
std::vector<FileEntry> list_files(std::string_view dos_dir);

} // namespace dos
