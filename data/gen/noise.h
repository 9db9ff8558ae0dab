// Deterministic pseudo-random numbers and smooth value noise. Everything the generator draws
// comes from these, so the same sources always give byte-identical files on every machine
// (the standard library's distributions are not portable between implementations).
#pragma once

#include <cmath>
#include <cstdint>

namespace gen {

inline uint64_t mix64(uint64_t z) {
  z += 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

struct Rng {
  explicit Rng(uint64_t seed) : State(mix64(seed)) {}
  uint64_t State;
  uint64_t next() { return State = mix64(State); }
  double unit() { return double(next() >> 11) * (1.0 / 9007199254740992.0); } // [0,1)
  double range(double lo, double hi) { return lo + (hi - lo) * unit(); }
  int below(int n) { return int(next() % uint64_t(n)); }
};

// Hash of a lattice point to [0,1).
inline double lattice(int64_t x, int64_t y, uint64_t seed) {
  uint64_t h =
      mix64(seed ^ mix64(uint64_t(x) * 0x9E3779B1ull ^ mix64(uint64_t(y) + 0x85EBCA77ull)));
  return double(h >> 11) * (1.0 / 9007199254740992.0);
}

// Smooth value noise in [0,1) on a unit lattice; when period > 0 it repeats every `period`
// lattice cells in x (for pictures whose left and right edges meet).
inline double value_noise(double x, double y, uint64_t seed, int period = 0) {
  double fx = std::floor(x), fy = std::floor(y);
  int64_t ix = int64_t(fx), iy = int64_t(fy);
  double tx = x - fx, ty = y - fy;
  tx = tx * tx * (3 - 2 * tx);
  ty = ty * ty * (3 - 2 * ty);
  auto wrap = [period](int64_t v) { return period > 0 ? ((v % period) + period) % period : v; };
  double a = lattice(wrap(ix), iy, seed), b = lattice(wrap(ix + 1), iy, seed);
  double c = lattice(wrap(ix), iy + 1, seed), d = lattice(wrap(ix + 1), iy + 1, seed);
  return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

// Sum of octaves of value noise, normalised to about [-1, 1].
inline double fbm(double x, double y, uint64_t seed, int octaves = 4, int period = 0) {
  double sum = 0, amp = 1, norm = 0;
  for (int o = 0; o < octaves; ++o) {
    sum += amp * (value_noise(x, y, seed + uint64_t(o) * 101, period) * 2 - 1);
    norm += amp;
    amp *= 0.5;
    x *= 2;
    y *= 2;
    period *= 2;
  }
  return sum / norm;
}

} // namespace gen
