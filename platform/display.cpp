// Modes and colours of the emulated VGA: the mode switch with each mode's default palette, the
// DAC port pair, and the rendering of the screen through the DAC for the hosts.
//
// Graphics pixels index the DAC directly. The text screen works as the adapter's attribute
// controller does: its 16 colours are DAC entries 0..5, 20, 7 and 56..63 of the 64-colour EGA
// table that the text mode loads.
#include "platform/display.h"
#include "platform/palette.h"
#include "platform/private/display_state.h"

#include <algorithm>
#include <cstring>

namespace dos {

Adapter adapter;

namespace {

// The 16 EGA colours, 6-bit red, green, blue.
constexpr uint8_t EGA16[16][3] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0x2A}, {0x00, 0x2A, 0x00}, {0x00, 0x2A, 0x2A},
    {0x2A, 0x00, 0x00}, {0x2A, 0x00, 0x2A}, {0x2A, 0x15, 0x00}, {0x2A, 0x2A, 0x2A},
    {0x15, 0x15, 0x15}, {0x15, 0x15, 0x3F}, {0x15, 0x3F, 0x15}, {0x15, 0x3F, 0x3F},
    {0x3F, 0x15, 0x15}, {0x3F, 0x15, 0x3F}, {0x3F, 0x3F, 0x15}, {0x3F, 0x3F, 0x3F}};

constexpr uint8_t GREYS[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};

// DAC entry of each text colour.
constexpr uint8_t TEXT_DAC_ENTRY[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

using Palette = std::array<uint8_t, 768>;

void set_entry(Palette &p, int index, int r, int g, int b) {
  p[3 * index] = static_cast<uint8_t>(r);
  p[3 * index + 1] = static_cast<uint8_t>(g);
  p[3 * index + 2] = static_cast<uint8_t>(b);
}

// One block of 24 colours going round the hue circle, starting at blue: red rises, blue falls,
// green rises, red falls, blue rises, green falls. Components move between low and high in four
// steps, the in-between values rounded half down.
void hue_block(Palette &p, int first, int low, int high) {
  int ramp[5];
  for (int k = 0; k < 5; ++k)
    ramp[k] = low + ((high - low) * k + 1) / 4;
  int c[3] = {0, 0, 4}; // ramp positions of red, green, blue
  // Component moved by each of the six legs, and its direction.
  constexpr int leg_component[6] = {0, 2, 1, 0, 2, 1};
  constexpr int leg_step[6] = {1, -1, 1, -1, 1, -1};
  int index = first;
  for (int leg = 0; leg < 6; ++leg) {
    for (int s = 0; s < 4; ++s) {
      set_entry(p, index++, ramp[c[0]], ramp[c[1]], ramp[c[2]]);
      c[leg_component[leg]] += leg_step[leg];
    }
  }
}

Palette vga256_palette() {
  Palette p{};
  for (int i = 0; i < 16; ++i)
    set_entry(p, i, EGA16[i][0], EGA16[i][1], EGA16[i][2]);
  for (int i = 0; i < 16; ++i)
    set_entry(p, 16 + i, GREYS[i], GREYS[i], GREYS[i]);
  // Three brightnesses, each in three saturations (the low end of the component ramp).
  constexpr int blocks[9][2] = {{0, 63},  {31, 63}, {45, 63}, {0, 28}, {14, 28},
                                {20, 28}, {0, 16},  {8, 16},  {11, 16}};
  for (int b = 0; b < 9; ++b)
    hue_block(p, 32 + 24 * b, blocks[b][0], blocks[b][1]);
  return p; // 248..255 stay black
}

// The text mode's 64 EGA colours: index bits 0..2 add 0x2A to blue, green, red, bits 3..5 add
// 0x15 to blue, green, red.
Palette ega64_palette() {
  Palette p{};
  for (int i = 0; i < 64; ++i) {
    auto level = [i](int primary, int secondary) {
      return ((i >> primary) & 1) * 0x2A + ((i >> secondary) & 1) * 0x15;
    };
    set_entry(p, i, level(2, 5), level(1, 4), level(0, 3));
  }
  return p;
}

Palette default_palette(Mode mode) {
  Palette p{};
  switch (mode) {
  case Mode::Text80:
    return ega64_palette();
  case Mode::Vga256:
    return vga256_palette();
  case Mode::Vga16:
    for (int i = 0; i < 16; ++i)
      set_entry(p, i, EGA16[i][0], EGA16[i][1], EGA16[i][2]);
    break;
  case Mode::Vga2:
    set_entry(p, 1, 0x3F, 0x3F, 0x3F);
    break;
  case Mode::Cga4: // black, cyan, magenta, white
    set_entry(p, 1, 0x15, 0x3F, 0x3F);
    set_entry(p, 2, 0x3F, 0x15, 0x3F);
    set_entry(p, 3, 0x3F, 0x3F, 0x3F);
    break;
  }
  return p;
}

// 6-bit DAC level to 8-bit screen level, by the program's one rule (palette.h): the window shows
// the very colours a screenshot's palette holds.
constexpr std::array<uint8_t, 64> make_levels() {
  std::array<uint8_t, 64> l{};
  for (int c = 0; c < 64; ++c)
    l[c] = level_8_from_6(static_cast<uint8_t>(c));
  return l;
}
constexpr std::array<uint8_t, 64> LEVELS = make_levels();

} // namespace

int cell_height() {
  return adapter.Height == 480 ? 16 : 8;
}

void set_mode(Mode mode) {
  Adapter &a = adapter;
  switch (mode) {
  case Mode::Text80:
    a.Width = TEXT_COLUMNS, a.Height = TEXT_ROWS, a.ColourMask = 0x0F;
    break;
  case Mode::Cga4:
    a.Width = 320, a.Height = 200, a.ColourMask = 0x03;
    break;
  case Mode::Vga2:
    a.Width = 640, a.Height = 480, a.ColourMask = 0x01;
    break;
  case Mode::Vga16:
    a.Width = 640, a.Height = 480, a.ColourMask = 0x0F;
    break;
  case Mode::Vga256:
    a.Width = 320, a.Height = 200, a.ColourMask = 0xFF;
    break;
  default: // a mode number the adapter does not have: nothing happens, as with the BIOS
    return;
  }
  a.CurrentMode = mode;
  a.PixelsToClear = true;
  a.Foreground = in_graphics() ? 15 : 7;
  a.Background = 0;
  clear_screen();
  restore_default_palette();
  mark_changed();
}

Mode current_mode() {
  return adapter.CurrentMode;
}
bool is_text_mode() {
  return !in_graphics();
}
int screen_width() {
  return adapter.Width;
}
int screen_height() {
  return adapter.Height;
}

int pixel_bits() {
  switch (adapter.CurrentMode) {
  case Mode::Vga256:
    return 8;
  case Mode::Vga16:
    return 4;
  case Mode::Vga2:
    return 1;
  case Mode::Cga4:
    return 2;
  case Mode::Text80:
    break;
  }
  return 0;
}

void restore_default_palette() {
  const Palette p = default_palette(adapter.CurrentMode);
  std::copy(p.begin(), p.end(), adapter.Dac.begin());
  adapter.DacIndex = 0;
  adapter.DacComponent = 0;
  mark_changed();
}

void out_port(uint16_t port, uint8_t value) {
  Adapter &a = adapter;
  if (port == DAC_WRITE_INDEX) {
    a.DacIndex = value;
    a.DacComponent = 0;
  } else if (port == DAC_DATA) {
    uint8_t &component = a.Dac[3 * a.DacIndex + a.DacComponent];
    if (component != (value & 0x3F)) {
      component = value & 0x3F;
      mark_changed();
    }
    if (++a.DacComponent == 3) {
      a.DacComponent = 0;
      a.DacIndex = (a.DacIndex + 1) & 0xFF;
    }
  }
}

void dac_write(int index, uint8_t red, uint8_t green, uint8_t blue) {
  out_port(DAC_WRITE_INDEX, static_cast<uint8_t>(index));
  out_port(DAC_DATA, red);
  out_port(DAC_DATA, green);
  out_port(DAC_DATA, blue);
}

void dac_write_range(int first, int count, const uint8_t *rgb) {
  out_port(DAC_WRITE_INDEX, static_cast<uint8_t>(first));
  for (int i = 0; i < 3 * count; ++i)
    out_port(DAC_DATA, rgb[i]);
}

std::span<const uint8_t, 768> dac() {
  return std::span<const uint8_t, 768>(adapter.Dac);
}

const uint8_t *screen_memory() {
  return adapter.pixels();
}

std::size_t screen_memory_size() {
  return in_graphics() ? static_cast<std::size_t>(adapter.Width) * adapter.Height : 0;
}

std::size_t write_screen(std::size_t offset, const uint8_t *bytes, std::size_t count) {
  const std::size_t size = screen_memory_size();
  if (offset >= size)
    return 0;
  const std::size_t n = std::min(count, size - offset);
  const uint8_t mask = adapter.ColourMask;
  uint8_t *dst = adapter.pixels() + offset;
  bool changed = false;
  for (std::size_t i = 0; i < n; ++i) {
    const uint8_t v = bytes[i] & mask;
    changed |= dst[i] != v;
    dst[i] = v;
  }
  if (changed)
    mark_changed();
  return n;
}

namespace {

// The text screen as a picture: 9x16 cells; the ninth column repeats the eighth for the
// line-drawing characters.
constexpr int TEXT_PICTURE_WIDTH = TEXT_COLUMNS * 9;
constexpr int TEXT_PICTURE_HEIGHT = TEXT_ROWS * 16;

// Calls put(pixel, text colour) for every pixel of the text picture, row after row.
template <typename Put> void render_text(Put put) {
  const Adapter &a = adapter;
  for (int row = 0; row < TEXT_ROWS; ++row) {
    for (int col = 0; col < TEXT_COLUMNS; ++col) {
      const uint8_t ch = a.TextMemory[2 * (row * TEXT_COLUMNS + col)];
      const uint8_t attr = a.TextMemory[2 * (row * TEXT_COLUMNS + col) + 1];
      const int fg = attr & 0x0F;
      const int bg = (attr >> 4) & 0x07;
      const uint8_t *glyph = glyph8x16(ch);
      const bool line_char = ch >= 0xC0 && ch <= 0xDF;
      for (int y = 0; y < 16; ++y) {
        const unsigned bits = (glyph[y] << 1) | (line_char ? (glyph[y] & 1) : 0);
        const std::size_t at =
            (static_cast<std::size_t>(row) * 16 + y) * TEXT_PICTURE_WIDTH + col * 9;
        for (int x = 0; x < 9; ++x)
          put(at + x, (bits >> (8 - x)) & 1 ? fg : bg);
      }
    }
  }
}

} // namespace

Frame render_frame() {
  Adapter &a = adapter;
  // The 8-bit colour of every DAC entry.
  uint8_t rgb[256][3];
  for (int i = 0; i < 256; ++i)
    for (int c = 0; c < 3; ++c)
      rgb[i][c] = LEVELS[a.Dac[3 * i + c]];

  Frame f;
  if (in_graphics()) {
    f.Width = a.Width;
    f.Height = a.Height;
    const std::size_t n = static_cast<std::size_t>(a.Width) * a.Height;
    f.Rgb.resize(n * 3);
    uint8_t *out = f.Rgb.data();
    const uint8_t *pixels = a.pixels();
    for (std::size_t i = 0; i < n; ++i, out += 3) {
      const uint8_t *c = rgb[pixels[i] & a.ColourMask];
      out[0] = c[0], out[1] = c[1], out[2] = c[2];
    }
    return f;
  }

  f.Width = TEXT_PICTURE_WIDTH;
  f.Height = TEXT_PICTURE_HEIGHT;
  f.Rgb.resize(static_cast<std::size_t>(f.Width) * f.Height * 3);
  render_text([&](std::size_t at, int colour) {
    const uint8_t *c = rgb[TEXT_DAC_ENTRY[colour]];
    uint8_t *out = &f.Rgb[at * 3];
    out[0] = c[0], out[1] = c[1], out[2] = c[2];
  });
  return f;
}

IndexedFrame render_indexed_frame() {
  Adapter &a = adapter;
  IndexedFrame f;
  if (in_graphics()) {
    f.Width = a.Width;
    f.Height = a.Height;
    f.Colours = a.ColourMask + 1;
    std::copy_n(a.Dac.begin(), 3 * f.Colours, f.Palette.begin());
    const std::size_t n = static_cast<std::size_t>(a.Width) * a.Height;
    f.Pixels.resize(n);
    const uint8_t *pixels = a.pixels();
    for (std::size_t i = 0; i < n; ++i)
      f.Pixels[i] = pixels[i] & a.ColourMask;
    return f;
  }
  f.Width = TEXT_PICTURE_WIDTH;
  f.Height = TEXT_PICTURE_HEIGHT;
  f.Colours = 16;
  for (int c = 0; c < 16; ++c)
    std::copy_n(a.Dac.begin() + 3 * TEXT_DAC_ENTRY[c], 3, f.Palette.begin() + 3 * c);
  f.Pixels.resize(static_cast<std::size_t>(f.Width) * f.Height);
  render_text([&](std::size_t at, int colour) { f.Pixels[at] = static_cast<uint8_t>(colour); });
  return f;
}

uint64_t display_generation() {
  return adapter.Generation;
}

void reset_display() {
  set_mode(Mode::Text80);
  adapter.WrapPending = false;
}

} // namespace dos
