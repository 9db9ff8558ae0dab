// The course check's report as a table for people and as JSON for scripts.
#include <algorithm>
#include <cstdio>

#include "check/course_check.h"
#include "common/messages.h"
#include "platform/dos_names.h"

namespace tessera {

namespace {

constexpr std::size_t RIGHT_WIDTH = 36;
constexpr std::size_t WRONG_WIDTH = 46;
constexpr std::size_t FILE_WIDTH_MOST = 24;

std::vector<std::string> column(const std::vector<std::string> &items, std::size_t width) {
  std::vector<std::string> lines;
  // Each item takes at least a line, its continuation lines indented by two blanks.
  for (const std::string &item : items) {
    std::vector<std::string> item_lines = wrap_words(item, width, "  ");
    if (item_lines.empty())
      item_lines.emplace_back();
    lines.insert(lines.end(), item_lines.begin(), item_lines.end());
  }
  return lines;
}

std::string padded(const std::string &text, std::size_t width) {
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

// A JSON string: quotes, backslashes and control characters escaped; bytes that are not UTF-8
// become U+FFFD, so the output is always valid JSON.
std::string json_string(const std::string &text) {
  std::string out = "\"";
  const auto *s = reinterpret_cast<const unsigned char *>(text.data());
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n;) {
    const unsigned char c = s[i];
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
      ++i;
    } else if (c < 0x20) {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\u%04x", c);
      out += esc;
      ++i;
    } else if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
    } else {
      // The length of a well-formed UTF-8 sequence starting here, or 0.
      std::size_t len = 0;
      unsigned lo = 0x80, hi = 0xBF;
      if (c >= 0xC2 && c <= 0xDF) {
        len = 2;
      } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        lo = c == 0xE0 ? 0xA0 : 0x80;
        hi = c == 0xED ? 0x9F : 0xBF;
      } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        lo = c == 0xF0 ? 0x90 : 0x80;
        hi = c == 0xF4 ? 0x8F : 0xBF;
      }
      bool good = len > 0 && i + len <= n && s[i + 1] >= lo && s[i + 1] <= hi;
      for (std::size_t k = 2; good && k < len; ++k)
        good = s[i + k] >= 0x80 && s[i + k] <= 0xBF;
      if (good) {
        out.append(text, i, len);
        i += len;
      } else {
        out += "\\ufffd";
        ++i;
      }
    }
  }
  return out + "\"";
}

std::string json_list(const std::vector<std::string> &items) {
  std::string out = "[";
  for (std::size_t k = 0; k < items.size(); ++k)
    out += (k == 0 ? "" : ", ") + json_string(items[k]);
  return out + "]";
}

} // namespace

std::string course_table(const CourseReport &report) {
  std::string out = "Course check of " + report.Folder + "\n";
  if (!report.Error.empty())
    return out + report.Error + "\n";
  out += "Reference palette: " + report.Reference + "\n\n";
  std::size_t file_width = 4, role_width = 4;
  for (const FileReport &f : report.Files) {
    if (f.File.size() <= FILE_WIDTH_MOST) // a longer name has a line of its own
      file_width = std::max(file_width, f.File.size());
    role_width = std::max(role_width, f.Role.size());
  }
  const auto row = [&](const std::string &file, const std::string &role, const std::string &right,
                       const std::string &wrong) {
    std::string line = padded(file, file_width) + "  " + padded(role, role_width) + "  " +
                       padded(right, RIGHT_WIDTH) + "  " + wrong;
    out += std::string(dos::trim_right(line)) + "\n";
  };
  row("file", "role", "right", "wrong");
  row(std::string(file_width, '-'), std::string(role_width, '-'), std::string(RIGHT_WIDTH, '-'),
      std::string(WRONG_WIDTH, '-'));
  for (const FileReport &f : report.Files) {
    const std::vector<std::string> right = column(f.Right, RIGHT_WIDTH);
    const std::vector<std::string> wrong = column(f.Wrong, WRONG_WIDTH);
    // A name too long for its column has a line of its own.
    const bool long_name = f.File.size() > file_width;
    if (long_name)
      row(f.File, "", "", "");
    const std::size_t lines = std::max<std::size_t>({right.size(), wrong.size(), 1});
    for (std::size_t k = 0; k < lines; ++k)
      row(k == 0 && !long_name ? f.File : "", k == 0 ? f.Role : "",
          k < right.size() ? right[k] : "", k < wrong.size() ? wrong[k] : "");
  }
  const std::size_t wrong = report.files_wrong();
  out += "\n" + std::to_string(report.Files.size()) +
         (report.Files.size() == 1 ? " file" : " files") + " checked: ";
  out += wrong == 0
             ? std::string("nothing wrong.\n")
             : std::to_string(wrong) + (wrong == 1 ? " has" : " have") + " something wrong.\n";
  return out;
}

std::string course_json(const CourseReport &report) {
  std::string out = "{\n";
  out += "  \"folder\": " + json_string(report.Folder) + ",\n";
  out += "  \"reference\": " + json_string(report.Reference) + ",\n";
  out += "  \"clean\": " + std::string(report.clean() ? "true" : "false") + ",\n";
  out += "  \"error\": " + (report.Error.empty() ? "null" : json_string(report.Error)) + ",\n";
  out += "  \"files\": [";
  for (std::size_t k = 0; k < report.Files.size(); ++k) {
    const FileReport &f = report.Files[k];
    out += k == 0 ? "\n" : ",\n";
    out += "    {\"file\": " + json_string(f.File) + ", \"role\": " + json_string(f.Role) +
           ",\n     \"right\": " + json_list(f.Right) + ",\n     \"wrong\": " + json_list(f.Wrong) +
           "}";
  }
  out += report.Files.empty() ? "]\n}\n" : "\n  ]\n}\n";
  return out;
}

} // namespace tessera
