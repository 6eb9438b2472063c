/*
 * Connects the views' item print to the printing part. Each print first refreshes the client's one
 * print job and then draws from it.
 */
#include "win/shell/frame/print_defaults.h"

#include <string>

#include "win/accessories/print/item_print.h"
#include "win/shell/intl/date_text.h"
#include "win/shell/intl/time_text.h"

namespace mrv::shell {

void fill_print_defaults(ClientShell& client) {
  PrintServices& p = client.print;
  // A service already set is kept, so a test can put its own first.
  if (!p.print_item) p.print_item = [&client](win::HWND owner, const ItemRecord& item, int options,
                                              std::uint32_t guest) {
      fill_print_job(client);
      accessories::PRINT_ITEM(client.shell, client.print_job, owner, item, options, guest);
    };
}

void fill_print_job(ClientShell& client) {
  accessories::PrintJob& job = client.print_job;
  Shell& shell = client.shell;
  job.session = &shell.session;
  // The formatters refer to the shell, so the client must outlive the job; the hour and clock
  // below are copies, fresh only as of this call.
  job.format_date = [&shell](const DosDate& date, int flags) { return FORMAT_INTL_DATE(shell, date, flags); };
  job.format_time = [&shell](HourMinute time, int flags) { return FORMAT_INTL_TIME(shell, time, flags); };
  job.first_hour = shell.display.top_hour_daily;
  job.clock_24 = shell.intl.clock24;
}

}  // namespace mrv::shell
