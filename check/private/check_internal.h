// What the parts of the course check share: the files of a course folder by their role, read
// into memory, and the pictures decoded from them.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "check/course_check.h"
#include "common/palette_match.h"
#include "common/picture_source.h"

namespace tessera::check_detail {

enum class Role {
  PaletteFile,       // *.PRC
  Descriptions,      // *.CDT
  HolePicture,       // H1.pcx .. H18.pcx (or .png)
  HoleFile,          // H1.H1 .. H18.H18
  LandPlotPicture,   // landplot.pcx (or .png)
  LandPlotFile,      // landplot.ldm
  BackgroundPicture, // another PCX picture of 1200x47, or of the name of a background file
  Background,        // *.DZV
  PaletteChart,      // VRAKPAL.PCX, written by the editor's K
  OtherPicture,      // any other PCX or PNG picture
  HoleTemplate,      // hole.pre
  LandPlotTemplate,  // landplot.pre
  PaletteTemplate,   // VRAKPAL.PRE
};

// A PCX picture as the reader sees it: its header, its palette in DAC levels, and (for an 8-bit
// picture of one plane) its pixels decoded from a fresh run state.
struct PictureData {
  bool Png = false;    // an indexed PNG, read as the PCX of its indices and palette
  std::string Refusal; // a PNG that cannot be read or is not indexed: the reader's message
  bool Pcx = false;    // a picture the reader takes: a PCX header (first byte 10), or a PNG read
  int Version = 0, Bits = 0, Planes = 0;
  int Width = 0, Height = 0, LineBytes = 0;
  bool TooShortForPalette = false; // version 5 and 768 bytes or fewer: the reader stops
  bool Tail = false;               // a 256-colour palette at the end (version 5, marker 12)
  Palette6 Levels{};               // as the reader loads it into the DAC
  bool Decoded = false;            // 8 bits in one plane, of at most the size of a course picture
  // Width x Height: the first Width bytes of each decoded line. In a course folder, empty for a
  // PCX picture that no file of the folder is compared with (only its header, palette and Used
  // are judged).
  std::vector<uint8_t> Pixels;
  int64_t MissingBytes = 0; // decoded bytes read past the end of the pixel data
  IndexSet Used;
  // A PNG's: an RGB one is read as the picture of its own colours (TrueColour), and its
  // transparent entries are marked.
  std::optional<PictureSource> Source;
  bool true_colour() const { return Source && Source->TrueColour; }
  // An RGB picture whose colours are each at one entry of the reference: its pixels and levels
  // are then those of the reference, as --remap maps it.
  bool MappedFromColours = false;
};

// Reads a PCX picture from the bytes of its file.
PictureData read_picture(const std::vector<uint8_t> &bytes);
// Reads an indexed PNG from the bytes of its file; messages name it `name`.
PictureData read_png_picture(const std::vector<uint8_t> &bytes, const std::string &name);

// A file of the course folder (or a template found elsewhere) with its role and what was read of
// it: all of it, or the part its role needs (the last 768 bytes of a palette file, the bytes a
// template gives), never more than the role can use. A picture keeps what was decoded of it,
// not its bytes.
struct CourseFile {
  Role Kind = Role::OtherPicture;
  int Hole = 0;          // 1..18 for hole pictures and hole files
  std::string Path;      // DOS path, to open it
  std::string Name;      // DOS name, "H7.PCX"
  std::string Base;      // DOS name without its extension, "H7"
  std::string Shown;     // as the report names it
  uint64_t Size = 0;     // the file's length
  bool Unread = false;   // too large for its role: not read
  std::string ReadError; // the DOS error reading it gave, if any
  std::vector<uint8_t> Bytes;
  std::optional<PictureData> Picture;
};

} // namespace tessera::check_detail

namespace tessera {

// A file as read, with the modification time it had then (its length is the file's Size).
struct CheckMemory::Files {
  struct Kept {
    int64_t ModifiedNs = 0;
    check_detail::CourseFile File;
  };
  std::map<std::string, Kept> ByPath; // by DOS path
};

} // namespace tessera

namespace tessera::check_detail {

// Largest picture file the check reads; larger ones are reported without being read.
constexpr uint64_t MAX_PICTURE_BYTES = 16u << 20;

// Reads what the role needs of the file (Path, Size and Kind set), once: its bytes, or the
// picture decoded from them, or ReadError.
void read_needed(CourseFile &file);

// The role a file of the name `name` has in a course, if the check knows it.
std::optional<Role> role_of_name(const std::string &name);
// The files of `folder` that the check knows, each read once. `shown` prefixes the names the
// report gives them. With a memory, a file unchanged since an earlier check is taken from it,
// and each file read is kept in it.
// The PCX pictures are decoded on at most `threads` threads side by side.
std::vector<CourseFile> read_course_folder(const std::string &folder, const std::string &shown,
                                           CheckMemory *memory = nullptr, unsigned threads = 1);
// One file read for a role (templates found elsewhere, the palette given by the user); nullopt
// when it does not exist.
std::optional<CourseFile> read_course_file(const std::string &folder, const std::string &name,
                                           Role kind, const std::string &shown);

// The reference palette when it needs no picture of the folder (the palette given and read, or
// the folder's one palette file); nullopt when the check's full reading must decide.
std::optional<ReferencePalette> quick_reference_palette(const CheckOptions &options);

} // namespace tessera::check_detail
