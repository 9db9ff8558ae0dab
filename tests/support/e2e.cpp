#include "tests/support/e2e.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char **environ;

namespace e2e {

TempDir::TempDir() {
  std::random_device rd;
  for (int tries = 0; tries < 100; ++tries) {
    fs::path p = fs::temp_directory_path() / ("tessera-test-" + std::to_string(rd()));
    if (fs::create_directory(p)) {
      Path = p;
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
  if (std::getenv("TESSERA_KEEP_TEMP") == nullptr) {
    std::error_code ec;
    fs::remove_all(Path, ec);
  }
}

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

static std::string slurp(const fs::path &p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

RunResult run(const std::string &exe, const RunOptions &options) {
  TempDir io;
  fs::path script = io.Path / "keys.txt";
  fs::path trace = io.Path / "trace.txt";
  fs::path errp = io.Path / "stderr.txt";
  fs::path outp = io.Path / "stdout.txt";
  write_text(script, options.Script);

  std::map<std::string, std::string> env;
  for (char **e = environ; *e != nullptr; ++e) {
    std::string kv = *e;
    auto eq = kv.find('=');
    if (eq == std::string::npos)
      continue;
    std::string key = kv.substr(0, eq);
    if (key.rfind("TESSERA_", 0) == 0 || key == "DISPLAY" || key == "WAYLAND_DISPLAY")
      continue;
    env[key] = kv.substr(eq + 1);
  }
  if (options.KeyScript)
    env["TESSERA_KEYS"] = script.string();
  env["TESSERA_TRACE"] = trace.string();
  fs::path cwd = options.Cwd.empty() ? fs::current_path() : options.Cwd;
  if (options.KeyScript && options.Drives.empty()) {
    env["TESSERA_DRIVE_C"] = cwd.string();
  } else {
    for (auto &[letter, folder] : options.Drives)
      env[std::string("TESSERA_DRIVE_") + letter] = folder.string();
  }
  if (env.find("TESSERA_PRINTER") == env.end())
    env["TESSERA_PRINTER"] = (io.Path / "printer.prn").string();
  for (auto &[k, v] : options.Env)
    env[k] = v;

  std::vector<std::string> strings;
  for (auto &[k, v] : env)
    strings.push_back(k + "=" + v);
  std::vector<char *> envp;
  for (auto &s : strings)
    envp.push_back(s.data());
  envp.push_back(nullptr);

  pid_t pid = fork();
  if (pid < 0)
    throw std::runtime_error("fork failed");
  if (pid == 0) {
    if (chdir(cwd.c_str()) != 0)
      _exit(126);
    int in = open("/dev/null", O_RDONLY);
    int out = open(outp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(errp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    std::string path = exe;
    std::vector<std::string> args = options.Args;
    std::vector<char *> argv = {path.data()};
    for (std::string &a : args)
      argv.push_back(a.data());
    argv.push_back(nullptr);
    execve(path.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  RunResult r;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.TimeoutSeconds);
  int wstatus = 0;
  for (;;) {
    pid_t done = waitpid(pid, &wstatus, WNOHANG);
    if (done == pid)
      break;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &wstatus, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (WIFEXITED(wstatus))
    r.Status = WEXITSTATUS(wstatus);
  else if (WIFSIGNALED(wstatus))
    r.Status = 128 + WTERMSIG(wstatus);
  r.Err = slurp(errp);
  r.Out = slurp(outp);
  r.Trace = slurp(trace);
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

} // namespace e2e
