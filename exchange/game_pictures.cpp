// Drawing the game's files. The terrain files become two maps side by side above a legend row:
// a hole file its class map (eight colours) beside its elevation map (the elevation byte as the
// grey level), the land plot its pixels' upper three bits beside their lower five; the other
// files become the screen or strip they hold.
#include "exchange/game_pictures.h"

#include <algorithm>
#include <set>

#include "common/palette_levels.h"
#include "formats/background_file.h"
#include "formats/hole_file.h"
#include "formats/land_plot_file.h"
#include "formats/memory_image_file.h"
#include "formats/qsp_picture.h"
#include "platform/display.h"

namespace tessera {

namespace {

constexpr int MAP_WIDTH = TERRAIN_ROW_PIXELS;

constexpr int SCREEN_BYTES = 320 * 200;

// The map pictures: two panels with a gap, and a legend row under them.
constexpr int PANEL_GAP = 8;
constexpr int LEGEND_GAP = 4;
constexpr int LEGEND_HEIGHT = 12;
constexpr uint8_t WHITE = 8;
constexpr uint8_t BLACK = 9;
constexpr uint8_t FIRST_GREY = 10;
constexpr int MAX_GREYS = 256 - FIRST_GREY;

// Eight colours told apart also by colour-blind eyes, one for each class.
constexpr Rgb8 CLASS_COLOURS[8] = {{0, 0, 0},      {230, 159, 0}, {86, 180, 233}, {0, 158, 115},
                                   {240, 228, 66}, {0, 114, 178}, {213, 94, 0},   {204, 121, 167}};

GamePicture refused(GameFileKind kind, std::string problem) {
  GamePicture p;
  p.Kind = kind;
  p.Problem = std::move(problem);
  return p;
}

std::string count_text(uint64_t n, const char *unit) {
  return std::to_string(n) + " " + unit + (n == 1 ? "" : "s");
}

IndexedImage blank_image(int width, int height, uint8_t fill) {
  IndexedImage image;
  image.Width = width;
  image.Height = height;
  image.Pixels.assign(static_cast<std::size_t>(width) * height, fill);
  return image;
}

void fill_rect(IndexedImage &image, int x, int y, int w, int h, uint8_t colour) {
  for (int r = y; r < y + h; ++r)
    std::fill_n(image.Pixels.begin() + static_cast<std::ptrdiff_t>(r) * image.Width + x, w, colour);
}

// Text in the 8x8 glyphs of the screen, the glyphs' pixels only.
void draw_text(IndexedImage &image, int x, int y, const std::string &text, uint8_t colour) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const uint8_t *glyph = dos::glyph8x8(static_cast<uint8_t>(text[i]));
    for (int r = 0; r < 8; ++r)
      for (int c = 0; c < 8; ++c) {
        const int px = x + 8 * static_cast<int>(i) + c;
        if ((glyph[r] & (0x80 >> c)) != 0 && px >= 0 && px < image.Width && y + r >= 0 &&
            y + r < image.Height)
          image.Pixels[static_cast<std::size_t>(y + r) * image.Width + px] = colour;
      }
  }
}

uint8_t text_colour_on(const Rgb8 &c) {
  return 299 * c[0] + 587 * c[1] + 114 * c[2] > 140000 ? BLACK : WHITE;
}

// Two maps of MAP_WIDTH x rows: class numbers 0..7 on the left, values on the right drawn as
// the grey level grey_of(value), and under them the eight class colours numbered and a ramp of
// the values the map holds, from the lowest to the highest.
template <typename GreyOf>
IndexedImage two_maps(const std::vector<uint8_t> &classes, const std::vector<uint8_t> &values,
                      int rows, GreyOf grey_of, std::vector<std::string> &notes) {
  const int width = 2 * MAP_WIDTH + PANEL_GAP;
  const int legend_y = rows + LEGEND_GAP;
  IndexedImage image = blank_image(width, legend_y + LEGEND_HEIGHT, WHITE);
  image.Palette.assign(CLASS_COLOURS, CLASS_COLOURS + 8);
  image.Palette.push_back({255, 255, 255});
  image.Palette.push_back({0, 0, 0});

  const std::set<uint8_t> present(values.begin(), values.end());
  const std::vector<uint8_t> levels(present.begin(), present.end());
  // Each value present gets a grey entry of its own; a map of more values than the palette
  // has room for shares entries between neighbours.
  const bool shared = levels.size() > MAX_GREYS;
  uint8_t entry_of[256] = {};
  if (shared) {
    for (int g = 0; g < MAX_GREYS; ++g) {
      const uint8_t v = static_cast<uint8_t>(g * 255 / (MAX_GREYS - 1));
      image.Palette.push_back({grey_of(v), grey_of(v), grey_of(v)});
    }
    for (int v = 0; v < 256; ++v)
      entry_of[v] = static_cast<uint8_t>(FIRST_GREY + (v * (MAX_GREYS - 1) + 127) / 255);
    notes.push_back("the map holds " + std::to_string(levels.size()) +
                    " different values, more than the palette's room: neighbours share a grey");
  } else {
    for (std::size_t i = 0; i < levels.size(); ++i) {
      const uint8_t g = grey_of(levels[i]);
      image.Palette.push_back({g, g, g});
      entry_of[levels[i]] = static_cast<uint8_t>(FIRST_GREY + i);
    }
  }

  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < MAP_WIDTH; ++c) {
      const std::size_t at = static_cast<std::size_t>(r) * MAP_WIDTH + c;
      const std::size_t row = static_cast<std::size_t>(r) * width;
      image.Pixels[row + c] = classes[at];
      image.Pixels[row + MAP_WIDTH + PANEL_GAP + c] = entry_of[values[at]];
    }

  const int box = MAP_WIDTH / 8;
  for (int k = 0; k < 8; ++k) {
    fill_rect(image, box * k, legend_y, box, LEGEND_HEIGHT, static_cast<uint8_t>(k));
    draw_text(image, box * k + (box - 8) / 2, legend_y + 2, std::to_string(k),
              text_colour_on(CLASS_COLOURS[k]));
  }
  const int ramp_x = MAP_WIDTH + PANEL_GAP;
  for (int c = 0; c < MAP_WIDTH; ++c) {
    const uint8_t v = levels[static_cast<std::size_t>(c) * levels.size() / MAP_WIDTH];
    fill_rect(image, ramp_x + c, legend_y, 1, LEGEND_HEIGHT, entry_of[v]);
  }
  auto label = [&](uint8_t v, int x) {
    draw_text(image, x, legend_y + 2, std::to_string(v),
              text_colour_on(image.Palette[entry_of[v]]));
  };
  label(levels.front(), ramp_x + 2);
  if (levels.size() > 1) {
    const std::string last = std::to_string(levels.back());
    label(levels.back(), ramp_x + MAP_WIDTH - 2 - 8 * static_cast<int>(last.size()));
  }
  return image;
}

std::vector<Rgb8> grey_palette() {
  std::vector<Rgb8> p;
  for (int i = 0; i < 256; ++i)
    p.push_back({static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i)});
  return p;
}

std::string marker_problem(uint64_t at) {
  return "the record at offset " + std::to_string(at) + " does not start with the byte 120";
}

GamePicture draw_hole(ByteSource &source) {
  const GameFileKind kind = GameFileKind::Hole;
  if (source.size() != HOLE_FILE_BYTES)
    return refused(kind,
                   "a hole file is 39,505 bytes, this one " + count_text(source.size(), "byte"));
  const std::vector<uint8_t> file = source.read(0, HOLE_FILE_BYTES);
  const HoleFileFaults faults = hole_file_faults(file);
  for (const std::optional<std::size_t> &at :
       {faults.ClassMarkerMissing, faults.ElevationMarkerMissing})
    if (at)
      return refused(kind, marker_problem(*at));
  if (faults.WrongEnd)
    return refused(kind, "it does not end in the bytes 149 and 128");
  HoleMaps maps = decode_hole_file(file);
  const std::vector<uint8_t> &classes = maps.Classes;
  for (std::size_t i = 0; i < classes.size(); ++i)
    if (classes[i] > 7)
      return refused(kind, "the class of row " + std::to_string(i / MAP_WIDTH) + ", column " +
                               std::to_string(i % MAP_WIDTH) + " is " + std::to_string(classes[i]) +
                               ", above 7");
  GamePicture p;
  p.Kind = kind;
  p.Image = two_maps(
      classes, maps.Elevations, HOLE_MAP_ROWS, [](uint8_t v) { return v; }, p.Notes);
  return p;
}

GamePicture draw_land_plot(ByteSource &source, const GamePictureOptions &options) {
  const GameFileKind kind = GameFileKind::LandPlot;
  if (source.size() != LAND_PLOT_FILE_BYTES)
    return refused(kind, "a land plot file is 30,323 bytes, this one " +
                             count_text(source.size(), "byte"));
  const std::vector<uint8_t> file = source.read(0, LAND_PLOT_FILE_BYTES);
  const LandPlotFileFaults faults = land_plot_file_faults(file);
  if (faults.WrongLength)
    return refused(kind, "its bytes 2 and 3 do not give its length, 30,323");
  if (faults.MarkerMissing)
    return refused(kind, marker_problem(*faults.MarkerMissing));
  if (faults.WrongEnd)
    return refused(kind, "it does not end in 446 bytes 128 and the bytes 224 and 128");
  std::vector<uint8_t> pixels = decode_land_plot_file(file);
  GamePicture p;
  p.Kind = kind;
  if (options.Palette) {
    IndexedImage image;
    image.Width = MAP_WIDTH;
    image.Height = LAND_PLOT_MAP_ROWS;
    image.Pixels = std::move(pixels);
    image.Palette.assign(options.Palette->begin(), options.Palette->end());
    p.Image = std::move(image);
    return p;
  }
  std::vector<uint8_t> classes(pixels.size());
  std::vector<uint8_t> levels(pixels.size());
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    classes[i] = static_cast<uint8_t>(pixels[i] >> 5);
    levels[i] = static_cast<uint8_t>(pixels[i] & 31);
  }
  // A five-bit level as a grey by bit replication (0 black, 31 white).
  p.Image = two_maps(
      classes, levels, LAND_PLOT_MAP_ROWS,
      [](uint8_t v) { return static_cast<uint8_t>(v << 3 | v >> 2); }, p.Notes);
  return p;
}

GamePicture draw_background(ByteSource &source, const GamePictureOptions &options) {
  const GameFileKind kind = GameFileKind::Background;
  IndexedImage image;
  image.Width = BACKGROUND_WIDTH;
  image.Height = BACKGROUND_LINES;
  image.Pixels.assign(BACKGROUND_PIXELS, 0);
  const BackgroundDecode d = read_background(source, image.Pixels);
  if (std::string problem = background_problem(d); !problem.empty())
    return refused(kind, std::move(problem));
  image.Palette = options.Palette
                      ? std::vector<Rgb8>(options.Palette->begin(), options.Palette->end())
                      : grey_palette();
  image.Shape = pixel_shape(320, 200); // shown in the 320x200 mode on a 4:3 screen
  GamePicture p;
  p.Kind = kind;
  if (!options.Palette)
    p.Notes.emplace_back("no palette given: drawn in grey levels (index i as grey i)");
  p.Image = std::move(image);
  return p;
}

struct MemoryImage {
  uint16_t Offset = 0;
  uint16_t Length = 0;
  std::vector<uint8_t> Data;
  std::vector<uint8_t> Palette; // the 768 bytes after the data, when the file has them
};

std::optional<MemoryImage> read_screen_image(ByteSource &source, std::string &problem) {
  const std::optional<MemoryImageHeader> header = read_memory_image_header(source);
  if (!header) {
    problem = "a memory image starts with the byte 0xFD and a 7-byte header, this file does not";
    return std::nullopt;
  }
  MemoryImage image;
  image.Offset = header->Offset;
  image.Length = header->Length;
  if (header->Segment != dos::SCREEN_SEGMENT) {
    problem = "it is an image of memory at segment " + std::to_string(header->Segment) +
              ", not of the screen (segment 40960, 0xA000)";
    return std::nullopt;
  }
  if (image.Offset + image.Length > SCREEN_BYTES) {
    problem = "its " + count_text(image.Length, "byte") + " from offset " +
              std::to_string(image.Offset) + " reach past the 64,000 bytes of the screen";
    return std::nullopt;
  }
  std::optional<std::vector<uint8_t>> data = read_memory_image_data(source, *header);
  if (!data) {
    problem = "its header promises " + count_text(image.Length, "byte") + ", the file holds " +
              count_text(source.size() - MEMORY_IMAGE_HEADER_BYTES, "byte") + " (it is cut short)";
    return std::nullopt;
  }
  image.Data = std::move(*data);
  // A plain memory image may carry a palette after its data as a QSP picture does.
  image.Palette = read_qsp_palette(source, *header);
  return image;
}

// The colours of a memory image's palette: 6-bit levels when every byte is one (the menu art,
// pictor's 256-colour pictures), else 8-bit levels as pictor saves the palettes of the others.
std::vector<Rgb8> image_palette(const std::vector<uint8_t> &bytes, std::size_t entries) {
  const bool six_bit = std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b < 64; });
  std::vector<Rgb8> palette;
  for (std::size_t i = 0; i < entries; ++i) {
    Rgb8 c{bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2]};
    if (six_bit)
      for (uint8_t &v : c)
        v = level_8_from_6(v);
    palette.push_back(c);
  }
  return palette;
}

// The mode a QSP picture was saved from, told from what pictor leaves in it: only a picture
// shown in the 256-colour mode gets its palette cut to 6 bits; a picture of 1 or 2 bits a pixel
// fills at most the first quarter of the saved bytes (80-byte rows), and one of 1 bit at most
// the first 40 bytes of each of those rows (640-pixel rows of a picture at most 320 wide).
QspMode guess_qsp_mode(const MemoryImage &image) {
  if (std::all_of(image.Palette.begin(), image.Palette.end(), [](uint8_t b) { return b < 64; }))
    return QspMode::Vga256;
  const std::size_t quarter = image.Data.size() / 4;
  const bool rest_clear = std::all_of(image.Data.begin() + static_cast<std::ptrdiff_t>(quarter),
                                      image.Data.end(), [](uint8_t b) { return b == 0; });
  const bool any_set =
      std::any_of(image.Data.begin(), image.Data.end(), [](uint8_t b) { return b != 0; });
  if (!rest_clear || !any_set)
    return QspMode::Vga256;
  for (std::size_t row = 0; row + 80 <= quarter; row += 80)
    for (std::size_t b = row + 40; b < row + 80; ++b)
      if (image.Data[b] != 0)
        return QspMode::Cga4;
  return QspMode::Vga2;
}

std::string mode_name(QspMode mode) {
  switch (mode) {
  case QspMode::Vga256:
    return "320x200 256-colour";
  case QspMode::Cga4:
    return "320x200 4-colour";
  case QspMode::Vga2:
    return "640x480 2-colour";
  }
  return "";
}

// The saved bytes as the screen of `mode` showed them: 320 x rows of one byte a pixel, or rows
// of 80 bytes holding 4 pixels (2 bits, high bits first) or 8 pixels (plane 0, high bit first).
IndexedImage screen_of(const MemoryImage &image, QspMode mode) {
  if (mode == QspMode::Vga256) {
    IndexedImage out = blank_image(320, image.Length / 320, 0);
    std::copy(image.Data.begin(), image.Data.begin() + out.Width * out.Height, out.Pixels.begin());
    out.Shape = pixel_shape(320, 200);
    return out;
  }
  const int bits = mode == QspMode::Cga4 ? 2 : 1;
  const int width = mode == QspMode::Cga4 ? 320 : 640;
  const int rows = std::min(image.Length / 80, mode == QspMode::Cga4 ? 200 : 480);
  IndexedImage out = blank_image(width, rows, 0);
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < width; ++x) {
      const uint8_t byte = image.Data[static_cast<std::size_t>(y) * 80 + x * bits / 8];
      const int shift = 8 - bits * (x % (8 / bits) + 1);
      out.Pixels[static_cast<std::size_t>(y) * width + x] =
          static_cast<uint8_t>((byte >> shift) & ((1 << bits) - 1));
    }
  if (mode == QspMode::Cga4) {
    out.Shape = pixel_shape(320, 200);
  }
  return out;
}

GamePicture draw_memory_image(ByteSource &source, GameFileKind kind,
                              const GamePictureOptions &options) {
  std::string problem;
  std::optional<MemoryImage> image = read_screen_image(source, problem);
  if (!image)
    return refused(kind, problem);
  GamePicture p;
  p.Kind = kind;
  IndexedImage picture;
  std::size_t colours = PALETTE_ENTRIES;
  if (kind == GameFileKind::Qsp) {
    if (!holds_qsp_rows({dos::SCREEN_SEGMENT, image->Offset, image->Length}))
      return refused(kind, "a QSP picture holds whole 320-byte rows from offset 0, this one " +
                               count_text(image->Length, "byte") + " from offset " +
                               std::to_string(image->Offset));
    if (image->Palette.empty())
      return refused(kind, "a QSP picture ends with its 768-byte palette, this one has none");
    const QspMode mode = options.Mode ? *options.Mode : guess_qsp_mode(*image);
    if (!options.Mode && mode != QspMode::Vga256)
      p.Notes.push_back("drawn as the " + mode_name(mode) +
                        " screen it was saved from (told from its contents)");
    picture = screen_of(*image, mode);
    colours = mode == QspMode::Vga256 ? 256 : mode == QspMode::Cga4 ? 4 : 2;
  } else {
    picture = blank_image(320, 200, 0);
    std::copy(image->Data.begin(), image->Data.end(), picture.Pixels.begin() + image->Offset);
    picture.Shape = pixel_shape(320, 200);
  }
  if (options.Palette) {
    picture.Palette.assign(options.Palette->begin(), options.Palette->begin() + colours);
  } else if (!image->Palette.empty()) {
    picture.Palette = image_palette(image->Palette, colours);
  } else {
    picture.Palette = grey_palette();
    p.Notes.emplace_back("it holds no palette: drawn in grey levels (index i as grey i)");
  }
  p.Image = std::move(picture);
  return p;
}

bool all_markers(ByteSource &source, uint64_t start, int records) {
  for (int k = 0; k < records; k += 17) { // a sample is enough to tell the kind
    const std::vector<uint8_t> b =
        source.read(start + static_cast<uint64_t>(k) * TERRAIN_RECORD_BYTES, 1);
    if (b.empty() || b[0] != TERRAIN_RECORD_MARKER)
      return false;
  }
  return true;
}

} // namespace

std::optional<GameFileKind> kind_by_extension(const std::string &extension) {
  if (extension == "dzv")
    return GameFileKind::Background;
  if (extension == "ldm")
    return GameFileKind::LandPlot;
  if (extension == "qsp")
    return GameFileKind::Qsp;
  if (extension == "bl" || extension == "vid")
    return GameFileKind::MemoryImage;
  if (extension.size() >= 2 && extension.size() <= 3 && extension[0] == 'h' &&
      std::all_of(extension.begin() + 1, extension.end(),
                  [](char c) { return c >= '0' && c <= '9'; }))
    return GameFileKind::Hole;
  return std::nullopt;
}

std::optional<GameFileKind> kind_by_content(ByteSource &source) {
  const std::vector<uint8_t> head = source.read(0, MEMORY_IMAGE_HEADER_BYTES);
  if (source.size() == HOLE_FILE_BYTES &&
      all_markers(source, HOLE_CLASSES_AT, HOLE_SECTION_RECORDS))
    return GameFileKind::Hole;
  if (source.size() == LAND_PLOT_FILE_BYTES &&
      all_markers(source, LAND_PLOT_PIXELS_AT, LAND_PLOT_RECORDS))
    return GameFileKind::LandPlot;
  if (const std::optional<MemoryImageHeader> image = decode_memory_image_header(head);
      image && image->Segment == dos::SCREEN_SEGMENT) {
    // Whole rows from offset 0 followed by a palette are what pictor writes.
    return is_qsp_picture(*image, source.size()) ? GameFileKind::Qsp : GameFileKind::MemoryImage;
  }
  if (head.size() >= 4 && head[0] == 'b' && head[1] == 's')
    return GameFileKind::Background;
  return std::nullopt;
}

GamePicture draw_game_file(ByteSource &source, GameFileKind kind,
                           const GamePictureOptions &options) {
  switch (kind) {
  case GameFileKind::Background:
    return draw_background(source, options);
  case GameFileKind::Hole:
    return draw_hole(source);
  case GameFileKind::LandPlot:
    return draw_land_plot(source, options);
  case GameFileKind::Qsp:
  case GameFileKind::MemoryImage:
    return draw_memory_image(source, kind, options);
  }
  return refused(kind, "unknown kind");
}

std::string kind_description(GameFileKind kind) {
  switch (kind) {
  case GameFileKind::Background:
    return "background file";
  case GameFileKind::Hole:
    return "hole file";
  case GameFileKind::LandPlot:
    return "land plot file";
  case GameFileKind::Qsp:
    return "QSP picture";
  case GameFileKind::MemoryImage:
    return "memory image";
  }
  return "file";
}

} // namespace tessera
