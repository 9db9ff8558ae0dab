// The course check's report as a table for people and as JSON for scripts.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <variant>

#include "check/course_check.h"
#include "check/private/name_text.h"
#include "common/messages.h"
#include "platform/dos_names.h"

namespace tessera {

namespace {

using check_detail::bytes_of;
using check_detail::printable;
using check_detail::valid_utf8;

constexpr std::size_t RIGHT_WIDTH = 36;
constexpr std::size_t WRONG_WIDTH = 46;
constexpr std::size_t FILE_WIDTH_MOST = 24;

std::vector<std::string> column(const std::vector<std::string> &items, std::size_t width) {
  std::vector<std::string> lines;
  // Each item takes at least a line, its continuation lines indented by two blanks.
  for (const std::string &item : items) {
    std::vector<std::string> item_lines = wrap_words(printable(item), width, "  ");
    if (item_lines.empty())
      item_lines.emplace_back();
    lines.insert(lines.end(), item_lines.begin(), item_lines.end());
  }
  return lines;
}

std::string padded(const std::string &text, std::size_t width) {
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

// A name as JSON under `key`, and when it is not UTF-8 (its string then holds U+FFFD for the
// bytes JSON cannot) its bytes as they are under `key` + "_bytes".
void put_name(nlohmann::ordered_json &object, const std::string &key, const std::string &name) {
  object[key] = name;
  if (!valid_utf8(name))
    object[key + "_bytes"] = bytes_of(name);
}

// A finding as JSON; the file is repeated in each, so that one finding stands on its own.
nlohmann::ordered_json finding_json(const Finding &f, const std::string &file) {
  nlohmann::ordered_json data = nlohmann::ordered_json::object();
  for (const auto &item : f.Data)
    std::visit([&](const auto &v) { data[item.first] = v; }, item.second);
  nlohmann::ordered_json finding = {{"code", std::string(f.Code)}};
  put_name(finding, "file", file);
  finding["message"] = f.Message;
  finding["data"] = std::move(data);
  return finding;
}

nlohmann::ordered_json findings_json(const std::vector<Finding> &findings,
                                     const std::string &file) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const Finding &f : findings)
    list.push_back(finding_json(f, file));
  return list;
}

} // namespace

// Every text of the table is printable(): a name's control bytes reach the terminal as \xNN.
std::string course_table(const CourseReport &report) {
  std::string out = "Course check of " + printable(report.Folder) + "\n";
  if (!report.Error.empty())
    return out + printable(report.Error) + "\n";
  out += "Reference palette: " + printable(report.Reference) + "\n\n";
  std::size_t file_width = 4, role_width = 4;
  std::vector<std::string> names;
  for (const FileReport &f : report.Files) {
    names.push_back(printable(f.File));
    if (names.back().size() <= FILE_WIDTH_MOST) // a longer name has a line of its own
      file_width = std::max(file_width, names.back().size());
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
  for (std::size_t i = 0; i < report.Files.size(); ++i) {
    const FileReport &f = report.Files[i];
    const std::string &name = names[i];
    const std::vector<std::string> right = column(messages(f.Right), RIGHT_WIDTH);
    const std::vector<std::string> wrong = column(messages(f.Wrong), WRONG_WIDTH);
    // A name too long for its column has a line of its own.
    const bool long_name = name.size() > file_width;
    if (long_name)
      row(name, "", "", "");
    const std::size_t lines = std::max<std::size_t>({right.size(), wrong.size(), 1});
    for (std::size_t k = 0; k < lines; ++k)
      row(k == 0 && !long_name ? name : "", k == 0 ? f.Role : "", k < right.size() ? right[k] : "",
          k < wrong.size() ? wrong[k] : "");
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
  nlohmann::ordered_json out;
  out["schema"] = CHECK_SCHEMA_VERSION;
  put_name(out, "folder", report.Folder);
  out["reference"] = report.Error.empty() ? nlohmann::ordered_json(report.Reference) : nullptr;
  out["clean"] = report.clean();
  if (report.Error.empty())
    out["error"] = nullptr;
  else
    out["error"] = {{"code", std::string(report.ErrorCode)},
                    {"file", report.ErrorFile},
                    {"message", report.Error}};
  nlohmann::ordered_json files = nlohmann::ordered_json::array();
  for (const FileReport &f : report.Files) {
    nlohmann::ordered_json file = nlohmann::ordered_json::object();
    put_name(file, "file", f.File);
    file["role"] = f.Role;
    file["right"] = findings_json(f.Right, f.File);
    file["wrong"] = findings_json(f.Wrong, f.File);
    files.push_back(std::move(file));
  }
  out["files"] = std::move(files);
  out["summary"] = {{"checked", report.Files.size()}, {"wrong", report.files_wrong()}};
  // Bytes that are not UTF-8 become U+FFFD, so the output is always valid JSON; the names among
  // them have their bytes beside them.
  return out.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

CourseReport error_report(std::string folder, std::string_view code, std::string message,
                          std::string file) {
  CourseReport report;
  report.Folder = std::move(folder);
  report.ErrorCode = code;
  report.Error = std::move(message);
  report.ErrorFile = std::move(file);
  return report;
}

} // namespace tessera
