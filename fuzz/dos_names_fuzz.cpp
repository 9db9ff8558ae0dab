// DOS names and aliases: the input's lines are host names of one folder and names typed by a
// user. Typed names go through the 8.3 check, the pattern fields and the matching; the host
// names get their DOS names as a listing gives them. The properties hold for every input (a
// broken one aborts): a normalised name is a valid 8.3 name that normalises to itself and
// matches itself as a pattern; every host name (but the hidden ones) gets exactly one DOS name;
// every DOS name given is a valid 8.3 name, none is given twice, and a host name that is a valid
// 8.3 name as it stands (trailing dots aside) keeps it, upper-cased, unless a host name before it
// in sorted order took it.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "fuzz_machine.h"
#include "platform/dos_names.h"

namespace {

void check_typed(std::string_view name) {
  if (auto n = dos::normalize_83(name)) {
    if (n->empty() || n->size() > 12 || dos::normalize_83(*n) != *n || *n != dos::ascii_upper(*n))
      fuzz::violated("normalised name", *n);
    auto fields = dos::pattern_fields(*n);
    if (!fields || !dos::fields_match(*fields, dos::name_fields(*n)))
      fuzz::violated("a name does not match itself", *n);
  }
  if (auto fields = dos::pattern_fields(name)) {
    if (fields->size() != 11)
      fuzz::violated("pattern fields", *fields);
    if (!dos::has_wildcards(name) && !dos::normalize_83(name))
      fuzz::violated("a pattern without wildcards that is no name", name);
  }
  if (dos::name_fields(name).size() != 11)
    fuzz::violated("name fields", name);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
  std::vector<std::string> host_names;
  for (std::string_view line : fuzz::pieces(fuzz::as_text(data, size), '\n', 200)) {
    check_typed(line);
    // A host name holds neither "/" nor a NUL and is not "." or "..".
    std::string host(line);
    std::replace(host.begin(), host.end(), '/', '_');
    std::replace(host.begin(), host.end(), '\0', '_');
    if (!host.empty() && host != "." && host != ".." &&
        std::find(host_names.begin(), host_names.end(), host) == host_names.end())
      host_names.push_back(host);
  }
  std::size_t shown = std::count_if(host_names.begin(), host_names.end(),
                                    [](const std::string &h) { return h[0] != '.'; });
  std::vector<dos::NameAssignment> names = dos::assign_dos_names(host_names);
  if (names.size() != shown)
    fuzz::violated("not one DOS name a host name");
  std::set<std::string> given;
  std::set<std::string> plain_taken;
  for (const dos::NameAssignment &a : names) {
    if (dos::normalize_83(a.Dos) != a.Dos)
      fuzz::violated("alias is not a valid 8.3 name", a.Host + " -> " + a.Dos);
    if (!given.insert(a.Dos).second)
      fuzz::violated("DOS name given twice", a.Dos);
  }
  // In sorted host order, the first host name that is a valid 8.3 name keeps it.
  for (const dos::NameAssignment &a : names) {
    auto plain = dos::normalize_83(a.Host);
    bool keeps = plain && a.Host.find(' ') == std::string::npos;
    if (keeps && plain_taken.insert(*plain).second && a.Dos != *plain)
      fuzz::violated("a valid 8.3 host name lost its name", a.Host + " -> " + a.Dos);
  }
  return 0;
}
