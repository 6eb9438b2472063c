/*
 * Runs the card file dialog for the client: run_card_file fills the host with callbacks into the
 * client, prepares the print job and calls RUN_NAMBOX_DLG.
 */
#include "win/shell/frame/card_file.h"

#include "win/accessories/dial/dial_number.h"
#include "win/shell/frame/print_defaults.h"
#include "win/shell/intl/time_text.h"

namespace mrv::shell {

void fill_nambox_host(ClientShell& client) {
  accessories::NamboxHost& host = client.nambox;
  ClientShell* c = &client;
  host.shell = &client.shell;
  host.print_job = &client.print_job;
  host.time_text = [c](HourMinute t) { return FORMAT_TIME_HM(c->shell, t); };
  host.current_user_name = [c] { return c->current_user_name; };
  host.dial = [c](win::HWND owner, const std::string& number) { accessories::DIAL_NUMBER(c->shell, owner, number); };
}

int run_card_file(ClientShell& client, win::HWND owner, std::uint32_t parameter,
                  const accessories::CardFromMessage* from_message) {
  // host.shell shows whether the callbacks are set, so they are made on the first run; the print
  // job is filled anew each time.
  if (!client.nambox.shell) fill_nambox_host(client);
  fill_print_job(client);
  return accessories::RUN_NAMBOX_DLG(client.nambox, owner, parameter, from_message);
}

}  // namespace mrv::shell
