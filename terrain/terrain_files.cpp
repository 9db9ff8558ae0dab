// What both terrain conversions share: their templates, their refusals and the way they write.
//
// A picture or template is only opened when it exists and is long enough, so a missing one is never
// created empty; a refusal is a beep, a message ending in "Press ENTER " and the question-mark line
// input, whose reply is discarded. Terrain files are written whole through a replacement file,
// so a failed write leaves the older file as it was and a longer older file never keeps a tail.
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/keyboard.h"
#include "terrain/terrain.h"

int64_t picture_length(const std::string &path) {
  if (!dos::file_exists(path))
    return 0;
  int file = dos::free_file();
  dos::open_binary(file, path);
  int64_t length = dos::file_length(file);
  dos::close_all();
  if (length == 0)
    dos::kill_files(path);
  return length;
}

void refuse_with_prompt(const std::string &message) {
  dos::beep();
  dos::input_question(message);
}

bool read_terrain_template(const std::string &path, const std::string &shown_name, int count,
                           std::vector<uint8_t> &bytes) {
  if (!dos::file_exists(path)) {
    refuse_with_prompt(shown_name + " does not exist. Press ENTER ");
    return false;
  }
  int file = dos::free_file();
  dos::open_binary(file, path);
  if (dos::file_length(file) < count) {
    dos::close_file(file);
    refuse_with_prompt(shown_name + " is shorter than " + std::to_string(count) +
                       " bytes. Press ENTER ");
    return false;
  }
  bytes.assign(static_cast<std::size_t>(count), 0);
  dos::get_bytes(file, bytes.data(), bytes.size());
  dos::close_file(file);
  return true;
}

void write_whole_file(const std::string &path, const std::vector<uint8_t> &bytes) {
  int file = dos::free_file();
  dos::open_binary_replace(file, path);
  dos::put_bytes(file, bytes.data(), bytes.size());
  dos::close_file(file);
}
