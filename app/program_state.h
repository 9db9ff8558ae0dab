// The one reset of every program-wide value of tessera, for a new program run and for a test.
#pragma once

namespace tessera {

void reset_program_state();

} // namespace tessera
