// fork and execve, the child's output to files of a temporary folder (no pipe to fill up while
// the parent waits), and a wait with a deadline.
#include "tests/support/child.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "tests/support/temp_folder.h"

extern char **environ;

namespace test_kit {

namespace {

std::string slurp(const fs::path &p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The pointers lead into the strings' own buffers, so `strings` must outlive the result and stay
// unchanged. The closing null is the end mark execve looks for.
std::vector<char *> pointers(std::vector<std::string> &strings) {
  std::vector<char *> out;
  out.reserve(strings.size() + 1);
  for (std::string &s : strings)
    out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

} // namespace

ChildResult run_child(const std::vector<std::string> &argv, const ChildOptions &options) {
  if (argv.empty())
    throw std::invalid_argument("run_child: no program");
  TempFolder io("tessera-child-");
  const fs::path outp = io.Path / "stdout.txt";
  const fs::path errp = io.Path / "stderr.txt";
  // Copies, because execve takes non-const pointers. They are built before the fork, which leaves
  // the child nothing to allocate.
  std::vector<std::string> args = argv;
  std::vector<std::string> env = options.Env;
  std::vector<char *> arg_pointers = pointers(args);
  std::vector<char *> env_pointers = pointers(env);
  // An empty Env means the parent's environment, so a caller cannot ask for a bare one this way.
  char **envp = env.empty() ? environ : env_pointers.data();

  const pid_t pid = fork();
  if (pid < 0)
    throw std::runtime_error("fork failed");
  if (pid == 0) {
    // The folder changes before execve, so a relative argv[0] is looked up from Cwd. A failure
    // here reaches the caller as Status 126, a failed execve as 127, neither as an exception.
    if (!options.Cwd.empty() && chdir(options.Cwd.c_str()) != 0)
      _exit(126);
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(outp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(errp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    execve(arg_pointers[0], arg_pointers.data(), envp);
    // _exit rather than exit: the parent's exit handlers and copied stdio buffers must not run or
    // flush a second time here.
    _exit(127);
  }
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(options.TimeoutSeconds);
  int wstatus = 0;
  for (;;) {
    if (waitpid(pid, &wstatus, WNOHANG) == pid)
      break;
    if (std::chrono::steady_clock::now() > deadline) {
      // SIGKILL cannot be caught, so the blocking wait that follows reaps the child; a run that is
      // cut off gives 128 + 9 = 137.
      kill(pid, SIGKILL);
      waitpid(pid, &wstatus, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ChildResult r;
  if (WIFEXITED(wstatus))
    r.Status = WEXITSTATUS(wstatus);
  else if (WIFSIGNALED(wstatus))
    r.Status = 128 + WTERMSIG(wstatus);
  r.Out = slurp(outp);
  r.Err = slurp(errp);
  return r;
}

ChildResult run_shell(const std::string &command, const ChildOptions &options) {
  return run_child({"/bin/sh", "-c", command}, options);
}

} // namespace test_kit
