// Speed of the display operations the converters lean on: a picture line drawn as a block
// (replace and exclusive-or), a full-screen block, filled boxes and the frame the hosts show.
#include "platform/display.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Builds a one-row block: two little-endian 16-bit words, the width in bits and the row count,
// then the pixel bytes. A width of 320 * 8 = 2560 is stored as 0x00, 0x0A; byte 3 keeps its zero
// fill, so the second word is 1.
std::vector<uint8_t> line_block(int bits, std::size_t bytes) {
  std::vector<uint8_t> b(4 + bytes);
  b[0] = static_cast<uint8_t>(bits & 0xFF), b[1] = static_cast<uint8_t>(bits >> 8);
  b[2] = 1;
  for (std::size_t i = 4; i < b.size(); ++i)
    b[i] = static_cast<uint8_t>(i * 7);
  return b;
}

void bm_put_line256(benchmark::State &state) {
  dos::set_mode(dos::Mode::Vga256);
  const auto b = line_block(320 * 8, 320);
  // Argument 0 times replacing, 1 times exclusive-or.
  const auto op = state.range(0) ? dos::BlockOp::Xor : dos::BlockOp::Replace;
  int y = 0;
  for (auto _ : state) {
    dos::put_block(0, y, b, op);
    y = (y + 1) % 200;
  }
  state.SetBytesProcessed(state.iterations() * 320);
}
BENCHMARK(bm_put_line256)->Arg(0)->Arg(1);

void bm_put_line16_planes(benchmark::State &state) {
  dos::set_mode(dos::Mode::Vga16);
  // The width is 640 bits here, not 640 * 8: each of the four planes holds one bit per pixel, 80
  // bytes a line.
  const auto b = line_block(640, 4 * 80);
  int y = 0;
  for (auto _ : state) {
    dos::put_block(0, y, b, dos::BlockOp::Xor);
    y = (y + 1) % 480;
  }
  state.SetItemsProcessed(state.iterations() * 640);
}
BENCHMARK(bm_put_line16_planes);

void bm_get_put_screen256(benchmark::State &state) {
  dos::set_mode(dos::Mode::Vga256);
  std::vector<uint8_t> b(dos::block_bytes(0, 0, 319, 199));
  for (auto _ : state) {
    dos::get_block(0, 0, 319, 199, b);
    dos::put_block(0, 0, b, dos::BlockOp::Replace);
  }
  // A full screen is 320 * 200 = 64000 bytes, counted twice for the get and the put.
  state.SetBytesProcessed(state.iterations() * 64000 * 2);
}
BENCHMARK(bm_get_put_screen256);

void bm_fill_box(benchmark::State &state) {
  dos::set_mode(dos::Mode::Vga256);
  int c = 0;
  for (auto _ : state)
    dos::fill_box(10, 10, 309, 189, ++c);
}
BENCHMARK(bm_fill_box);

void bm_render_frame(benchmark::State &state) {
  // The arguments are cast straight to Mode, so they must equal its enumerators' values.
  dos::set_mode(static_cast<dos::Mode>(state.range(0)));
  for (auto _ : state)
    benchmark::DoNotOptimize(dos::render_frame());
}
BENCHMARK(bm_render_frame)->Arg(0x03)->Arg(0x12)->Arg(0x13);

} // namespace
