// The VGA display as the programs see it: five BIOS modes, the DAC, screen memory, drawing,
// block copies and text at the cursor.
//
// Graphics memory is kept as one palette index per pixel, row after row, for every graphics
// mode; in the 320x200x256 mode that is exactly the 64,000-byte memory at segment 0xA000, so
// screen_memory() reads it directly. Every write goes through a call of this header, which
// marks the display changed (display_generation), so the window host knows when to present.
// A DAC write changes the colour of every pixel of that index at once: the hosts turn memory
// into colours through the DAC when they show or snap the screen, so callers never redraw after
// changing the palette.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/palette.h"

namespace dos {

// BIOS mode numbers.
enum class Mode : int16_t {
  Text80 = 0x03, // 80x25 text, 16 colours, code page 437
  Cga4 = 0x04,   // 320x200, 4 colours
  Vga2 = 0x11,   // 640x480, 2 colours
  Vga16 = 0x12,  // 640x480, 16 colours (four planes)
  Vga256 = 0x13, // 320x200, 256 colours, linear memory
};

constexpr uint16_t SCREEN_SEGMENT = 0xA000;
constexpr uint16_t DAC_WRITE_INDEX = 0x3C8;
constexpr uint16_t DAC_DATA = 0x3C9;

// Switches mode: clears the screen, puts the cursor at row 1, column 1, sets the text colours to
// their defaults (7 on 0 in text, 15 on 0 in graphics) and loads the mode's default palette.
// A mode number outside the enumeration changes nothing, as the BIOS ignores it.
void set_mode(Mode mode);
Mode current_mode();
bool is_text_mode();
int screen_width();  // pixels (80 in text mode: cells)
int screen_height(); // pixels (25 in text mode: rows)
int pixel_bits();    // bits per pixel of the graphics mode: 8, 4, 1 or 2

// Loads the current mode's default palette into the DAC without touching the screen.
void restore_default_palette();

// DAC ports: 0x3C8 takes the write index, 0x3C9 red, green, blue in turn, after which the index
// moves on by itself. Only the low 6 bits of a data write count.
void out_port(uint16_t port, uint8_t value);
// Convenience for one entry: index write then three data writes.
void dac_write(int index, uint8_t red, uint8_t green, uint8_t blue);
// Writes `count` entries of red, green, blue from `rgb` into the DAC from entry `first`, through
// the same ports as dac_write (each component masked to 6 bits).
void dac_write_range(int first, int count, const uint8_t *rgb);
// The 768 bytes of the DAC (6-bit values), read-only.
std::span<const uint8_t, 768> dac();

// Screen memory of the 320x200x256 mode, read-only: 64,000 bytes, pixel (x, y) at 320y + x. In
// other graphics modes it is the mode's pixel array (one index per pixel, width x height
// bytes); in text mode its size is 0.
const uint8_t *screen_memory();
std::size_t screen_memory_size();
// Copies `count` bytes into screen memory from byte `offset` on (pixel 320y + x in
// 320x200x256), each masked to the mode's colours. Bytes that would land past the end of screen
// memory are dropped; returns how many were written (0 in text mode).
std::size_t write_screen(std::size_t offset, const uint8_t *bytes, std::size_t count);

// The bytes of the mode's memory as the adapter holds it, from a byte offset: in 320x200x256
// the linear memory; in the 640x480 modes plane 0 (80 bytes a row, leftmost pixel in the high
// bit); in 320x200x4 rows of 80 bytes, 2 bits a pixel from the high bits. Past the end: zeros.
void read_video_memory(uint32_t offset, uint8_t *dest, std::size_t count);
// Writes into the mode's memory in the same layout (used by memory image files).
void write_video_memory(uint32_t offset, const uint8_t *src, std::size_t count);

// Drawing in a palette colour, inclusive coordinates, clipped to the screen.
void draw_pixel(int x, int y, int colour);
int read_pixel(int x, int y); // 0 outside the screen
void draw_line(int x1, int y1, int x2, int y2, int colour);
void draw_box(int x1, int y1, int x2, int y2, int colour); // outline
void fill_box(int x1, int y1, int x2, int y2, int colour);

// Block buffers: 16-bit width in bits, 16-bit height, then the rows (little-endian words).
// 256 colours: one byte a pixel (width = 8 x pixels). 16 and 2 colours: each row is its planes
// one after another, each ceil(width/8) bytes, leftmost pixel in the high bit (width = pixels,
// the bits of one plane). 4 colours: 2 bits a pixel packed from the high bits (width = 2 x
// pixels); rows are ceil(width/8) bytes. A block reaching past an edge is clipped. Rectangles
// may name their corners in any order and are clipped to the screen; in text mode blocks are
// empty (4 bytes, width and height 0) and drawing does nothing.
enum class BlockOp { Replace, Xor };
std::size_t block_bytes(int x1, int y1, int x2, int y2); // size get_block needs
// Copies the rectangle into dest (at least block_bytes bytes); returns the bytes written. A
// smaller dest gets only the whole rows that fit, and the height word counts those.
std::size_t get_block(int x1, int y1, int x2, int y2, std::span<uint8_t> dest);
// Draws a block with its top-left corner at (x, y). Reads only inside block: a buffer shorter
// than its header claims draws the pixels it holds.
void put_block(int x, int y, std::span<const uint8_t> block, BlockOp op);

// Text at the cursor. Rows and columns count from 1: 80x25 in text mode, 40x25 cells of 8x8 in
// the 320x200 modes, 80x30 cells of 8x16 in the 640x480 modes.
int text_rows();
int text_columns();
void locate(int row, int column);
int cursor_row();
int cursor_column();
// Text mode: foreground 0..15 and background 0..7 make the attribute byte (foreground 16..31
// sets the blink bit, shown as steady). Graphics: the
// foreground is the palette index of the glyph's pixels; the cell background is painted 0.
void set_text_colour(int foreground, int background = 0);
int text_foreground();
// Prints code page 437 bytes at the cursor, wrapping at the right edge. With newline, the cursor
// then goes to column 1 of the next row, scrolling the screen up one text row on the last row.
// Writing the last column moves the cursor to column 1 of the next row, except on the last
// row: there the cursor stays in the last column and printing without a line break never
// scrolls; only a further character (or a line break) scrolls. All bytes are glyphs (control
// codes included).
void print(std::string_view text, bool newline = false);
inline void print_line(std::string_view text) {
  print(text, true);
}
// Clears the whole screen (text: blanks in the current colours; graphics: colour 0) and puts
// the cursor at row 1, column 1.
void clear_screen();
// Text mode memory: 80x25 pairs of character and attribute (4,000 bytes).
std::span<const uint8_t, 4000> text_memory();

// The glyph tables (code page 437) built from the console fonts at build time.
const uint8_t *glyph8x8(uint8_t ch);  // 8 bytes, top row first, high bit left
const uint8_t *glyph8x16(uint8_t ch); // 16 bytes

// Renders the screen as shown through the DAC into 8-bit RGB: width() x height() x 3 bytes.
// Text mode renders 720x400 (9x16 cells; the ninth column repeats the eighth for 0xC0..0xDF),
// text colour c showing DAC entry 0..5, 20, 7, 56..63 (the text mode's EGA palette); graphics
// pixels show DAC entry (pixel & the mode's colour mask).
struct Frame {
  int Width = 0;
  int Height = 0;
  std::basic_string<uint8_t> Rgb;
};
Frame render_frame();
// The same picture as palette indices, for screenshots: Width x Height bytes and the `Colours`
// palette entries they index, as 6-bit DAC levels. Graphics: the pixels (masked to the mode's
// colours) and DAC entries 0 .. colours - 1. Text: the 720x400 picture, each pixel the text colour
// (0..15) it shows, and the palette the 16 DAC entries those colours show.
struct IndexedFrame {
  int Width = 0;
  int Height = 0;
  std::basic_string<uint8_t> Pixels;
  Palette6 Palette{};
  int Colours = 0;
};
IndexedFrame render_indexed_frame();
// Moves on with every change to what the screen shows: pixels, DAC entries, the mode, text and
// the cursor position. A write that leaves a pixel, a DAC value or the cursor as it was does not
// move it. The window host presents a frame only when it moved.
uint64_t display_generation();

// Power-on state: text mode, cleared, default colours and palette.
void reset_display();

} // namespace dos
