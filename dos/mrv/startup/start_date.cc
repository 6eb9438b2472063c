/*
 * Selects today, or day 1 of the range's first month when book_day_of finds no book day for today.
 */
#include "dos/mrv/startup/start_date.h"

#include "dos/ui/screen/main_screen.h"
#include "store/books/day_index.h"

namespace mrv::dos::mrv_client {

void set_start_date(ui::Client& client) {
  // Refreshes client.run.today, which is read below.
  ui::READ_NOW(client);
  Session& session = client.session;
  const rt::DosDate& today = client.run.today;
  DosDate date{today.day, today.month, today.year};
  if (!book_day_of(session.range, date)) {
    date = session.range.start;
    date.day = 1;
  }
  session.client.selected_date = date;
}

}  // namespace mrv::dos::mrv_client
