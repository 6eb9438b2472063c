// The layer's debug journal: one line for each failure that a Win16 call reports only through its result (an
// unknown window class, a missing resource, a stale window handle, a control style that is accepted by name but
// not built), so that a typo in a template or a call on a dead window is found from the journal rather than by
// stepping through the layer. The lines stay in memory with the system, for tests; with MRV_WIN_JOURNAL set in
// the environment each line is also written to standard error as it is made.
#pragma once

#include <string>
#include <vector>

namespace mrv::win {

struct DebugJournal {
  std::vector<std::string> lines;
};

// Adds a line ("CreateWindow: unknown class \"Bogus\"") to the current system's journal.
void journal_failure(std::string line);
const std::vector<std::string>& debug_journal();
void clear_debug_journal();

// A class name or resource name as the journal shows it: the text in quotes, or "#" and the number.
std::string journal_name(const char* name);
// "LoadBitmap: no bitmap #1005 in the module"
void journal_missing_resource(const char* call, const char* kind, const char* name);
// A handle as the journal shows it ("0x1021").
std::string journal_handle(unsigned handle);

}  // namespace mrv::win
