// pictor: one PCX picture of at most 320x200 pixels becomes a QSP picture, a memory image of the
// top 320 x height bytes of display memory followed by the 768 bytes of the picture's palette.
//
// The two names are read as typed; a QSP name without any "." gets one appended, so that it
// names a file without an extension. The picture is shown in the mode its format asks for, each
// line drawn by exclusive-or onto the cleared screen. Only a version-5 picture in the 256-colour
// mode has its palette reduced to 6 bits and loaded; otherwise the mode's default palette is
// shown and the palette is saved as read. A picture that is missing, too large, empty or of an
// unknown pixel format is refused and nothing is written. The QSP file (image and palette) is
// written as one new version that takes the place of an older file only once it is complete, so
// a failed write never leaves a half-written file in place of an older one.
#include <cstdint>
#include <exception>
#include <span>
#include <string>
#include <utility>

#include "common/pcx_reader.h"
#include "common/png_reader.h"
#include "common/write_failure.h"
#include "formats/screen_image.h"
#include "pictor/pictor.h"
#include "pictor/private/pictor_internal.h"
#include "platform/display.h"
#include "platform/drives.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/keyboard.h"

namespace tessera {

namespace {

constexpr int QSP_MAX_WIDTH = 320;
constexpr int QSP_MAX_HEIGHT = 200;

// The refusal of a picture: the reason, a beep and the closing line. The outcome names the
// picture before the reason unless the reason does.
Outcome refuse(const std::string &pcx_name, const std::string &reason, bool named = false) {
  dos::print_line(reason);
  dos::beep();
  dos::print_line("Image was not processed.");
  dos::close_all();
  return Outcome::refused((named ? "" : pcx_name + ": ") + reason + " Image was not processed.");
}

// The conversion; a QSP file that cannot be written ends it, its error kept in `error`.
Outcome run_conversion(const std::string &pcx_name, std::string qsp_name, PictureFormats formats,
                       std::exception_ptr &error) {
  // A typed name that is no DOS name (too long, two dots) is refused as such rather than looked
  // for, so that it cannot pass for a missing file.
  if (dos::inspect(pcx_name).Error == "Bad file name")
    dos::fail("Bad file name");
  PictureOpening opening = read_picture_header(pcx_name, formats, {QSP_MAX_WIDTH, QSP_MAX_HEIGHT});
  if (!opening.Picture)
    return refuse(pcx_name, opening.Refusal + ".", true);
  PcxPicture &picture = *opening.Picture;
  // A QSP holds indices and their palette: a picture of colours has none to keep, and pictor
  // has no palette to map its colours onto. (Transparent entries keep their index and colour,
  // as the screen shows every pixel.)
  if (picture.Source && picture.Source->TrueColour) {
    dos::close_all();
    return refuse(pcx_name, not_indexed_refusal(pcx_name, *picture.Source) + ".", true);
  }
  dos::seek(picture.File, 129);
  if (picture.Width > QSP_MAX_WIDTH || picture.Height > QSP_MAX_HEIGHT)
    return refuse(pcx_name, "320x200 is max size.");
  if (picture.Width <= 0 || picture.Height <= 0)
    return refuse(pcx_name, "The picture has no pixels.");
  const uint8_t bits = picture.Header.BitsPerPixel;
  if (bits != 1 && bits != 2 && bits != 8)
    return refuse(pcx_name, "Only pictures of 1, 2 or 8 bits per pixel can be shown.");

  const std::array<uint8_t, 768> trailer = show_pcx_picture(picture);
  if (qsp_name.find('.') == std::string::npos)
    qsp_name += ".";
  try {
    write_qsp_picture(qsp_name, picture.Height, trailer);
  } catch (const dos::DosError &e) {
    error = std::current_exception();
    return Outcome::failed(failure_message({e.what(), qsp_name}));
  }
  dos::set_mode(dos::Mode::Text80);
  return Outcome::written(qsp_name);
}

} // namespace

std::array<uint8_t, 768> show_pcx_picture(const PcxPicture &picture) {
  choose_display_mode();
  dos::set_mode(static_cast<dos::Mode>(Pcx.DisplayMode.Mode));
  std::array<uint8_t, 768> trailer = picture.Palette.Bytes;
  if (picture.Header.Version == 5 &&
      Pcx.DisplayMode.Mode == static_cast<int16_t>(dos::Mode::Vga256))
    trailer = apply_pcx_palette(picture.Palette).Bytes;
  else
    dos::restore_default_palette();
  prepare_scan_line_buffer(picture);
  // The screen is clear after the mode switch, so exclusive-or leaves each line's own pixels.
  int y = 0;
  do {
    decode_pcx_line(picture.File, picture.LineBytes, Pcx.ScanLineBuffer);
    dos::put_block(0, y, std::span<const uint8_t>(Pcx.ScanLineBuffer), dos::BlockOp::Xor);
  } while (++y < picture.Height);
  dos::close_all();
  return trailer;
}

Outcome convert_pcx_to_qsp(const std::string &pcx_name, std::string qsp_name,
                           PictureFormats formats) {
  std::exception_ptr error;
  return run_conversion(pcx_name, std::move(qsp_name), formats, error);
}

Outcome convert_pcx_to_qsp() {
  dos::set_mode(dos::Mode::Text80);
  dos::print_line("");
  dos::print_line("Remember to enter the .PCX extension");
  dos::print_line("from");
  std::string pcx_name = dos::input_line("PCX filename: ");
  dos::print_line("to");
  std::string qsp_name = dos::input_line("QSP filename: ");
  if (pcx_name.empty())
    return Outcome::refused("No PCX filename");
  std::exception_ptr error;
  Outcome outcome = run_conversion(pcx_name, std::move(qsp_name), PictureFormats::PcxOnly, error);
  if (error)
    std::rethrow_exception(error);
  return outcome;
}

} // namespace tessera
