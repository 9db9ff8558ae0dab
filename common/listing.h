// The lines of the command interpreter's directory listing, as the picker and find_home_dir read
// them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tessera {

// The lines "dir" prints for `pattern` ("" for the whole current directory), without their line
// ends. The listing is taken from the interpreter as text instead of through a listing file in the
// current directory: such a file cannot be made in a folder the user may only read, and it would
// replace (and then delete) a file of the user's that had its name. A current directory that no
// longer exists ends the caller with "Path not found"; any other error while listing gives no
// lines.
std::vector<std::string> directory_lines(std::string_view pattern);

} // namespace tessera
