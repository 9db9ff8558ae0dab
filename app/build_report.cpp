// The report of a course build: a few lines a folder for people, or a JSON object for scripts
// with the check's own report inside it.
#include <nlohmann/json.hpp>

#include "app/course_build.h"

namespace tessera {

namespace {

// Turns one finished FolderBuild into its report, as text or as a JSON object, leaving the build
// unchanged. build.Error decides in both: the text shrinks to one line, and the JSON has null for
// the check. The build command places each JSON object in an array of its own output.
std::string plural(std::size_t n, const char *one, const char *many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

} // namespace

std::string build_text(const FolderBuild &build, bool quiet, bool dry_run) {
  std::string out;
  if (!build.Error.empty())
    return build.Folder + ": not built: " + build.Error + "\n";
  const std::string verb = dry_run ? "would write " : "wrote ";
  // quiet silences only the files written; what was kept, refused, noted or found wrong still
  // shows.
  if (!quiet)
    for (const std::string &file : build.Written)
      out += "  " + verb + file + "\n";
  for (const std::string &file : build.Kept)
    out += "  kept " + file + " as it was: its picture was refused\n";
  for (const std::string &line : build.Problems)
    out += "  refused: " + line + "\n";
  for (const std::string &line : build.Notes)
    out += "  note: " + line + "\n";
  for (const FileReport &file : build.Check.Files)
    for (const Finding &f : file.Wrong)
      out += "  check: " + file.File + ": " + f.Message + "\n";
  std::string summary = build.Folder + ": " + plural(build.Written.size(), "file", "files") +
                        (dry_run ? " to write" : " written") + ", " +
                        std::to_string(build.UpToDate) + " up to date";
  // A given factor stands alone, as in ", factor 2"; any other has its source after it in
  // brackets.
  if (!build.Factor.empty())
    summary += ", factor " + build.Factor +
               (build.FactorSource == "given" ? "" : " (" + build.FactorSource + ")");
  if (!build.Problems.empty())
    summary += ", " + plural(build.Problems.size(), "refusal", "refusals");
  const std::size_t wrong = build.Check.files_wrong();
  summary += wrong == 0 ? "; the check finds nothing wrong"
                        : "; the check finds " + plural(wrong, "file", "files") + " wrong";
  return out + summary + "\n";
}

std::string build_json(const FolderBuild &build, bool dry_run) {
  nlohmann::ordered_json out;
  out["folder"] = build.Folder;
  out["ok"] = build.ok();
  out["dry_run"] = dry_run;
  // Both arms are wrapped because ?: needs one type; an empty string becomes null, so the key is
  // there either way.
  out["error"] =
      build.Error.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(build.Error);
  out["factor"] = build.Factor.empty()
                      ? nlohmann::ordered_json(nullptr)
                      : nlohmann::ordered_json(std::strtod(build.Factor.c_str(), nullptr));
  out["factor_source"] = build.FactorSource.empty() ? nlohmann::ordered_json(nullptr)
                                                    : nlohmann::ordered_json(build.FactorSource);
  out["written"] = build.Written;
  out["kept"] = build.Kept;
  out["up_to_date"] = build.UpToDate;
  out["refused"] = build.Problems;
  out["notes"] = build.Notes;
  // CheckJson is already JSON text; parsing nests it as a value instead of a quoted string. When
  // it is empty, the text is made from Check here.
  out["check"] = build.Error.empty()
                     ? nlohmann::ordered_json::parse(
                           build.CheckJson.empty() ? course_json(build.Check) : build.CheckJson)
                     : nlohmann::ordered_json(nullptr);
  // -1 puts it all on one line; replace swaps bytes that are not UTF-8, possible in a file name,
  // for U+FFFD where dump would otherwise throw.
  return out.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

} // namespace tessera
