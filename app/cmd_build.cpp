// tessera build [FOLDER...] [--factor F] [--jobs N] [--watch] [--dry-run] [--json] [palette
// options]: the course build (app/course_build.h) of each folder, several side by side, each on a
// machine of its own (a child process), reported in the order the folders were given. With
// --watch it stays and builds again what a change of a folder's pictures, templates or palettes
// touches, a line a build, until SIGINT or SIGTERM.
#include <chrono>
#include <iostream>
#include <thread>

#include "app/commands.h"
#include "app/course_build.h"
#include "app/program_state.h"
#include "platform/dos_names.h"
#include "platform/drives.h"
#include "platform/folder_watch.h"
#include "platform/host.h"
#include "platform/parallel.h"
#include "platform/program_end.h"

namespace tessera {

namespace {

// How long a folder must be quiet after a change before it is built: a paint program's save (a
// new file written, then renamed over the old) and a burst of writes come as one change.
constexpr std::chrono::milliseconds SETTLE{15};

// What a job hands back: its status digit, the text report, a NUL, and the JSON report.
struct JobResult {
  char Status = '1';
  std::string Text;
  std::string Json;
};

JobResult parse_result(const std::string &bytes) {
  JobResult r;
  if (bytes.empty()) {
    r.Text = "a build ended without its report\n";
    return r;
  }
  r.Status = bytes[0];
  const std::size_t nul = bytes.find('\0');
  r.Text = bytes.substr(1, nul == std::string::npos ? std::string::npos : nul - 1);
  if (nul != std::string::npos)
    r.Json = bytes.substr(nul + 1);
  return r;
}

// Whether a file's change can change what a build writes: pictures, templates, palettes.
bool is_build_input(std::string_view name) {
  if (name.empty() || name.front() == '.')
    return false; // hidden files, among them the temporaries outputs are written through
  const std::string ext = dos::ascii_lower(dos::dos_extension(std::string(name)));
  for (const char *input : {"pcx", "png", "pre", "prc", "gpl", "pal", "act", "hex"})
    if (ext == input)
      return true;
  return false;
}

class BuildCommand final : public Command {
public:
  void define(CLI::App &parser) override {
    parser.add_option("FOLDER", Folders, "the course folders (default: the current one)")
        ->type_name("");
    parser
        .add_option("-f,--factor", Settings.Factor,
                    "the elevation factor of the hole files, 0 to 8 (default: the one the "
                    "existing hole files show)")
        ->type_name("F")
        ->check(CLI::Validator(check_factor, "0..8", "factor"));
    parser
        .add_option("-j,--jobs", Jobs,
                    "folders built side by side (default: the number of processors)")
        ->type_name("N")
        ->check(CLI::Range(1, 1024));
    parser.add_flag("--watch", Watch,
                    "stay and build again what each change of a folder's pictures, templates "
                    "and palettes touches, a line a build, until Ctrl+C");
    parser.add_flag("-n,--dry-run", Settings.DryRun, "say what would be written; write nothing");
    parser.add_flag("--json", Json, "the report as JSON, for scripts");
    Settings.Palettes.define(parser);
  }
  Outcome run(CommandRun &, const CommandOptions &) override { return Outcome{}; }

  std::optional<int> run_alone(const CommandOptions &options) override {
    if (Folders.empty())
      Folders.emplace_back(".");
    Quiet = options.Quiet;
    try {
      if (!Watch)
        return report_all(build_all(all_folders()));
      return watch();
    } catch (const dos::SetupError &e) {
      std::cerr << "tessera: " << e.what() << '\n';
      return EXIT_NOT_WRITTEN;
    }
  }

private:
  std::vector<std::size_t> all_folders() const {
    std::vector<std::size_t> all(Folders.size());
    for (std::size_t i = 0; i < all.size(); ++i)
      all[i] = i;
    return all;
  }

  // One folder's build on a fresh batch machine, as a job's result; a folder with nothing to do
  // since its last build starts no machine.
  std::string build_one(std::size_t index, const BuildSettings &settings) const {
    const auto result_of = [&](const FolderBuild &build) {
      const char status = build.Usage ? '2' : build.ok() ? '0' : '1';
      return status +
             (Watch && Started ? watch_line(build) : build_text(build, Quiet, Settings.DryRun)) +
             '\0' + (Json ? build_json(build, Settings.DryRun) : "");
    };
    if (const std::optional<FolderBuild> recalled = recalled_build(Folders[index], settings))
      return result_of(*recalled);
    std::string result;
    dos::run_batch([&] {
      reset_program_state();
      // The folder is listed once for the build, and kept current as the build writes.
      const dos::ListingScope listing;
      CommandRun run("tessera");
      result = result_of(build_folder(run, Folders[index], settings));
      return 0;
    });
    return result;
  }

  std::vector<JobResult> build_all(const std::vector<std::size_t> &which) const {
    // A folder built alone needs no count of the processors.
    const unsigned jobs = which.size() > 1 ? processors() : 1;
    const std::vector<std::string> raw = dos::run_parallel(
        which.size(), jobs, [&](std::size_t i) { return build_one(which[i], Settings); });
    std::vector<JobResult> results;
    for (const std::string &bytes : raw)
      results.push_back(parse_result(bytes));
    return results;
  }

  // Prints the reports in folder order; the exit status of them all.
  int report_all(const std::vector<JobResult> &results) const {
    bool usage = false, ok = true;
    for (const JobResult &r : results) {
      usage |= r.Status == '2';
      ok &= r.Status == '0';
    }
    if (Json) {
      std::string out =
          "{\"schema\":1,\"ok\":" + std::string(ok ? "true" : "false") + ",\"folders\":[";
      for (std::size_t i = 0; i < results.size(); ++i)
        out += (i ? "," : "") + (results[i].Json.empty() ? "null" : results[i].Json);
      std::cout << out << "]}\n";
    } else {
      for (const JobResult &r : results)
        (r.Status == '0' ? std::cout : std::cerr) << r.Text;
    }
    std::cout.flush();
    return usage ? EXIT_USAGE : ok ? EXIT_WRITTEN : EXIT_NOT_WRITTEN;
  }

  // The line of a build under --watch.
  static std::string watch_line(const FolderBuild &build) {
    if (!build.Error.empty())
      return build.Folder + ": not built: " + build.Error + "\n";
    std::string line = build.Folder + ":";
    if (build.Written.empty())
      line += " nothing to write";
    else {
      line += " wrote";
      for (const std::string &file : build.Written)
        line += " " + file;
    }
    for (const std::string &problem : build.Problems)
      line += "; refused: " + problem;
    for (const std::string &file : build.Kept)
      line += "; kept " + file + " as it was";
    const std::size_t wrong = build.Check.files_wrong();
    if (wrong > 0)
      line += "; the check finds " + std::to_string(wrong) + (wrong == 1 ? " file" : " files") +
              " wrong";
    return line + "\n";
  }

  int watch() {
    std::vector<std::filesystem::path> hosts;
    for (const std::string &folder : Folders)
      hosts.emplace_back(folder);
    // The watch (and its hold on SIGINT and SIGTERM) starts before the first build, so that an
    // interruption at any time ends between two builds.
    dos::FolderWatch watch(hosts);
    const std::vector<JobResult> first = build_all(all_folders());
    const int status = report_all(first);
    if (status == EXIT_USAGE)
      return status;
    Started = true;
    if (!Quiet)
      std::cout << "watching " << Folders.size() << (Folders.size() == 1 ? " folder" : " folders")
                << "; Ctrl+C ends" << std::endl;
    while (const std::optional<std::vector<std::size_t>> changed =
               watch.wait(SETTLE, is_build_input)) {
      for (const JobResult &r : build_all(*changed))
        std::cout << r.Text;
      std::cout.flush();
    }
    return EXIT_WRITTEN;
  }

  // --jobs, else the number of processors.
  unsigned processors() const {
    return Jobs != 0 ? Jobs : std::max(1u, std::thread::hardware_concurrency());
  }

  std::vector<std::string> Folders;
  unsigned Jobs = 0; // as given, 0 for none
  bool Watch = false;
  bool Json = false;
  bool Quiet = false;
  bool Started = false; // the first build of a watch is over: a line a build from now on
  BuildSettings Settings;
};

} // namespace

std::unique_ptr<Command> make_build_command() {
  return std::make_unique<BuildCommand>();
}

} // namespace tessera
