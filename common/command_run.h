// A conversion run from a command line, shared by tessera's commands and pictor's: the host
// files the user named, seen through the DOS layer (each folder a drive of its own), and the
// report of the conversion's outcome: a line per file written, a line per refusal or failure on
// standard error naming the file as the user would, and the exit status.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "common/outcome.h"
#include "platform/host_paths.h"

namespace tessera {

// Exit statuses of a command line.
constexpr int EXIT_WRITTEN = 0;     // every file written
constexpr int EXIT_NOT_WRITTEN = 1; // refused or failed (some files may still have been written)
constexpr int EXIT_USAGE = 2;       // the command line itself was wrong

// A command that cannot start: a file or folder named on its command line is not there.
struct CommandError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
// A command line that asks for what the command cannot do (standard output as a file it does not
// write as one stream): a usage error, found before anything is written.
struct UsageError : CommandError {
  using CommandError::CommandError;
};

// The name of a file derived from another on the host: its extension replaced by `extension`
// ("sky.pcx", "DZV" gives "sky.dzv"; "H1.PCX" gives "H1.DZV"), in capitals unless the extension
// replaced had none; a name without a three-letter extension gets one appended.
std::string derived_host_name(const std::string &path, const std::string &extension);

// The host path of the file `name` in the folder of the host path `path`.
std::string beside(const std::string &path, const std::string &name);

class CommandRun {
public:
  explicit CommandRun(std::string program) : Program(std::move(program)) {}
  CommandRun(const CommandRun &) = delete;
  CommandRun &operator=(const CommandRun &) = delete;
  ~CommandRun();
  // The DOS path of an existing file to read (CommandError when it is not there). The first one
  // named is the file a file error that no conversion handles is reported on. A link is read
  // when it leads to a regular file inside its folder; any other link, like a file that is the
  // same as an output of the run, is a CommandError. So are outputs below.
  std::string input(const std::string &host);
  // The DOS path of a file to read that may be missing: the conversion refuses a missing one by
  // its name (CommandError when its folder is not there).
  std::string optional_input(const std::string &host);
  // The DOS path of a file to write (CommandError when its folder is not there, when it is the
  // same file as an input, or a link that does not lead to a regular file inside its folder: a
  // link inside is written to the file it leads to and stays a link). "-" is a UsageError: see
  // stream_output.
  std::string output(const std::string &host);
  // The same for an output that is one stream, where "-" means standard output: the conversion
  // writes the DOS file `name` of a temporary folder, and report() copies it to standard output
  // (and the "wrote" lines go to standard error).
  std::string stream_output(const std::string &host, const std::string &name);
  // Runs `convert` on each of `files` in turn, the others still converted when one is refused
  // or fails (its CommandError or file error a failure of the outcome, naming it); the outcomes
  // merged, each file's outputs finished as it ends. A UsageError ends the run. One file is
  // converted as by itself.
  Outcome each_file(const std::vector<std::string> &files,
                    const std::function<Outcome(const std::string &)> &convert);
  // Records that the conversion writes the file `name` of the folder `folder_dos` (from folder()):
  // CommandError when it is the same file as an input.
  void folder_output(const std::string &folder_dos, const std::string &name);
  // The DOS path of a folder to work in, ending in "\" (CommandError when it is not there).
  std::string folder(const std::string &host);
  // The template file `name` of a conversion: `given` when there is one, else the file of that
  // name in `folder_dos` (a DOS folder from folder()), else the one in the program's data
  // folder; with none anywhere, the folder's, which the conversion then refuses as missing.
  std::string template_file(const std::optional<std::string> &given, const std::string &folder_dos,
                            const std::string &name);
  // The file that a file error is reported on, unless input() should choose it.
  void set_subject(const std::string &dos_path) { Subject = dos_path; }
  const std::string &subject() const { return Subject; }

  // `text` with each DOS path of this run's drives written as the host path the user knows.
  std::string host_text(const std::string &text) const;
  // The host path of a DOS path as the user would write it.
  std::string shown(const std::string &dos_path) const;

  // Finishes the outputs (a staged file moves to its name, one not written is removed): the
  // outcome with its files as the user would name them and the failures of finishing added.
  Outcome finish(const Outcome &outcome);
  // Finishes the outputs, prints "wrote FILE" for each file written (unless `quiet`) and a line
  // for each message on standard error; gives the exit status.
  int report(const Outcome &outcome, bool quiet);
  // The same for a file error that ended the conversion.
  int report_error(const std::string &message);

private:
  // A file of the run: the host path as given, where it leads, and its device and inode.
  struct RunFile {
    std::string Given;
    std::string Real;
    bool Exists = false;
    unsigned long long Device = 0;
    unsigned long long Inode = 0;
  };
  // Records a file of the run; CommandError when it is the same file as one on the other side.
  // `given` names it in the message ("" for `host`).
  void claim(const std::string &host, bool output, const std::string &given = "");
  void spell(const dos::CommandFile &file, const std::string &host);
  void spell_folder(char drive, const std::string &host_folder);
  std::string Program;
  std::map<std::string, std::string> Spelled; // full DOS path -> the host path as given
  std::map<char, std::string> FolderPrefix;   // drive -> its folder as given, "" or ending in /
  std::vector<dos::CommandFile> Outputs;
  // An output for standard output: its DOS path and the temporary folder that holds it.
  struct Stream {
    std::string Dos;
    std::string Folder;
  };
  std::vector<Stream> Streams;
  std::string StreamDrives;            // the letters of their folders' drives
  std::vector<std::string> WroteLines; // the files each_file wrote, as the "wrote" lines name them
  std::vector<RunFile> Read;
  std::vector<RunFile> Written;
  std::string Subject;
};

// Runs `conversion` on the batch machine (no window, no key waits) and reports its outcome.
// `program` names the program in the messages ("tessera: ...").
int run_command(const std::string &program, bool quiet,
                const std::function<Outcome(CommandRun &)> &conversion);

// The folder of the program's own data files: the installed one (share/tessera beside the
// program's bin folder), else the build's data/files when run from the build; empty when
// neither is there.
std::string program_data_folder();

} // namespace tessera
