// Running the exchange oracle (exchange_oracle.py, with Pillow) and ImageMagick.
#include "tests/exchange/oracle.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/support/child.h"
#include "tests/support/e2e.h"

namespace oracle {

namespace {

// Has outside tools write and read the test files, so that the program is not judged by its own
// code. Writers given colours put them in a text file beside the target, run the Python script
// through oracle() and delete the list. Readers let the script turn a palette or picture into
// text, parse it and delete it; identify() asks ImageMagick instead.
const std::string PYTHON = "/usr/bin/python3";
const std::string SCRIPT = std::string(SOURCE_DIR) + "/tests/exchange/exchange_oracle.py";

// Keeps spaces and $ in a path from the shell; the path itself must hold no single quote.
std::string shell_quoted(const fs::path &p) {
  return "'" + p.string() + "'";
}

// ASSERT_TRUE needs a void function and returns from this one alone: after a failure the caller
// still goes on to its next step.
void oracle(const std::string &args) {
  const std::string command = PYTHON + " " + shell_quoted(SCRIPT) + " " + args;
  ASSERT_TRUE(run(command)) << command;
}

// Two digits make a byte, so 0aff gives 10 and 255; a single digit left at the end is dropped.
std::vector<uint8_t> from_hex(const std::string &hex) {
  std::vector<uint8_t> out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

fs::path colour_list(const fs::path &beside, const std::vector<Rgb> &colours) {
  fs::path list = beside;
  list += ".colours";
  std::ofstream out(list);
  // The cast to int makes the stream write numbers; a uint8_t would go out as a character.
  for (const Rgb &c : colours)
    out << int(c[0]) << ' ' << int(c[1]) << ' ' << int(c[2]) << '\n';
  return list;
}

std::string output_of(const std::string &command) {
  return test_kit::run_shell(command).Out;
}

} // namespace

bool run(const std::string &command) {
  return std::system(command.c_str()) == 0;
}

Rgb PngRead::rgb(int x, int y) const {
  return Palette.at(index(x, y));
}

// Rows lie one after another: at a width of 16, (2, 1) is entry 18. x has to be below Width, since
// at() throws only past the last pixel.
uint8_t PngRead::index(int x, int y) const {
  return Pixels.at(static_cast<std::size_t>(y) * Width + x);
}

PngRead read_png(const fs::path &file) {
  fs::path out = file;
  out += ".pillow";
  oracle("read-png " + shell_quoted(file) + " " + shell_quoted(out));
  PngRead r;
  std::ifstream in(out);
  int entries = 0;
  std::string palette_hex, pixel_hex;
  in >> r.Mode >> r.Width >> r.Height >> r.Aspect >> entries >> palette_hex >> pixel_hex;
  const std::vector<uint8_t> palette = from_hex(palette_hex);
  for (std::size_t i = 0; i + 2 < palette.size(); i += 3)
    r.Palette.push_back({palette[i], palette[i + 1], palette[i + 2]});
  r.Pixels = from_hex(pixel_hex);
  fs::remove(out);
  return r;
}

std::string identify(const fs::path &file) {
  std::string s = output_of("/usr/bin/identify -format '%m %w %h %[png:IHDR.color-type-orig] "
                            "%[png:IHDR.bit-depth-orig]' " +
                            shell_quoted(file) + " 2>&1");
  return s;
}

void write_palette(const std::string &kind, const fs::path &file, const std::vector<Rgb> &colours) {
  const fs::path list = colour_list(file, colours);
  oracle("write " + kind + " " + shell_quoted(file) + " " + shell_quoted(list));
  fs::remove(list);
}

void write_png(const fs::path &file, int bits, const std::vector<Rgb> &colours, int width,
               int height) {
  const fs::path list = colour_list(file, colours);
  oracle("write-png " + shell_quoted(file) + " " + std::to_string(bits) + " " + shell_quoted(list) +
         " " + std::to_string(width) + " " + std::to_string(height));
  fs::remove(list);
}

void write_rgb_png(const fs::path &file) {
  oracle("write-rgb-png " + shell_quoted(file));
}

GplRead read_gpl(const fs::path &file) {
  fs::path out = file;
  out += ".gimp";
  oracle("read-gpl " + shell_quoted(file) + " " + shell_quoted(out));
  GplRead r;
  std::ifstream in(out);
  std::getline(in, r.Name);
  std::getline(in, r.Columns);
  for (std::string line; std::getline(in, line);) {
    // A tab parts the three numbers from the name. Without one, find gives npos, the whole line is
    // read for numbers and the name is left empty.
    const std::size_t tab = line.find('\t');
    std::istringstream numbers(line.substr(0, tab));
    int red = 0, green = 0, blue = 0;
    numbers >> red >> green >> blue;
    r.Colours.push_back(
        {static_cast<uint8_t>(red), static_cast<uint8_t>(green), static_cast<uint8_t>(blue)});
    r.Names.push_back(tab == std::string::npos ? "" : line.substr(tab + 1));
  }
  fs::remove(out);
  return r;
}

} // namespace oracle
