// pictor: a PCX picture of at most 320x200 pixels to a QSP picture.
#pragma once

#include <string>

#include "common/outcome.h"
#include "common/png_reader.h"

namespace tessera {

// The whole program: two prompts, then the conversion of the picture named into the QSP file
// named, and the text mode. A file error ends the program with its error.
Outcome convert_pcx_to_qsp();
// Shows the picture at `pcx_name` and saves it as the QSP file `qsp_name` (a "." appended when
// the name holds none), then switches to the text mode. Written: the QSP file. Refused: a picture
// too large, without pixels or of another depth, with the two lines shown after the picture's
// name. Failed: the QSP file could not be written; an older one stays as it was. A picture that
// is missing or cannot be read ends the program as a file error does (DosError). With PcxOrPng,
// a name ending in ".png" is an indexed PNG, converted as the PCX of the same indices would be;
// a PNG that cannot be read or is not indexed is refused the same way.
Outcome convert_pcx_to_qsp(const std::string &pcx_name, std::string qsp_name,
                           PictureFormats formats = PictureFormats::PcxOnly);

} // namespace tessera
