// An output written to standard output (`-o -`): the conversion writes it as a file in a private
// temporary folder, through the same code as any file, and the finished bytes are then copied to
// standard output, so that a failed conversion puts nothing there.
#pragma once

#include <filesystem>
#include <string>

namespace tessera {

// The name an output of standard output is given on the command line.
inline constexpr const char *STANDARD_OUTPUT = "-";

// A new empty folder of our own under $TMPDIR (else /tmp); empty when none could be made.
std::filesystem::path make_stream_folder();

// Copies the whole file `file` to standard output. Gives "" when every byte went out, else the
// reason ("No space left on device").
std::string copy_to_standard_output(const std::filesystem::path &file);

} // namespace tessera
