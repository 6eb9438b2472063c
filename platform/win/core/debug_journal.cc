/*
 * Collects failure lines in the current system's journal and formats the names and handles that go
 * into them.
 */
#include "platform/win/core/debug_journal.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/win/core/system.h"
#include "platform/win/core/types.h"

namespace mrv::win {

void journal_failure(std::string line) {
  // Printed first, because the next statement moves the text away.
  if (std::getenv("MRV_WIN_JOURNAL")) std::fprintf(stderr, "win: %s\n", line.c_str());
  sys().journal().lines.push_back(std::move(line));
}

const std::vector<std::string>& debug_journal() { return sys().journal().lines; }

void clear_debug_journal() { sys().journal().lines.clear(); }

std::string journal_name(const char* name) {
  if (!name) return "(none)";
  // Must come before the text case: a number in place of a pointer cannot be read as a string.
  if (IS_INTRESOURCE(name)) return "#" + std::to_string(reinterpret_cast<std::uintptr_t>(name));
  return "\"" + std::string(name) + "\"";
}

void journal_missing_resource(const char* call, const char* kind, const char* name) {
  journal_failure(std::string(call) + ": no " + kind + " " + journal_name(name) + " in the module");
}

// Pads to four hex digits, so 0x21 shows as "0x0021".
std::string journal_handle(unsigned handle) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%04X", handle);
  return buf;
}

}  // namespace mrv::win
