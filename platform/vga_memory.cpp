// Graphics memory of the emulated VGA: pixels, lines and boxes clipped to the screen, block
// copies in each mode's block layout, and the byte view of each mode's memory.
//
// Pixels are kept one palette index per pixel; the planar and packed layouts exist only at the
// edges (block buffers and read_video_memory / write_video_memory), converted on the way.
#include "platform/display.h"
#include "platform/private/display_state.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <utility>

namespace dos {

namespace {

// The programs compute coordinates in 16-bit integers; clamping keeps line loops bounded.
int clamp16(int v) {
  return std::clamp(v, -32768, 32767);
}

bool on_screen(int x, int y) {
  return x >= 0 && y >= 0 && x < adapter.Width && y < adapter.Height;
}

uint8_t *pixel_row(int y) {
  return adapter.pixels() + static_cast<std::size_t>(y) * adapter.Width;
}

// How a block row is laid out in the current mode.
struct BlockLayout {
  int BitsPerPixel; // unit of the block's width word
  int Planes;       // planes stored one after another in each row
};

BlockLayout block_layout() {
  switch (adapter.CurrentMode) {
  case Mode::Vga256:
    return {8, 1};
  case Mode::Vga16:
    return {1, 4};
  case Mode::Vga2:
    return {1, 1};
  case Mode::Cga4:
    return {2, 1};
  case Mode::Text80:
    break;
  }
  return {0, 0};
}

// Bytes of one plane of a block row `bits` wide.
std::size_t plane_bytes(int bits) {
  return (static_cast<std::size_t>(bits) + 7) / 8;
}

// Clips an inclusive rectangle (any corner order) to the screen; false when nothing is left.
bool clip_rect(int &x1, int &y1, int &x2, int &y2) {
  if (x1 > x2)
    std::swap(x1, x2);
  if (y1 > y2)
    std::swap(y1, y2);
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, adapter.Width - 1);
  y2 = std::min(y2, adapter.Height - 1);
  return in_graphics() && x1 <= x2 && y1 <= y2;
}

void put_word(uint8_t *p, int v) {
  p[0] = static_cast<uint8_t>(v & 0xFF);
  p[1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}

int get_word(const uint8_t *p) {
  return p[0] | (p[1] << 8);
}

// Byte b spread to eight byte lanes in memory order, lane i holding bit 7 - i (0 or 1).
constexpr std::array<uint64_t, 256> make_bit_lanes() {
  std::array<uint64_t, 256> t{};
  for (int b = 0; b < 256; ++b)
    for (int i = 0; i < 8; ++i)
      if ((b >> (7 - i)) & 1)
        t[b] |= uint64_t{1} << (std::endian::native == std::endian::little ? 8 * i : 8 * (7 - i));
  return t;
}
constexpr std::array<uint64_t, 256> BIT_LANES = make_bit_lanes();

// dst ^= src over n bytes, eight at a time (block and screen never overlap).
void xor_bytes(uint8_t *dst, const uint8_t *src, std::size_t n) {
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t a, b;
    std::memcpy(&a, dst + i, 8);
    std::memcpy(&b, src + i, 8);
    a ^= b;
    std::memcpy(dst + i, &a, 8);
  }
  for (; i < n; ++i)
    dst[i] ^= src[i];
}

// Bytes of one row of the mode's adapter memory (0 in text mode).
int memory_row_bytes() {
  switch (adapter.CurrentMode) {
  case Mode::Vga256:
    return 320;
  case Mode::Vga16:
  case Mode::Vga2:
  case Mode::Cga4:
    return 80;
  case Mode::Text80:
    break;
  }
  return 0;
}

} // namespace

void draw_pixel(int x, int y, int colour) {
  if (!in_graphics() || !on_screen(x, y))
    return;
  uint8_t &pixel = pixel_row(y)[x];
  const uint8_t c = static_cast<uint8_t>(colour) & adapter.ColourMask;
  if (pixel != c) {
    pixel = c;
    mark_changed();
  }
}

int read_pixel(int x, int y) {
  if (!in_graphics() || !on_screen(x, y))
    return 0;
  return pixel_row(y)[x] & adapter.ColourMask;
}

void draw_line(int x1, int y1, int x2, int y2, int colour) {
  if (!in_graphics())
    return;
  x1 = clamp16(x1), y1 = clamp16(y1), x2 = clamp16(x2), y2 = clamp16(y2);
  if (y1 == y2 || x1 == x2) { // straight lines are boxes one pixel thick
    fill_box(x1, y1, x2, y2, colour);
    return;
  }
  const uint8_t c = static_cast<uint8_t>(colour) & adapter.ColourMask;
  // Bresenham, walking from the first end point.
  const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  int x = x1, y = y1;
  for (;;) {
    if (on_screen(x, y))
      pixel_row(y)[x] = c;
    if (x == x2 && y == y2)
      break;
    const int e2 = 2 * err;
    if (e2 >= dy)
      err += dy, x += sx;
    if (e2 <= dx)
      err += dx, y += sy;
  }
  mark_changed();
}

void draw_box(int x1, int y1, int x2, int y2, int colour) {
  if (x1 > x2)
    std::swap(x1, x2);
  if (y1 > y2)
    std::swap(y1, y2);
  fill_box(x1, y1, x2, y1, colour);
  fill_box(x1, y2, x2, y2, colour);
  fill_box(x1, y1, x1, y2, colour);
  fill_box(x2, y1, x2, y2, colour);
}

void fill_box(int x1, int y1, int x2, int y2, int colour) {
  if (!clip_rect(x1, y1, x2, y2))
    return;
  const uint8_t c = static_cast<uint8_t>(colour) & adapter.ColourMask;
  for (int y = y1; y <= y2; ++y)
    std::memset(pixel_row(y) + x1, c, static_cast<std::size_t>(x2 - x1 + 1));
  mark_changed();
}

std::size_t block_bytes(int x1, int y1, int x2, int y2) {
  if (!clip_rect(x1, y1, x2, y2))
    return 4;
  const BlockLayout l = block_layout();
  const int bits = (x2 - x1 + 1) * l.BitsPerPixel;
  return 4 + plane_bytes(bits) * l.Planes * static_cast<std::size_t>(y2 - y1 + 1);
}

std::size_t get_block(int x1, int y1, int x2, int y2, std::span<uint8_t> dest) {
  if (dest.size() < 4)
    return 0;
  int width = 0, height = 0;
  if (clip_rect(x1, y1, x2, y2))
    width = x2 - x1 + 1, height = y2 - y1 + 1;
  const BlockLayout l = block_layout();
  const std::size_t plane = plane_bytes(width * l.BitsPerPixel);
  const std::size_t row_bytes = plane * l.Planes;
  // Only whole rows that fit in dest are copied; the height word says how many.
  if (row_bytes > 0)
    height = static_cast<int>(std::min<std::size_t>(height, (dest.size() - 4) / row_bytes));
  put_word(dest.data(), width * l.BitsPerPixel);
  put_word(dest.data() + 2, height);

  for (int r = 0; r < height; ++r) {
    const uint8_t *src = pixel_row(y1 + r) + x1;
    uint8_t *out = dest.data() + 4 + r * row_bytes;
    if (l.BitsPerPixel == 8) {
      std::memcpy(out, src, static_cast<std::size_t>(width));
      continue;
    }
    std::memset(out, 0, row_bytes);
    if (l.BitsPerPixel == 2) {
      for (int x = 0; x < width; ++x)
        out[x >> 2] |= static_cast<uint8_t>((src[x] & 3) << (6 - 2 * (x & 3)));
      continue;
    }
    for (int p = 0; p < l.Planes; ++p) {
      uint8_t *plane_out = out + p * plane;
      for (int x = 0; x < width; ++x)
        plane_out[x >> 3] |= static_cast<uint8_t>(((src[x] >> p) & 1) << (7 - (x & 7)));
    }
  }
  return 4 + row_bytes * static_cast<std::size_t>(height);
}

void put_block(int x, int y, std::span<const uint8_t> block, BlockOp op) {
  if (!in_graphics() || block.size() < 4)
    return;
  x = clamp16(x), y = clamp16(y);
  const BlockLayout l = block_layout();
  const int bits = get_word(block.data());
  const int rows = get_word(block.data() + 2);
  if (l.BitsPerPixel == 0)
    return;
  const int width = bits / l.BitsPerPixel;
  const std::size_t plane = plane_bytes(bits);
  const std::size_t row_bytes = plane * l.Planes;
  if (width == 0 || rows == 0)
    return;
  // Block columns and rows that land on the screen.
  const int first_col = std::max(0, -x), end_col = std::min(width, adapter.Width - x);
  const int first_row = std::max(0, -y), end_row = std::min(rows, adapter.Height - y);
  const std::size_t span = block.size() - 4;
  const uint8_t mask = adapter.ColourMask;
  const bool xor_op = op == BlockOp::Xor;

  for (int r = first_row; r < end_row; ++r) {
    const std::size_t row_start = static_cast<std::size_t>(r) * row_bytes;
    if (row_start >= span)
      break;
    const std::size_t avail = span - row_start; // block bytes from this row on
    const uint8_t *src = block.data() + 4 + row_start;
    uint8_t *dst = pixel_row(y + r); // pixel c of the block goes to dst[x + c]
    int end = end_col;

    if (l.BitsPerPixel == 8) {
      end = static_cast<int>(std::min<std::size_t>(end, avail));
      if (end <= first_col)
        continue;
      const std::size_t n = static_cast<std::size_t>(end - first_col);
      if (xor_op)
        xor_bytes(dst + x + first_col, src + first_col, n);
      else
        std::memcpy(dst + x + first_col, src + first_col, n);
      continue;
    }
    if (l.BitsPerPixel == 2) {
      end = static_cast<int>(std::min<std::size_t>(end, avail * 4));
      for (int c = first_col; c < end; ++c) {
        const uint8_t v = (src[c >> 2] >> (6 - 2 * (c & 3))) & 3;
        dst[x + c] = xor_op ? (dst[x + c] ^ v) & mask : v;
      }
      continue;
    }
    // Planar: a pixel needs its byte in every plane.
    const std::size_t last_plane = plane * (l.Planes - 1);
    if (avail <= last_plane)
      break;
    end = static_cast<int>(std::min<std::size_t>(end, (avail - last_plane) * 8));
    auto one_pixel = [&](int c) {
      const int byte = c >> 3, shift = 7 - (c & 7);
      uint8_t v = 0;
      for (int p = 0; p < l.Planes; ++p)
        v |= static_cast<uint8_t>(((src[p * plane + byte] >> shift) & 1) << p);
      dst[x + c] = xor_op ? (dst[x + c] ^ v) & mask : v;
    };
    int c = first_col;
    for (; c < end && (c & 7) != 0; ++c)
      one_pixel(c);
    // Whole bytes: eight pixels at once, one byte lane per pixel.
    const uint64_t lane_mask = 0x0101010101010101ull * mask;
    for (; c + 8 <= end; c += 8) {
      uint64_t v = 0;
      for (int p = 0; p < l.Planes; ++p)
        v |= BIT_LANES[src[p * plane + (c >> 3)]] << p;
      if (xor_op) {
        uint64_t old;
        std::memcpy(&old, dst + x + c, 8);
        v = (v ^ old) & lane_mask;
      }
      std::memcpy(dst + x + c, &v, 8);
    }
    for (; c < end; ++c)
      one_pixel(c);
  }
  mark_changed();
}

void read_video_memory(uint32_t offset, uint8_t *dest, std::size_t count) {
  Adapter &a = adapter;
  const int row_bytes = memory_row_bytes();
  const std::size_t size =
      in_graphics() ? static_cast<std::size_t>(row_bytes) * a.Height : a.TextMemory.size();
  const uint8_t *const pixels = in_graphics() ? a.pixels() : nullptr;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = offset + i;
    uint8_t v = 0;
    if (at < size) {
      switch (a.CurrentMode) {
      case Mode::Text80:
        v = a.TextMemory[at];
        break;
      case Mode::Vga256:
        v = pixels[at];
        break;
      case Mode::Vga16:
      case Mode::Vga2: { // plane 0
        const uint8_t *px = pixels + (at / 80) * 640 + (at % 80) * 8;
        for (int b = 0; b < 8; ++b)
          v = static_cast<uint8_t>((v << 1) | (px[b] & 1));
        break;
      }
      case Mode::Cga4: {
        const uint8_t *px = pixels + (at / 80) * 320 + (at % 80) * 4;
        for (int b = 0; b < 4; ++b)
          v = static_cast<uint8_t>((v << 2) | (px[b] & 3));
        break;
      }
      }
    }
    dest[i] = v;
  }
}

void write_video_memory(uint32_t offset, const uint8_t *src, std::size_t count) {
  Adapter &a = adapter;
  const int row_bytes = memory_row_bytes();
  const std::size_t size =
      in_graphics() ? static_cast<std::size_t>(row_bytes) * a.Height : a.TextMemory.size();
  uint8_t *const pixels = in_graphics() ? a.pixels() : nullptr;
  for (std::size_t i = 0; i < count && offset + i < size; ++i) {
    const std::size_t at = offset + i;
    const uint8_t v = src[i];
    switch (a.CurrentMode) {
    case Mode::Text80:
      a.TextMemory[at] = v;
      break;
    case Mode::Vga256:
      pixels[at] = v;
      break;
    case Mode::Vga16:
    case Mode::Vga2: { // the default map mask writes the byte to every plane
      uint8_t *px = pixels + (at / 80) * 640 + (at % 80) * 8;
      for (int b = 0; b < 8; ++b)
        px[b] = (v >> (7 - b)) & 1 ? a.ColourMask : 0;
      break;
    }
    case Mode::Cga4: {
      uint8_t *px = pixels + (at / 80) * 320 + (at % 80) * 4;
      for (int b = 0; b < 4; ++b)
        px[b] = (v >> (6 - 2 * b)) & 3;
      break;
    }
    }
  }
  if (count > 0)
    mark_changed();
}

} // namespace dos
