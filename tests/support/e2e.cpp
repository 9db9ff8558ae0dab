/*
 * Runs a program without a display and gathers what it leaves behind. The run starts from a
 * filtered copy of the caller's environment, adds variables naming the key script, trace, drives
 * and printer, and hands the result to the child runner, then reads the trace once the child has
 * ended. The workspace methods put copies of the demo course in one temporary folder and go
 * through the same run with the key script off.
 */
#include "tests/support/e2e.h"

#include <fstream>
#include <iterator>

#include "tests/support/child.h"

extern char **environ;

namespace e2e {

// A file that cannot be opened gives an empty vector, just as an empty file does.
std::vector<uint8_t> read_file(const fs::path &p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
}

void write_file(const fs::path &p, const std::vector<uint8_t> &bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char *>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

void write_text(const fs::path &p, const std::string &text) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
}

RunResult run(const std::string &exe, const RunOptions &options) {
  TempDir io;
  fs::path script = io.Path / "keys.txt";
  fs::path trace = io.Path / "trace.txt";
  write_text(script, options.Script);

  std::map<std::string, std::string> env;
  for (char **e = environ; *e != nullptr; ++e) {
    std::string kv = *e;
    auto eq = kv.find('=');
    if (eq == std::string::npos)
      continue;
    std::string key = kv.substr(0, eq);
    // Settings and displays of the calling shell stop here, so the outcome does not depend on
    // them.
    if (key.rfind("TESSERA_", 0) == 0 || key == "DISPLAY" || key == "WAYLAND_DISPLAY")
      continue;
    env[key] = kv.substr(eq + 1);
  }
  if (options.KeyScript)
    env["TESSERA_KEYS"] = script.string();
  env["TESSERA_TRACE"] = trace.string();
  fs::path cwd = options.Cwd.empty() ? fs::current_path() : options.Cwd;
  // With a key script and no drives given, C is the start folder. Without a key script, only
  // drives listed in the options are set.
  if (options.KeyScript && options.Drives.empty()) {
    env["TESSERA_DRIVE_C"] = cwd.string();
  } else {
    for (auto &[letter, folder] : options.Drives)
      env[std::string("TESSERA_DRIVE_") + letter] = folder.string();
  }
  if (env.find("TESSERA_PRINTER") == env.end())
    env["TESSERA_PRINTER"] = (io.Path / "printer.prn").string();
  // Last, so the caller's values win over every default above. The trace is still read from `io`,
  // even if TESSERA_TRACE is pointed elsewhere.
  for (auto &[k, v] : options.Env)
    env[k] = v;

  std::vector<std::string> strings;
  for (auto &[k, v] : env)
    strings.push_back(k + "=" + v);
  std::vector<std::string> argv = {exe};
  argv.insert(argv.end(), options.Args.begin(), options.Args.end());
  // `strings` holds at least TESSERA_TRACE, so run_child never takes it as empty and falls back to
  // the unfiltered environment.
  test_kit::ChildResult child = test_kit::run_child(argv, {cwd, strings, options.TimeoutSeconds});
  RunResult r;
  r.Status = child.Status;
  r.Err = std::move(child.Err);
  r.Out = std::move(child.Out);
  const std::vector<uint8_t> traced = read_file(trace);
  r.Trace.assign(traced.begin(), traced.end());
  return r;
}

void install_data_files(const fs::path &dir) {
  fs::path data = fs::path(BUILD_DIR) / "data" / "files";
  if (!fs::exists(data))
    return;
  for (auto &entry : fs::directory_iterator(data))
    fs::copy_file(entry.path(), dir / entry.path().filename(),
                  fs::copy_options::overwrite_existing);
}

fs::path Workspace::course(const std::string &name) const {
  fs::path folder = Dir.Path / name;
  fs::create_directory(folder);
  // copy_file without options throws when the target exists, so each course needs a name of its
  // own within a workspace.
  for (const fs::directory_entry &e : fs::directory_iterator(fs::path(BUILD_DIR) / "data" / "demo"))
    fs::copy_file(e.path(), folder / e.path().filename());
  return folder;
}

RunResult Workspace::tessera(const std::vector<std::string> &args) const {
  RunOptions o;
  o.KeyScript = false;
  o.Args = args;
  o.Cwd = Dir.Path;
  o.Env["XDG_CACHE_HOME"] = (Dir.Path / "cache").string();
  return run(TESSERA_BIN, o);
}

} // namespace e2e
