#include "common/command_run.h"
#include "common/host_file_kind.h"
#include "common/standard_output.h"
#include "common/write_failure.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "common/unread_entries.h"
#include "platform/dos_names.h"
#include "platform/drives.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/real_path.h"

namespace tessera {

namespace fs = std::filesystem;

namespace {

// The full DOS form of a path, as the outcome's paths are compared ("" when it cannot be had).
std::string full_form(const std::string &dos_path) {
  const dos::PathInfo info = dos::inspect(dos_path);
  return info.Error.empty() ? info.Dos : "";
}

std::string folder_of(const std::string &host) {
  const std::string parent = fs::path(host).parent_path().string();
  return parent.empty() ? "." : parent;
}

// A folder as the user wrote it, without "." parts: "course/." is "course/", "./art" is "art".
std::string tidy_folder(const std::string &host_folder) {
  const std::string tidy = fs::path(host_folder).lexically_normal().string();
  return tidy.empty() ? "." : tidy;
}

// The error of a host file that cannot be used, naming what it is when it is there.
CommandError unusable(const std::string &error, const std::string &host, bool output) {
  const std::string kind = not_a_file(host, output);
  return CommandError(kind.empty() ? error + ": " + host : kind);
}

bool has_capital(const std::string &text) {
  return std::any_of(text.begin(), text.end(), dos::is_ascii_upper);
}

// The host name in `folder` that the DOS name `name` stands for: the entry of that name in any
// capitals, else `name` itself.
std::string host_spelling(const fs::path &folder, const std::string &name) {
  std::error_code ec;
  for (const fs::directory_entry &e : fs::directory_iterator(folder, ec))
    if (dos::ascii_upper(e.path().filename().string()) == dos::ascii_upper(name))
      return e.path().filename().string();
  return name;
}

// A link given on the command line is taken only where its folder's drive shows it as a file:
// a link to a regular file inside the folder. Any other is refused by name and reason.
void check_link(const std::string &host, const char *not_done) {
  struct stat own {};
  if (::lstat(host.c_str(), &own) != 0 || !S_ISLNK(own.st_mode) ||
      !dos::is_host_folder(folder_of(host)))
    return;
  const std::string name = dos::ascii_upper(fs::path(host).filename().string());
  const std::vector<UnreadEntry> unread =
      unread_entries(dos::map_host_folder(folder_of(host)),
                     [&](const std::string &entry) { return entry == name; });
  if (!unread.empty())
    throw CommandError(host + " is " + unread.front().Reason + ": " + not_done);
}

} // namespace

std::string derived_host_name(const std::string &path, const std::string &extension) {
  const std::size_t slash = path.find_last_of('/');
  const std::size_t name = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || dot < name || path.size() - dot - 1 != 3)
    return path + "." + extension;
  const std::string old = path.substr(dot + 1);
  return path.substr(0, dot + 1) + (has_capital(old) ? extension : dos::ascii_lower(extension));
}

std::string beside(const std::string &path, const std::string &name) {
  const std::string folder = fs::path(path).parent_path().string();
  return folder.empty() ? name : (fs::path(folder) / name).string();
}

void CommandRun::spell_folder(char drive, const std::string &host_folder) {
  if (FolderPrefix.count(drive) != 0)
    return;
  const std::string tidy = tidy_folder(host_folder);
  std::string prefix = tidy == "." ? "" : tidy;
  if (!prefix.empty() && prefix.back() != '/')
    prefix += '/';
  FolderPrefix[drive] = prefix;
}

void CommandRun::spell(const dos::CommandFile &file, const std::string &host) {
  const std::string full = full_form(file.Dos);
  if (full.empty())
    return;
  spell_folder(full[0], folder_of(host));
  // A file DOS found under another spelling (other capitals) is shown as it is on the host.
  if (!file.Staged.empty() || fs::path(host).filename() == file.Host.filename())
    Spelled[full] = host;
}

void CommandRun::claim(const std::string &host, bool output, const std::string &given) {
  RunFile file;
  file.Given = given.empty() ? host : given;
  std::error_code ec;
  struct stat st {};
  file.Real = dos::real_path(host, ec, &st).string();
  if (!ec) {
    file.Exists = true;
    file.Device = st.st_dev;
    file.Inode = st.st_ino;
  } else {
    // A file still to be made: its folder's real path and its name.
    const fs::path named(host);
    const fs::path folder =
        dos::real_path(named.parent_path().empty() ? fs::path(".") : named.parent_path(), ec);
    file.Real =
        ec ? fs::weakly_canonical(named, ec).string() : (folder / named.filename()).string();
  }
  // One file under two names (a hard link) has one inode; but the file an earlier name led to may
  // have been replaced since by another program, and its inode number given to another file, so
  // the earlier name must lead to that inode still.
  const auto same = [&](const RunFile &other) {
    struct stat now {};
    return (file.Exists && other.Exists && file.Device == other.Device &&
            file.Inode == other.Inode && ::stat(other.Real.c_str(), &now) == 0 &&
            now.st_dev == other.Device && now.st_ino == other.Inode) ||
           (!file.Real.empty() && file.Real == other.Real);
  };
  for (const RunFile &other : output ? Read : Written)
    if (same(other))
      throw CommandError("'" + (output ? other.Given : file.Given) + "' and '" +
                         (output ? file.Given : other.Given) +
                         "' are the same file: nothing written");
  // Two outputs of one run in one file (two inputs of one name under --out-dir, say): the later
  // would take the place of the earlier.
  if (output)
    for (const RunFile &other : Written)
      if (same(other))
        throw CommandError("'" + file.Given + "' is an output of this run already: not written");
  (output ? Written : Read).push_back(file);
}

std::string CommandRun::input(const std::string &host) {
  check_link(host, "not read");
  const dos::CommandFile file = dos::command_input(host);
  if (!file.Error.empty())
    throw unusable(file.Error, host, false);
  claim(host, false);
  spell(file, host);
  if (Subject.empty())
    Subject = file.Dos;
  return file.Dos;
}

std::string CommandRun::optional_input(const std::string &host) {
  check_link(host, "not read");
  const dos::CommandFile file = dos::command_output(host);
  if (!file.Error.empty())
    throw unusable(file.Error, host, false);
  claim(host, false);
  spell(file, host);
  return file.Dos;
}

CommandRun::~CommandRun() {
  std::error_code ec;
  for (const Stream &stream : Streams)
    fs::remove_all(stream.Folder, ec);
}

std::string CommandRun::output(const std::string &host) {
  if (host == STANDARD_OUTPUT)
    throw UsageError("this output is not written to standard output ('-'); name a file (./- for "
                     "one named -)");
  check_link(host, "not written");
  const dos::CommandFile file = dos::command_output(host);
  if (!file.Error.empty())
    throw unusable(file.Error, host, true);
  claim(host, true);
  spell(file, host);
  Outputs.push_back(file);
  return file.Dos;
}

std::string CommandRun::stream_output(const std::string &host, const std::string &name) {
  if (host != STANDARD_OUTPUT)
    return output(host);
  const fs::path folder = make_stream_folder();
  if (folder.empty())
    throw CommandError(std::string("standard output: no temporary folder for it: ") +
                       std::strerror(errno));
  Streams.push_back({"", folder.string()});
  Streams.back().Dos = dos::map_host_folder(folder) + name;
  StreamDrives += Streams.back().Dos[0];
  if (const std::string full = full_form(Streams.back().Dos); !full.empty())
    Spelled[full] = "standard output";
  return Streams.back().Dos;
}

Outcome CommandRun::each_file(const std::vector<std::string> &files,
                              const std::function<Outcome(const std::string &)> &convert) {
  if (files.size() == 1)
    return convert(files.front());
  Outcome outcome;
  for (const std::string &file : files) {
    const std::size_t first_output = Outputs.size();
    Subject.clear();
    Outcome one;
    try {
      one = convert(file);
      dos::close_all();
    } catch (const UsageError &) {
      throw;
    } catch (const CommandError &e) {
      one = Outcome::failed(e.what());
    } catch (const dos::DosError &e) {
      dos::abandon_all_files();
      one = Outcome::failed(std::string(e.what()) + (Subject.empty() ? "" : ": " + Subject));
    }
    // This file's outputs are finished and said now: a staging name that a refused file left
    // unused may name the next file's output.
    std::vector<std::string> written;
    for (const std::string &path : one.Files) {
      written.push_back(full_form(path));
      WroteLines.push_back(shown(path));
    }
    for (std::size_t i = first_output; i < Outputs.size(); ++i) {
      const dos::CommandFile &output = Outputs[i];
      const bool was_written =
          std::find(written.begin(), written.end(), full_form(output.Dos)) != written.end();
      if (const std::string error = dos::finish_command_output(output, was_written); !error.empty())
        one.fail(failure_message({error, output.Dos}));
    }
    Outputs.erase(Outputs.begin() + static_cast<std::ptrdiff_t>(first_output), Outputs.end());
    for (std::string &message : one.Messages)
      message = host_text(message);
    one.Files.clear();
    outcome.merge(one);
  }
  return outcome;
}

void CommandRun::folder_output(const std::string &folder_dos, const std::string &name) {
  const dos::PathInfo folder = dos::inspect(folder_dos);
  if (!folder.Error.empty())
    return;
  // An 8.3 name is looked up as the program will write it (the folder's name table, no listing
  // of its own); another is looked for among the folder's names in any case.
  std::string spelled = name;
  if (dos::normalize_83(name)) {
    if (const dos::PathInfo file = dos::inspect(folder_dos + name);
        file.Error.empty() && file.Exists)
      spelled = file.Host.filename().string();
  } else {
    spelled = host_spelling(folder.Host, name);
  }
  claim((folder.Host / spelled).string(), true, shown(folder_dos + spelled));
}

std::string CommandRun::folder(const std::string &host) {
  if (!dos::is_host_folder(host))
    throw CommandError("Path not found: " + host);
  std::string root = dos::map_host_folder(host);
  spell_folder(root[0], host);
  if (FolderPrefix.size() == 1)
    dos::set_current_host_folder(host);
  return root;
}

std::string CommandRun::template_file(const std::optional<std::string> &given,
                                      const std::string &folder_dos, const std::string &name) {
  if (given)
    return optional_input(*given);
  std::string beside = folder_dos + name;
  if (dos::file_exists(beside))
    return beside;
  // A folder (or pipe) of the template's name beside the files is a mistake to name, not to pass
  // over for the program's own template.
  if (const dos::PathInfo info = dos::inspect(beside); info.Error.empty() && info.Exists)
    if (std::string kind = not_a_file(info.Host.string(), false, shown(beside)); !kind.empty())
      throw CommandError(kind);
  const std::string data = program_data_folder();
  if (!data.empty()) {
    std::string installed = folder(data) + name;
    if (dos::file_exists(installed))
      return installed;
  }
  return beside;
}

std::string CommandRun::shown(const std::string &dos_path) const {
  const dos::PathInfo info = dos::inspect(dos_path);
  if (!info.Error.empty()) {
    // A path DOS cannot resolve (a link out of the folder, a missing folder) is still shown on
    // the host, name by name below its drive's folder as the user gave it.
    auto prefix = dos_path.size() > 2 && dos_path[1] == ':' && dos_path[2] == '\\'
                      ? FolderPrefix.find(dos::ascii_upper(dos_path[0]))
                      : FolderPrefix.end();
    if (prefix == FolderPrefix.end())
      return dos_path;
    fs::path folder = dos::drive_root(prefix->first);
    std::string host = prefix->second;
    std::size_t start = 3;
    while (start <= dos_path.size()) {
      std::size_t end = dos_path.find('\\', start);
      if (end == std::string::npos)
        end = dos_path.size();
      const std::string name = host_spelling(folder, dos_path.substr(start, end - start));
      folder /= name;
      host += name + (end < dos_path.size() ? "/" : "");
      start = end + 1;
    }
    return host;
  }
  if (auto it = Spelled.find(info.Dos); it != Spelled.end())
    return it->second;
  auto prefix = FolderPrefix.find(info.Drive);
  if (prefix == FolderPrefix.end())
    return info.Host.string();
  return prefix->second + info.Host.lexically_relative(dos::drive_root(info.Drive)).string();
}

std::string CommandRun::host_text(const std::string &text) const {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    const bool starts = i == 0 || text[i - 1] == ' ';
    const char drive = text[i];
    if (starts && i + 2 < text.size() && text[i + 1] == ':' && text[i + 2] == '\\' &&
        (FolderPrefix.count(drive) != 0 || StreamDrives.find(drive) != std::string::npos)) {
      std::size_t end = text.find(' ', i);
      if (end == std::string::npos)
        end = text.size();
      // The punctuation after a path is no part of it.
      std::size_t stop = end;
      while (stop > i + 3 && std::string_view(":.,;").find(text[stop - 1]) != std::string::npos)
        --stop;
      out += shown(text.substr(i, stop - i));
      out += text.substr(stop, end - stop);
      i = end;
      continue;
    }
    out += text[i++];
  }
  return out;
}

Outcome CommandRun::finish(const Outcome &outcome) {
  std::vector<std::string> written;
  for (const std::string &file : outcome.Files)
    written.push_back(full_form(file));
  Outcome finished = outcome;
  finished.Files = WroteLines;
  WroteLines.clear();
  for (const std::string &file : outcome.Files)
    finished.Files.push_back(shown(file)); // before a staged file moves to its name
  for (const dos::CommandFile &file : Outputs) {
    const bool was_written =
        std::find(written.begin(), written.end(), full_form(file.Dos)) != written.end();
    const std::string error = dos::finish_command_output(file, was_written);
    if (!error.empty())
      finished.fail(failure_message({error, file.Dos}));
  }
  for (const Stream &stream : Streams) {
    if (std::find(written.begin(), written.end(), full_form(stream.Dos)) == written.end())
      continue;
    const dos::PathInfo info = dos::inspect(stream.Dos);
    const std::string error = copy_to_standard_output(info.Host);
    if (!error.empty())
      finished.fail(failure_message({error, "standard output"}));
  }
  Outputs.clear();
  return finished;
}

int CommandRun::report(const Outcome &outcome, bool quiet) {
  const Outcome finished = finish(outcome);
  // With a stream on standard output, nothing else goes there.
  std::ostream &said = Streams.empty() ? std::cout : std::cerr;
  if (!quiet)
    for (const std::string &line : finished.Files)
      if (line != "standard output")
        said << "wrote " << line << '\n';
  said.flush();
  for (const std::string &message : finished.Messages)
    std::cerr << Program << ": " << host_text(message) << '\n';
  return finished.ok() ? EXIT_WRITTEN : EXIT_NOT_WRITTEN;
}

int CommandRun::report_error(const std::string &message) {
  for (const dos::CommandFile &file : Outputs)
    dos::finish_command_output(file, false);
  std::cerr << Program << ": " << host_text(message) << '\n';
  return EXIT_NOT_WRITTEN;
}

int run_command(const std::string &program, bool quiet,
                const std::function<Outcome(CommandRun &)> &conversion) {
  return dos::run_batch([&] {
    const dos::ListingScope listing;
    CommandRun run(program);
    try {
      const Outcome outcome = conversion(run);
      dos::close_all();
      return run.report(outcome, quiet);
    } catch (const UsageError &e) {
      run.report_error(e.what());
      return EXIT_USAGE;
    } catch (const CommandError &e) {
      return run.report_error(e.what());
    } catch (const dos::DosError &e) {
      dos::abandon_all_files();
      const std::string &subject = run.subject();
      return run.report_error(std::string(e.what()) + (subject.empty() ? "" : ": " + subject));
    }
  });
}

std::string program_data_folder() {
  // Where the program lies does not change while it runs: looked for once.
  static const std::string found = [] {
    const fs::path bin = dos::program_folder();
    if (bin.empty())
      return std::string();
    for (const fs::path &candidate :
         {bin / ".." / "share" / "tessera", bin / ".." / "data" / "files"})
      if (dos::is_host_folder(candidate))
        return candidate.lexically_normal().string();
    return std::string();
  }();
  return found;
}

} // namespace tessera
