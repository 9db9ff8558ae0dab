// The window's scaler arithmetic: where each mode goes in a window of a given size, and by what
// whole multiples it is enlarged first; the processor's linear step of the software renderer.
#include "platform/private/linear_scale.h"
#include "platform/private/scaler.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace {

using dos::PictureLayout;
using dos::Rect;
using dos::Scaler;

struct Case {
  Scaler Kind;
  int SourceW, SourceH; // 320x200, 640x480, or the text screen's 720x400
  int OutW, OutH;
  PictureLayout Expected;
};

TEST(Scaler, LayoutOfEachModeInEachWindow) {
  const Case cases[] = {
      // sharp: the whole 4:3 area, whole multiples first, one linear step to the area
      {Scaler::Sharp, 320, 200, 960, 720, {{0, 0, 960, 720}, 3, 3, true}},
      {Scaler::Sharp, 320, 200, 1920, 1080, {{240, 0, 1440, 1080}, 4, 5, true}},
      {Scaler::Sharp, 320, 200, 1600, 1200, {{0, 0, 1600, 1200}, 5, 6, false}},
      {Scaler::Sharp, 720, 400, 960, 720, {{0, 0, 960, 720}, 1, 1, true}},
      {Scaler::Sharp, 720, 400, 1920, 1080, {{240, 0, 1440, 1080}, 2, 2, true}},
      {Scaler::Sharp, 640, 480, 1280, 960, {{0, 0, 1280, 960}, 2, 2, false}},
      {Scaler::Sharp, 640, 480, 1920, 1080, {{240, 0, 1440, 1080}, 2, 2, true}},
      {Scaler::Sharp, 320, 200, 2000, 600, {{600, 0, 800, 600}, 2, 3, true}},
      {Scaler::Sharp, 320, 200, 800, 1000, {{0, 200, 800, 600}, 2, 3, true}},
      {Scaler::Sharp, 720, 400, 640, 480, {{0, 0, 640, 480}, 1, 1, true}}, // shrunk across
      // integer: whole multiples nearest 4:3, 5:6 for 320x200 where 1200 rows fit
      {Scaler::Integer, 320, 200, 960, 720, {{0, 60, 960, 600}, 3, 3, false}},
      {Scaler::Integer, 320, 200, 1600, 1200, {{0, 0, 1600, 1200}, 5, 6, false}},
      {Scaler::Integer, 320, 200, 1920, 1200, {{160, 0, 1600, 1200}, 5, 6, false}},
      {Scaler::Integer, 320, 200, 1920, 1080, {{320, 40, 1280, 1000}, 4, 5, false}},
      {Scaler::Integer, 640, 480, 960, 720, {{160, 120, 640, 480}, 1, 1, false}},
      {Scaler::Integer, 640, 480, 1920, 1080, {{320, 60, 1280, 960}, 2, 2, false}},
      {Scaler::Integer, 720, 400, 960, 720, {{120, 160, 720, 400}, 1, 1, false}},
      {Scaler::Integer, 720, 400, 1920, 1080, {{240, 140, 1440, 800}, 2, 2, false}},
      {Scaler::Integer, 320, 200, 300, 200, {{17, 0, 266, 200}, 1, 1, true}}, // too small
      // nearest: the largest whole multiple of 320x240, every mode filling it
      {Scaler::Nearest, 320, 200, 960, 720, {{0, 0, 960, 720}, 1, 1, false}},
      {Scaler::Nearest, 320, 200, 1920, 1080, {{320, 60, 1280, 960}, 1, 1, false}},
      {Scaler::Nearest, 720, 400, 960, 720, {{0, 0, 960, 720}, 1, 1, false}},
      {Scaler::Nearest, 640, 480, 1920, 1080, {{320, 60, 1280, 960}, 1, 1, false}},
      {Scaler::Nearest, 720, 400, 640, 480, {{0, 0, 640, 480}, 1, 1, true}}, // shrunk across
      {Scaler::Nearest, 320, 200, 300, 200, {{17, 0, 266, 200}, 1, 1, true}},
  };
  for (const Case &c : cases) {
    PictureLayout got = dos::layout_picture(c.Kind, c.SourceW, c.SourceH, c.OutW, c.OutH);
    const Rect &d = got.Dest;
    EXPECT_EQ(got, c.Expected) << dos::scaler_name(c.Kind) << " " << c.SourceW << "x" << c.SourceH
                               << " in " << c.OutW << "x" << c.OutH << ": got " << d.X << "," << d.Y
                               << " " << d.W << "x" << d.H << " x" << got.PrescaleX << "/"
                               << got.PrescaleY << (got.Linear ? " linear" : "");
  }
}

// The text screens are no smaller than the pictures: with sharp and nearest they take the very
// area the 320x200 modes take, whatever the window.
TEST(Scaler, TextScreenFillsTheGraphicsArea) {
  const int sizes[][2] = {{640, 480},   {960, 720},   {1024, 768},  {1280, 1024},
                          {1920, 1080}, {2560, 1440}, {3840, 2160}, {700, 900}};
  for (Scaler s : {Scaler::Sharp, Scaler::Nearest}) {
    for (const auto &size : sizes) {
      Rect graphics = dos::layout_picture(s, 320, 200, size[0], size[1]).Dest;
      Rect text = dos::layout_picture(s, 720, 400, size[0], size[1]).Dest;
      EXPECT_EQ(text, graphics) << dos::scaler_name(s) << " " << size[0] << "x" << size[1];
      // and the picture is 4:3 to the pixel the sizes allow
      EXPECT_NEAR(graphics.W * 3.0, graphics.H * 4.0, 4.0) << size[0] << "x" << size[1];
    }
  }
}

// A window pixel back to the screen's pixel, through each scaler's place and size: the borders
// round the picture give nothing, its corners the screen's corners.
TEST(Scaler, WindowPixelsMapBackToScreenPixels) {
  struct MapCase {
    Scaler Kind;
    int SourceW, SourceH, OutW, OutH;
    int X, Y;
    std::optional<dos::Point> Expected;
  };
  using P = dos::Point;
  const std::optional<P> none;
  const MapCase cases[] = {
      // sharp at full screen 1920x1080: the picture at 240..1679, black bars left and right
      {Scaler::Sharp, 320, 200, 1920, 1080, 239, 500, none},
      {Scaler::Sharp, 320, 200, 1920, 1080, 240, 0, P{0, 0}},
      {Scaler::Sharp, 320, 200, 1920, 1080, 1679, 1079, P{319, 199}},
      {Scaler::Sharp, 320, 200, 1920, 1080, 1680, 0, none},
      {Scaler::Sharp, 320, 200, 1920, 1080, 960, 540, P{160, 100}},
      {Scaler::Sharp, 320, 200, 800, 1000, 400, 199, none}, // the bar above
      {Scaler::Sharp, 320, 200, 800, 1000, 400, 200, P{160, 0}},
      // integer: 3x3 in 960x720, bars above and below
      {Scaler::Integer, 320, 200, 960, 720, 0, 59, none},
      {Scaler::Integer, 320, 200, 960, 720, 0, 60, P{0, 0}},
      {Scaler::Integer, 320, 200, 960, 720, 5, 62, P{1, 0}},
      {Scaler::Integer, 320, 200, 960, 720, 3, 63, P{1, 1}},
      {Scaler::Integer, 320, 200, 960, 720, 959, 659, P{319, 199}},
      {Scaler::Integer, 320, 200, 960, 720, 500, 660, none},
      // nearest: 1280x960 in the middle of 1920x1080, rows 4.8 pixels tall
      {Scaler::Nearest, 320, 200, 1920, 1080, 319, 60, none},
      {Scaler::Nearest, 320, 200, 1920, 1080, 320, 64, P{0, 0}},
      {Scaler::Nearest, 320, 200, 1920, 1080, 320, 65, P{0, 1}},
      {Scaler::Nearest, 320, 200, 1920, 1080, 1599, 1019, P{319, 199}},
      {Scaler::Nearest, 320, 200, 1920, 1080, 1600, 500, none},
      // the text screen's 720x400 pixels, its cells 9x16
      {Scaler::Sharp, 720, 400, 960, 720, 959, 719, P{719, 399}},
      {Scaler::Sharp, 720, 400, 960, 720, 480, 360, P{360, 200}},
      {Scaler::Integer, 720, 400, 960, 720, 119, 160, none},
      {Scaler::Integer, 720, 400, 960, 720, 120, 160, P{0, 0}},
      {Scaler::Integer, 720, 400, 960, 720, 839, 559, P{719, 399}},
      // 640x480 shown 1:1 in the middle of a larger window
      {Scaler::Integer, 640, 480, 960, 720, 160, 120, P{0, 0}},
      {Scaler::Integer, 640, 480, 960, 720, 799, 599, P{639, 479}},
  };
  for (const MapCase &c : cases) {
    PictureLayout layout = dos::layout_picture(c.Kind, c.SourceW, c.SourceH, c.OutW, c.OutH);
    std::optional<P> got = dos::source_pixel_at(layout, c.SourceW, c.SourceH, c.X, c.Y);
    EXPECT_EQ(got, c.Expected) << dos::scaler_name(c.Kind) << " " << c.SourceW << "x" << c.SourceH
                               << " in " << c.OutW << "x" << c.OutH << " at " << c.X << "," << c.Y
                               << ": got "
                               << (got ? std::to_string(got->X) + "," + std::to_string(got->Y)
                                       : "nothing");
  }
}

// Wherever the picture goes, the first and the last window pixel each screen pixel is drawn on
// map back to it (pictures drawn at least at their own size; a shrunk one loses pixels anyway).
TEST(Scaler, EveryDrawnPixelMapsBackToItsScreenPixel) {
  const int sizes[][2] = {{320, 240}, {640, 480}, {960, 720}, {1000, 700}, {1920, 1080}};
  const int modes[][2] = {{320, 200}, {640, 480}, {720, 400}};
  // The window pixels from ceil(s * out / source) up to ceil((s + 1) * out / source) - 1 show s.
  auto first = [](int s, int out, int source) { return (s * out + source - 1) / source; };
  for (Scaler scaler : {Scaler::Sharp, Scaler::Integer, Scaler::Nearest})
    for (const auto &size : sizes)
      for (const auto &mode : modes) {
        PictureLayout layout = dos::layout_picture(scaler, mode[0], mode[1], size[0], size[1]);
        const Rect &d = layout.Dest;
        if (d.W < mode[0] || d.H < mode[1])
          continue;
        for (int sx = 0; sx < mode[0]; ++sx) {
          const int sy = sx % mode[1];
          for (int end : {0, 1}) {
            const int x = d.X + first(sx + end, d.W, mode[0]) - end;
            const int y = d.Y + first(sy + end, d.H, mode[1]) - end;
            std::optional<dos::Point> got = dos::source_pixel_at(layout, mode[0], mode[1], x, y);
            ASSERT_EQ(got, (dos::Point{sx, sy}))
                << dos::scaler_name(scaler) << " " << mode[0] << "x" << mode[1] << " in " << size[0]
                << "x" << size[1] << " at " << x << "," << y;
          }
        }
      }
}

TEST(Scaler, NamesAndOrder) {
  EXPECT_EQ(dos::next_scaler(Scaler::Sharp), Scaler::Integer);
  EXPECT_EQ(dos::next_scaler(Scaler::Integer), Scaler::Nearest);
  EXPECT_EQ(dos::next_scaler(Scaler::Nearest), Scaler::Sharp);
  for (Scaler s : {Scaler::Sharp, Scaler::Integer, Scaler::Nearest})
    EXPECT_EQ(dos::parse_scaler(dos::scaler_name(s)), s);
  EXPECT_EQ(dos::parse_scaler("bilinear"), std::nullopt);
  EXPECT_EQ(dos::parse_scaler(""), std::nullopt);
}

TEST(Scaler, DefaultWindowFitsTheDisplay) {
  struct Usable {
    int UsableW, UsableH, W, H;
  } cases[] = {
      {1920, 1080, 960, 720},   {1280, 1024, 960, 720}, {1366, 740, 640, 480},
      {3840, 2160, 1920, 1440}, {800, 600, 320, 240},   {300, 200, 320, 240},
  };
  for (const Usable &c : cases) {
    const dos::Rect r = dos::default_window_size(c.UsableW, c.UsableH);
    EXPECT_EQ(r.W, c.W) << c.UsableW << "x" << c.UsableH;
    EXPECT_EQ(r.H, c.H) << c.UsableW << "x" << c.UsableH;
  }
}

TEST(LinearScale, SamplesAtPixelCentresWithEdgesClamped) {
  // Black then white, 2x1 to 4x1: the outer pixels keep their colour, the seam is blended a
  // quarter and three quarters of the way (64 and 191 of 255).
  std::vector<uint32_t> out;
  dos::scale_linear(std::vector<uint32_t>{0x000000, 0xFFFFFF}, 2, 1, {{0, 0, 4, 1}, 1, 1, true},
                    out);
  EXPECT_EQ(out, (std::vector<uint32_t>{0x000000, 0x404040, 0xBFBFBF, 0xFFFFFF}));
  // Enlarged three times first, then 6 rows to 7: the first and last rows are the source's, and
  // only the one row across the seam is a blend; each channel on its own.
  dos::scale_linear(std::vector<uint32_t>{0x102030, 0xF0E0D0}, 1, 2, {{0, 0, 1, 7}, 1, 3, true},
                    out);
  ASSERT_EQ(out.size(), 7u);
  EXPECT_EQ(out.front(), 0x102030u);
  EXPECT_EQ(out.back(), 0xF0E0D0u);
  int blended = 0;
  for (uint32_t p : out)
    blended += p != 0x102030 && p != 0xF0E0D0;
  EXPECT_EQ(blended, 1);
  EXPECT_EQ(out[3], 0x808080u); // the seam in the middle: half of each
}

TEST(LinearScale, ShrinksTheTextScreenIntoASmallWindow) {
  // 720x400 into 320x240's 4:3 area: every pixel read stays inside the source.
  std::vector<uint32_t> source(720u * 400u, 0x00FF00);
  std::vector<uint32_t> out;
  const PictureLayout layout = dos::layout_picture(Scaler::Sharp, 720, 400, 320, 240);
  dos::scale_linear(source, 720, 400, layout, out);
  EXPECT_EQ(out, std::vector<uint32_t>(320u * 240u, 0x00FF00));
}

} // namespace
