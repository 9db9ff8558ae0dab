// The course check: every file of a course folder that tessera knows, read once into memory and
// judged in plain words, with a reference palette that the pictures must agree with (the one
// given, else the folder's one palette file, else the palette most of the pictures share).
// Also the look the menu takes after converting pictures: which of them came with another
// palette than the others, or than the folder's palette file.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "check/finding.h"
#include "common/palette_guard.h"

namespace tessera {

// A folder where templates are looked for when the course folder has none, and how the report
// names it ("" gives the DOS folder).
struct TemplatePlace {
  std::string DosFolder; // "D:\", "C:\DATA\"
  std::string Shown;
};

// What a check read and decoded of a folder's files, kept for a later check of the same folder
// in the same run: a picture, palette or template whose length and modification time are as
// they were is taken from here instead of being read and decoded again (the game files are always
// read). Only the reading is saved; every file is judged afresh.
struct CheckMemory {
  struct Files; // check/private/check_internal.h
  std::shared_ptr<Files> Read;
};

struct CheckOptions {
  // The course folder as a DOS folder: "" for the current directory, else ending in "\" or ":".
  std::string Folder;
  // How the report names the folder and its files' folder ("" gives the DOS folder).
  std::string ShownFolder;
  // The reference palette given by the user: a palette file (its last 768 bytes, 6-bit) or a PCX
  // picture (its palette), as a DOS path; empty: the rule above.
  std::string PalettePath;
  std::string ShownPalette; // how the report names it ("" gives the path)
  // The reference palette given, already read by the caller (from a palette file of any format
  // tessera reads), or why it could not be; PalettePath then only names it.
  std::optional<Palette6> PaletteLevels;
  std::string PaletteProblem;
  std::vector<TemplatePlace> TemplatePlaces;
  // The pictures are to be converted with --remap: one whose palette differs only in the order
  // of the colours it uses (each at exactly one entry of the reference) is right.
  bool Remap = false;
  // Where the files read are kept for a later check, and taken from when unchanged; none: each
  // check reads every file.
  CheckMemory *Memory = nullptr;
  // The pictures are decoded and the files judged on at most this many threads side by side.
  unsigned Threads = 1;
};

// What the check found in one file: what is right and what is wrong with it.
struct FileReport {
  std::string File; // the name as the host folder spells it (with a folder for templates
                    // found elsewhere)
  std::string Role; // "hole picture", "course palette", ...
  std::vector<Finding> Right;
  std::vector<Finding> Wrong;

  void right(std::string_view code, std::string message, FindingData data = {}) {
    Right.push_back({code, std::move(message), std::move(data)});
  }
  void wrong(std::string_view code, std::string message, FindingData data = {}) {
    Wrong.push_back({code, std::move(message), std::move(data)});
  }
};

struct CourseReport {
  std::string Folder;    // as the report names it
  std::string Reference; // which palette was taken as the reference, and why; "" for none
  std::vector<FileReport> Files;
  // Set when the check could not be made at all (the folder or the given palette is missing or
  // unreadable); the files are then empty. The code is one of ERROR_CODES, the file the one
  // named (as the report names it).
  std::string Error;
  std::string_view ErrorCode;
  std::string ErrorFile;
  bool clean() const;
  std::size_t files_wrong() const;
};

// Checks the course folder. Never throws for what it finds; a folder that does not exist gives
// the error.
CourseReport check_course(const CheckOptions &options);

// The reference palette of a folder by the check's rule, for the conversions' palette guard:
// its levels (none when there is neither a palette file nor a picture), its name in messages
// ("COURSE.PRC", "the palette of H1.pcx"), the words that say which was taken and why, or the
// error when the folder or the palette given cannot be used.
struct ReferencePalette {
  std::optional<Palette6> Levels;
  std::string Name;
  std::string Words;
  std::string Error;
};
ReferencePalette find_reference_palette(const CheckOptions &options);
// A guard of `rule` against the reference palette.
PaletteGuard palette_guard(PaletteRule rule, const ReferencePalette &reference);

// The report as a table: the folder and the reference palette, then one row per file (file,
// role, what is right, what is wrong; long texts wrapped within their column), then a count.
std::string course_table(const CourseReport &report);
// The same findings as a JSON object (docs/check.schema.json): {"schema", "folder", "reference",
// "clean", "error", "files": [{"file", "role", "right": [...], "wrong": [...]}], "summary"},
// each finding {"code", "file", "message", "data"}.
std::string course_json(const CourseReport &report);
// A report whose check could not be made: `message` with its error code and file.
CourseReport error_report(std::string folder, std::string_view code, std::string message,
                          std::string file);

// After a menu item converted pictures with a recording guard: a note for each group of pictures
// whose colours differ, at entries they use, from the palette the others share (when `among` is
// true: the holes of item 5), and from the palette file when exactly one lies in the folder of
// the pictures. "H7.pcx has another palette than the other holes: check its colours". Empty
// when everything agrees.
std::vector<std::string> palette_notes(const std::vector<GuardedPicture> &pictures, bool among,
                                       const std::string &others);

} // namespace tessera
