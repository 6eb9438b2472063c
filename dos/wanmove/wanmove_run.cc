// The mail mover's run: for every ordered pair of different post offices, the files of the first's OUT\ for the
// second moved into the second's IN directory. Exit code 0, or 1 when a file could not be moved (it stays for the next
// run) or a post office's directory was not found.
#include "dos/wanmove/wanmove_run.h"

#include <string>

#include "dos/runtime/screen/console_output.h"
#include "dos/runtime/files/dos_files.h"
#include "dos/runtime/memory/dos_memory.h"
#include "dos/runtime/services/vectors.h"
#include "dos/wanmove/mover.h"
#include "dos/wanmove/post_offices.h"

namespace mrv::wanmove {

namespace {

// The configuration file's text; empty when it is missing or unreadable.
std::string read_configuration(rt::Runtime& rt, WorkArea& work) {
  char program[rt::kProgramPathBytes];
  if (rt::GET_PROGRAM_PATH(rt, program) == 0) return "";
  const std::uint16_t h = rt::OPEN_DOS_FILE_MODE(rt, work.text(rt, 0, configuration_path(program)), 0x20);
  if (rt.control.LastDosError != 0) return "";
  std::string text;
  for (;;) {
    const std::uint16_t got = rt::READ_DOS_FILE(rt, h, work.buffer(), kCopyPiece);
    if (rt.control.LastDosError != 0 || got == 0) break;
    const auto* bytes = reinterpret_cast<const char*>(rt.kernel.machine().at(work.buffer().segment, 0));
    text.append(bytes, got);
  }
  rt::CLOSE_DOS_FILE(rt, h);
  return text;
}

}  // namespace

int run_wanmove(rt::Runtime& rt) {
  WorkArea work;
  if (!work.allocate(rt)) return 1;
  rt::start_console_at_cursor(rt);
  rt::SWAP_BREAK_AND_ERROR_VECTORS(rt);  // a critical error answers "fail"
  std::vector<std::string> refused;
  const PostOfficeList offices = parse_post_office_list(read_configuration(rt, work), &refused);
  for (const std::string& name : refused) rt::console_printf(rt, "\nCannot use post office name: %s\n", {name.c_str()});
  MoveTally tally;
  for (std::size_t i = 0; i < offices.size() && !tally.stopped; ++i) {
    for (std::size_t j = 0; j < offices.size() && !tally.stopped; ++j) {
      if (i == j) continue;
      const std::string source = offices[i].path + "OUT\\" + offices[j].box + "\\";
      const std::string target = offices[j].path + "IN\\";
      rt::console_printf(rt, "\n>>>From: %s\n     To: %s\n", {source.c_str(), target.c_str()});
      move_files(rt, work, source, target, tally);
    }
  }
  rt::SWAP_BREAK_AND_ERROR_VECTORS(rt);
  return tally.failed == 0 && tally.missing == 0 ? 0 : 1;
}

}  // namespace mrv::wanmove
