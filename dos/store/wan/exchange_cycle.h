// One WAN exchange cycle of the DOS client (batch modes 4 and 8, `mrv /G`): what other programs left in
// \miscout becomes mail, the gateway's files are imported, the outside gateway program RELAYX runs to send,
// this server's availability files go to every other server, the server's \in is imported, and RELAYX runs
// again to receive, after which the department lists follow \deptmnts. The gateway program runs with the
// client swapped out; a run that fails is reported and logged, and the cycle goes on.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "dos/store/files/dos_files.h"

namespace mrv::dos {

inline constexpr std::uint16_t kGatewayNoDistribution = 0x0001, kGatewayNoProgram = 0x0002;
inline constexpr int kGatewayOutbound = 2, kGatewayInbound = 1;

// The program run of the cycle: the result of RUN_PROGRAM_SWAPPED.
using ProgramRunner = std::function<std::int32_t(DosFiles&, std::string_view path, std::string_view tail)>;

struct ExchangeCycle {
  int batch_mode = 4;               // 4 or 8
  std::uint16_t gateway_options = 0;  // the /G digits
  std::string program_directory;    // the client's, as DOS names it
  ProgramRunner run_program;        // none: RUN_PROGRAM_SWAPPED
  // A failed program run's message (SHOW_PROGRAM_RUN_ERROR's text, the program path); none: only the log.
  std::function<void(std::string_view text, std::string_view path)> show_error;
  std::function<void()> redraw_main_screen;  // asked for by the scan of \in; none: nothing to redraw
};

struct CycleOutcome {
  bool requested_only = false;  // WAN exchange is off: the cycle was only recorded
  bool failed = false;          // a program run failed, a file could not be opened or went to BAD, or an
                                // availability file could not go to every server
};

// RUN_WAN_EXCHANGE_CYCLE.
CycleOutcome RUN_WAN_EXCHANGE_CYCLE(DosFiles& files, const ExchangeCycle& cycle);

// The gateway program's tail: "  /DD" the data directory (DOS form, with its backslash), " /G" the gateway
// name, " /O" outbound or " /I" inbound, and a carriage return.
std::string gateway_program_tail(std::string_view data_directory, std::string_view gateway, int mode);
// RUN_GATEWAY_PROGRAM: nothing with /G digit 2; the result of the run (0 then).
std::int32_t RUN_GATEWAY_PROGRAM(DosFiles& files, const ExchangeCycle& cycle, int mode);
// The text of SHOW_PROGRAM_RUN_ERROR for a run's result.
std::string_view program_run_error_text(std::int32_t code);

// DISTRIBUTE_AVAILABILITY: each file of \avail\out (without extension) copied byte for byte into the outbox of
// every server of sname.idx but this one, and deleted only when every copy was written. False when a file
// stayed.
bool DISTRIBUTE_AVAILABILITY(DosFiles& files, const ExchangeCycle& cycle);
// SEND_AVAIL_FILE_TO_SERVERS: true when every server with an address got its copy.
bool SEND_AVAIL_FILE_TO_SERVERS(Session& session, const std::string& path);

}  // namespace mrv::dos
