// How a conversion or file command went: written (with the files it wrote), refused (with the
// message the user saw) or failed (with the error). The menu ignores it; the command line and the
// course check report it.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace tessera {

enum class OutcomeKind { Written, Refused, Failed };

struct Outcome {
  OutcomeKind Kind = OutcomeKind::Written;
  std::vector<std::string> Files;    // the files written, in the order they were written
  std::vector<std::string> Messages; // what was refused or failed, one line each

  static Outcome written(std::string file) {
    Outcome o;
    o.Files.push_back(std::move(file));
    return o;
  }
  static Outcome refused(std::string message) {
    Outcome o;
    o.refuse(std::move(message));
    return o;
  }
  static Outcome failed(std::string message) {
    Outcome o;
    o.fail(std::move(message));
    return o;
  }

  bool ok() const { return Kind == OutcomeKind::Written; }
  void wrote(std::string file) { Files.push_back(std::move(file)); }
  // A refusal never hides a failure: the worse kind stays.
  void refuse(std::string message) {
    if (Kind == OutcomeKind::Written)
      Kind = OutcomeKind::Refused;
    Messages.push_back(std::move(message));
  }
  void fail(std::string message) {
    Kind = OutcomeKind::Failed;
    Messages.push_back(std::move(message));
  }
  // Adds what another step of the same command did.
  void merge(const Outcome &other) {
    for (const std::string &f : other.Files)
      Files.push_back(f);
    for (const std::string &m : other.Messages)
      Messages.push_back(m);
    if (other.Kind == OutcomeKind::Failed || Kind == OutcomeKind::Written)
      Kind = other.Kind == OutcomeKind::Written ? Kind : other.Kind;
  }
};

} // namespace tessera
