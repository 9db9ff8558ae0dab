// The files of a course folder by their role, each read once into memory (never more of it than
// its role can use), PCX pictures decoded from memory as the program's reader decodes them, and
// indexed PNGs by the program's PNG reader, from memory too.
#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

#include "check/private/check_internal.h"
#include "common/png_reader.h"
#include "formats/hole_file.h"
#include "formats/land_plot_file.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/parallel.h"

namespace tessera::check_detail {

namespace {

constexpr uint64_t MAX_DESCRIPTION_BYTES = 256u << 10;
constexpr uint64_t MAX_BACKGROUND_BYTES = 128u << 10; // far more than 64,002 bytes decode from
constexpr uint64_t HOLE_TEMPLATE_READ = HOLE_TEMPLATE_BYTES;
constexpr uint64_t LAND_PLOT_TEMPLATE_READ = LAND_PLOT_TEMPLATE_BYTES;
constexpr uint64_t PALETTE_TEMPLATE_READ = 2529;
constexpr uint64_t HOLE_FILE_READ = HOLE_FILE_BYTES;
constexpr uint64_t LAND_PLOT_FILE_READ = LAND_PLOT_FILE_BYTES;
// A picture is decoded only when it is no larger than the course's pictures (1200x47, 240x120)
// and its lines decode to at most MAX_DECODED_BYTES: larger ones are wrong for a course anyway,
// and the pixels of a small file claiming a large size would be only zeros from past its end.
constexpr int64_t MAX_DECODED_PIXELS = 1200 * 120;
constexpr PictureSize LARGEST_DECODED = {1200, 120};
constexpr int64_t MAX_DECODED_BYTES = 4 << 20;

std::string upper(std::string text) {
  for (char &c : text)
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
  return text;
}

// The hole number of "H1" .. "H18", else 0.
int hole_number(const std::string &base) {
  if (base.size() < 2 || base.size() > 3 || base[0] != 'H' || base[1] == '0')
    return 0;
  int n = 0;
  for (std::size_t i = 1; i < base.size(); ++i) {
    if (base[i] < '0' || base[i] > '9')
      return 0;
    n = 10 * n + (base[i] - '0');
  }
  return n >= 1 && n <= 18 ? n : 0;
}

// The role of a DOS name, if the check knows it.
std::optional<Role> role_of(const std::string &base, const std::string &ext, int &hole) {
  hole = hole_number(base);
  if (ext == "PCX" || ext == "PNG") {
    if (hole != 0)
      return Role::HolePicture;
    if (base == "LANDPLOT")
      return Role::LandPlotPicture;
    if (base == "VRAKPAL" && ext == "PCX")
      return Role::PaletteChart;
    return Role::OtherPicture; // a background picture when its size or a DZV says so
  }
  if (hole != 0 && ext == base)
    return Role::HoleFile;
  if (base == "LANDPLOT" && ext == "LDM")
    return Role::LandPlotFile;
  if (ext == "PRE") {
    if (base == "HOLE")
      return Role::HoleTemplate;
    if (base == "LANDPLOT")
      return Role::LandPlotTemplate;
    if (base == "VRAKPAL")
      return Role::PaletteTemplate;
    return std::nullopt;
  }
  if (ext == "PRC")
    return Role::PaletteFile;
  if (ext == "CDT")
    return Role::Descriptions;
  if (ext == "DZV")
    return Role::Background;
  return std::nullopt;
}

// Where the part of a file its role needs begins, and how long it is.
std::pair<uint64_t, uint64_t> needed_part(Role kind, uint64_t size) {
  switch (kind) {
  case Role::PaletteFile:
    return size >= 768 ? std::pair{size - 768, uint64_t{768}} : std::pair{uint64_t{0}, size};
  case Role::Descriptions:
    return {0, std::min(size, MAX_DESCRIPTION_BYTES)};
  case Role::Background:
    return {0, std::min(size, MAX_BACKGROUND_BYTES)};
  case Role::HoleTemplate:
    return {0, std::min(size, HOLE_TEMPLATE_READ)};
  case Role::LandPlotTemplate:
    return {0, std::min(size, LAND_PLOT_TEMPLATE_READ)};
  case Role::PaletteTemplate:
    return {0, std::min(size, PALETTE_TEMPLATE_READ)};
  case Role::HoleFile:
    return {0, std::min(size, HOLE_FILE_READ)};
  case Role::LandPlotFile:
    return {0, std::min(size, LAND_PLOT_FILE_READ)};
  default:
    return {0, size};
  }
}

bool is_picture(Role kind) {
  return kind == Role::HolePicture || kind == Role::LandPlotPicture || kind == Role::PaletteChart ||
         kind == Role::OtherPicture || kind == Role::BackgroundPicture;
}

} // namespace

namespace {

// Reads the bytes of what the role needs of the file, or its ReadError; decodes nothing.
void read_bytes(CourseFile &file) {
  if (is_picture(file.Kind) && file.Size > MAX_PICTURE_BYTES) {
    file.Unread = true;
    return;
  }
  const auto [offset, length] = needed_part(file.Kind, file.Size);
  file.Bytes.assign(length, 0);
  int number = 0;
  try {
    number = dos::open_existing(file.Path);
    // The length as listed may have changed since: read what is there now.
    const auto now = static_cast<uint64_t>(dos::file_length(number));
    if (now != file.Size) {
      file.Size = now;
      const auto [o, l] = needed_part(file.Kind, now);
      file.Bytes.assign(l, 0);
      dos::seek(number, static_cast<int64_t>(o) + 1);
    } else {
      dos::seek(number, static_cast<int64_t>(offset) + 1);
    }
    if (!file.Bytes.empty())
      dos::get_bytes(number, file.Bytes.data(), file.Bytes.size());
    dos::close_file(number);
  } catch (const dos::DosError &e) {
    file.ReadError = e.what();
    file.Bytes.clear();
    if (number != 0 && dos::is_open(number))
      dos::close_file(number);
  }
}

// A picture read: decoded by the program's reader (a PNG's goes through the machine's files).
bool to_decode(const CourseFile &file) {
  return is_picture(file.Kind) && !file.Unread && file.ReadError.empty() && !file.Picture;
}
void decode(CourseFile &file) {
  file.Picture =
      is_png_name(file.Name) ? read_png_picture(file.Bytes, file.Shown) : read_picture(file.Bytes);
}

} // namespace

void read_needed(CourseFile &file) {
  read_bytes(file);
  if (to_decode(file))
    decode(file);
}

namespace {

int16_t word_at(const uint8_t *header, int offset) {
  return static_cast<int16_t>(header[offset] | header[offset + 1] << 8);
}

} // namespace

PictureData read_picture(const std::vector<uint8_t> &bytes) {
  PictureData p;
  // A file shorter than a header reads as zeros past its end, as the reader's file does.
  uint8_t header[128] = {};
  std::copy_n(bytes.begin(), std::min<std::size_t>(bytes.size(), sizeof header), header);
  p.Pcx = bytes.size() >= sizeof header && header[0] == 10;
  p.Version = header[1];
  p.Bits = header[3];
  p.Planes = header[65];
  p.Width = static_cast<int16_t>(word_at(header, 8) - word_at(header, 4) + 1);
  p.Height = static_cast<int16_t>(word_at(header, 10) - word_at(header, 6) + 1);
  p.LineBytes = static_cast<int16_t>(header[65] * word_at(header, 66));

  Palette8 palette{};
  std::memcpy(palette.data(), header + 16, 48);
  const std::size_t size = bytes.size();
  std::size_t data_end = size;
  if (p.Version == 5) {
    if (size <= 768) {
      p.TooShortForPalette = true;
    } else if (bytes[size - 769] == 12) {
      std::memcpy(palette.data(), bytes.data() + size - 768, 768);
      p.Tail = true;
      data_end = size - 769;
    }
  }
  p.Levels = to_6bit(palette);

  if (!p.Pcx || p.Bits != 8 || p.Planes != 1 || p.Width <= 0 || p.Height <= 0 || p.LineBytes <= 0 ||
      int64_t{p.LineBytes} * p.Height > MAX_DECODED_BYTES ||
      int64_t{p.Width} * p.Height > MAX_DECODED_PIXELS)
    return p;

  // The run-length stream from offset 128 on, from a fresh run state: past the end of the file
  // it delivers zeros, and bytes it takes past the end of the pixel data are counted.
  p.Decoded = true;
  p.Pixels.assign(static_cast<std::size_t>(p.Width) * static_cast<std::size_t>(p.Height), 0);
  // Local copies, so that the stores of pixels (bytes, which may alias anything) do not make
  // the compiler load them again at every byte.
  const uint8_t *const src = bytes.data();
  std::size_t pos = 128;
  int remaining = 0;
  uint8_t value = 0;
  const auto next = [&]() -> uint8_t {
    const uint8_t b = pos < size ? src[pos] : 0;
    ++pos;
    return b;
  };
  const auto width = static_cast<std::size_t>(p.Width);
  const auto line = static_cast<std::size_t>(p.LineBytes);
  uint8_t *const pixels = p.Pixels.data();
  for (int row = 0; row < p.Height; ++row) {
    uint8_t *const out = pixels + width * static_cast<std::size_t>(row);
    std::size_t i = 0;
    while (i < line) {
      // A run goes on across the end of a line; the bytes past the width are dropped.
      if (remaining > 0) {
        const std::size_t n = std::min(static_cast<std::size_t>(remaining), line - i);
        if (i < width)
          std::fill_n(out + i, std::min(n, width - i), value);
        remaining -= static_cast<int>(n);
        i += n;
        continue;
      }
      const uint8_t b = next();
      uint8_t v = b;
      if (b >= 192) {
        remaining = b - 193; // a count of 0 gives its byte once, as one of 1 does
        value = next();
        v = value;
      }
      if (i < width)
        out[i] = v;
      ++i;
    }
  }
  // Every byte taken from the end of the pixel data on was one too many.
  const std::size_t counted_from = std::max<std::size_t>(data_end, 128);
  p.MissingBytes = pos > counted_from ? static_cast<int64_t>(pos - counted_from) : 0;
  p.Used = indices_used(p.Pixels);
  return p;
}

PictureData read_png_picture(const std::vector<uint8_t> &bytes, const std::string &name) {
  PictureData p;
  p.Png = true;
  const int file = dos::open_memory_file(bytes);
  PngReading png = read_indexed_png(file, name, LARGEST_DECODED);
  dos::close_file(file);
  if (!png.Picture) {
    p.Refusal = png.Refusal;
    return p;
  }
  IndexedPicture &picture = *png.Picture;
  p.Pcx = true;
  p.Version = 5;
  p.Bits = 8;
  p.Planes = 1;
  p.Width = picture.Width;
  p.Height = picture.Height;
  p.LineBytes = picture.Width;
  p.Tail = true;
  p.Levels = to_6bit(picture.Palette);
  p.Source = picture.Source;
  if (!picture.Pixels.empty()) {
    p.Decoded = true;
    p.Pixels = std::move(picture.Pixels);
    p.Used = indices_used(p.Pixels);
  }
  return p;
}

std::optional<Role> role_of_name(const std::string &name) {
  const std::size_t dot = name.find('.');
  int hole = 0;
  return role_of(upper(name.substr(0, dot)),
                 dot == std::string::npos ? "" : upper(name.substr(dot + 1)), hole);
}

namespace {

// The game files a build writes: never taken from the memory, since one written again within
// the time stamp's resolution, at the same length, would look unchanged.
bool is_output(Role kind) {
  return kind == Role::HoleFile || kind == Role::LandPlotFile || kind == Role::Background;
}

// Takes the file from the memory when its length and time (`listed`: as the listing just found
// it) are as they were there (true); else reads its bytes and gives the time it had before they
// were read, under which it is to be kept.
bool recall_or_read(CheckMemory &memory, CourseFile &file, std::optional<int64_t> listed,
                    std::optional<int64_t> &time) {
  if (is_output(file.Kind)) {
    read_bytes(file);
    return false;
  }
  if (!memory.Read)
    memory.Read = std::make_shared<CheckMemory::Files>();
  time = listed;
  auto &kept = memory.Read->ByPath;
  if (const auto found = kept.find(file.Path);
      time && found != kept.end() && found->second.ModifiedNs == *time &&
      found->second.File.Size == file.Size && found->second.File.Shown == file.Shown) {
    file = found->second.File;
    return true;
  }
  read_bytes(file);
  return false;
}

// Keeps what was read of the file (with its pixels) for the next check, under the time it had
// before it was read: a change while it was read gives it another.
void keep(CheckMemory &memory, const CourseFile &file, std::optional<int64_t> time) {
  if (is_output(file.Kind))
    return;
  auto &kept = memory.Read->ByPath;
  if (time && file.ReadError.empty()) {
    CheckMemory::Files::Kept &entry =
        kept.insert_or_assign(file.Path, CheckMemory::Files::Kept{*time, file}).first->second;
    if (entry.File.Picture)
      entry.File.Bytes.clear(); // a picture is judged from what was decoded of it
  } else
    kept.erase(file.Path);
}

} // namespace

std::vector<CourseFile> read_course_folder(const std::string &folder, const std::string &shown,
                                           CheckMemory *memory, unsigned threads) {
  struct Listed {
    const dos::FileEntry *Entry;
    std::string Base;
    Role Kind;
    int Hole;
  };
  const std::vector<dos::FileEntry> entries = dos::list_files(folder);
  std::vector<Listed> listed;
  // The files that a picture's pixels are compared with: hole files by number, the land plot
  // file, background files by base name.
  std::set<int> hole_files;
  std::set<std::string> backgrounds;
  bool land_plot_file = false;
  for (const dos::FileEntry &entry : entries) {
    const std::size_t dot = entry.Name.find('.');
    const std::string base = upper(entry.Name.substr(0, dot));
    const std::string ext = dot == std::string::npos ? "" : upper(entry.Name.substr(dot + 1));
    int hole = 0;
    const std::optional<Role> kind = role_of(base, ext, hole);
    if (!kind)
      continue;
    listed.push_back({&entry, base, *kind, hole});
    if (*kind == Role::HoleFile)
      hole_files.insert(hole);
    else if (*kind == Role::LandPlotFile)
      land_plot_file = true;
    else if (*kind == Role::Background)
      backgrounds.insert(base);
  }
  const auto compared = [&](const Listed &l) {
    switch (l.Kind) {
    case Role::HolePicture:
      return hole_files.count(l.Hole) > 0;
    case Role::LandPlotPicture:
      return land_plot_file;
    case Role::OtherPicture:
      return backgrounds.count(l.Base) > 0;
    default:
      return false;
    }
  };

  // The files are read in turns of a few pictures' bytes: the pictures of a turn are decoded side
  // by side (a PNG at once, through the machine's files), and then only what they are judged by
  // is kept, so that a folder of many pictures costs a few pictures' bytes at a time.
  const std::size_t turn = std::max(1u, threads) * 4;
  std::vector<CourseFile> files;
  struct Read {
    bool Keep = false;           // to be kept in the memory once decoded
    std::optional<int64_t> Time; // its time before it was read
  };
  std::vector<Read> reads;
  std::vector<std::size_t> undecoded;
  std::size_t settled = 0; // the files before it are decoded, kept and let go of
  const auto finish_turn = [&] {
    dos::for_each_on_threads(undecoded.size(), threads,
                             [&](std::size_t i) { decode(files[undecoded[i]]); });
    undecoded.clear();
    for (; settled < files.size(); ++settled) {
      CourseFile &file = files[settled];
      if (reads[settled].Keep)
        keep(*memory, file, reads[settled].Time);
      // A picture is judged by its header, palette and the entries it uses; its bytes, and the
      // pixels of a PCX picture no file is compared with, are let go. A PNG's pixels stay: its
      // colours and transparency are judged from them.
      if (file.Picture) {
        std::vector<uint8_t>().swap(file.Bytes);
        if (!file.Picture->Png && !compared(listed[settled]))
          std::vector<uint8_t>().swap(file.Picture->Pixels);
      }
    }
  };
  for (const Listed &l : listed) {
    CourseFile file;
    file.Kind = l.Kind;
    file.Hole = l.Hole;
    file.Path = folder + l.Entry->Name;
    file.Name = l.Entry->Name;
    file.Base = l.Base;
    file.Shown = shown + l.Entry->HostName;
    file.Size = l.Entry->Size;
    Read read;
    bool recalled = false;
    if (memory != nullptr) {
      recalled = recall_or_read(*memory, file, l.Entry->ModifiedNs, read.Time);
      read.Keep = !recalled;
    } else {
      read_bytes(file);
    }
    files.push_back(std::move(file));
    reads.push_back(read);
    if (!recalled && to_decode(files.back())) {
      if (is_png_name(files.back().Name))
        decode(files.back());
      else
        undecoded.push_back(files.size() - 1);
    }
    if (undecoded.size() >= turn)
      finish_turn();
  }
  finish_turn();
  return files;
}

std::optional<CourseFile> read_course_file(const std::string &folder, const std::string &name,
                                           Role kind, const std::string &shown) {
  for (const dos::FileEntry &entry : dos::list_files(folder)) {
    if (upper(entry.Name) != upper(name))
      continue;
    CourseFile file;
    file.Kind = kind;
    file.Path = folder + entry.Name;
    file.Name = entry.Name;
    file.Base = upper(entry.Name.substr(0, entry.Name.find('.')));
    file.Shown = shown + entry.HostName;
    file.Size = entry.Size;
    read_needed(file);
    return file;
  }
  return std::nullopt;
}

} // namespace tessera::check_detail
