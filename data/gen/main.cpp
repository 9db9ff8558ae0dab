// Writes the program's own data files and the demo course, and the desktop icon:
//   make_data FILES_DIR DEMO_DIR [ICONS_DIR]
// FILES_DIR gets what lives in the program's home directory (menu art, shift file, templates),
// DEMO_DIR the sample course for the current directory, ICONS_DIR the icon as tessera-48.png and
// tessera-256.png, and window_icon.inc, the 48x48 icon the window shows. Every byte comes from the
// drawing code in this folder, so the same sources always give the same files.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "data/gen/course.h"
#include "data/gen/icon.h"
#include "data/gen/menu_art.h"
#include "data/gen/pcx.h"
#include "data/gen/templates.h"

namespace fs = std::filesystem;

namespace {

void write_file(const fs::path &path, const std::vector<uint8_t> &bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
  if (!out)
    throw std::runtime_error("cannot write " + path.string());
}

void write_text(const fs::path &path, const std::string &text) {
  write_file(path, std::vector<uint8_t>(text.begin(), text.end()));
}

} // namespace

int main(int argc, char **argv) {
  if (argc != 3 && argc != 4) {
    std::cerr << "usage: make_data FILES_DIR DEMO_DIR [ICONS_DIR]\n";
    return 2;
  }
  try {
    const fs::path files = argv[1], demo = argv[2];
    fs::create_directories(files);
    fs::create_directories(demo);

    write_file(files / "plomvark.bl", gen::menu_art_file(gen::draw_menu(), gen::menu_palette()));
    write_text(files / "rgb.usr", gen::shift_file());
    const gen::Palette course = gen::course_palette();
    write_file(files / "VRAKPAL.PRE", gen::palette_template(course));
    write_file(files / "hole.pre", gen::hole_template());
    write_file(files / "landplot.pre", gen::land_plot_template());

    write_file(demo / "COURSE.PRC", course.bytes());
    write_text(demo / "COURSE.CDT", gen::course_descriptions());
    write_text(demo / "STARTER.CDT", gen::starter_descriptions());
    write_file(demo / "COURSE.PCX", gen::encode_pcx(gen::draw_background(), course));
    for (int n = 1; n <= 18; ++n)
      write_file(demo / ("H" + std::to_string(n) + ".pcx"),
                 gen::encode_pcx(gen::draw_hole(n), course));
    write_file(demo / "landplot.pcx", gen::encode_pcx(gen::draw_land_plot(), course));
    write_file(demo / "landplot.pre", gen::land_plot_template());
    if (argc == 4) {
      const fs::path icons = argv[3];
      fs::create_directories(icons);
      for (int size : {48, 256})
        write_file(icons / ("tessera-" + std::to_string(size) + ".png"), gen::icon_png(size));
      write_text(icons / "window_icon.inc", gen::icon_source(48));
    }
  } catch (const std::exception &e) {
    std::cerr << "make_data: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
