/*
 * Binds the client's context to the run-time library, the file layer and that layer's session, and
 * works out the hour scale for the views.
 */
#include "dos/ui/client/client.h"

#include "dos/ui/client/key_line_texts.h"

namespace mrv::dos::ui {

Client::Client(rt::Runtime& runtime, DosFiles& file_layer, std::ostream& log)
    : rt(runtime), files(file_layer), session(file_layer.session), batch_log(log) {
  fill_key_lines(files);
}

int first_shown_hour(const Client& client) { return client.session.directory.settings.default_top_hour; }

std::string hour_scale_text(const Client& client, char filler) {
  std::string scale;
  for (int i = 0; i <= 12; ++i) {
    int hour = first_shown_hour(client) + i;
    if (hour >= 24 && client.run.hours24) hour -= 24;
    // Hours 0, 12 and 24 show as 12 on the 12-hour clock, and a start at 20 runs on to 32, shown
    // as 8.
    const int shown = client.run.hours24 ? hour : (hour % 12 == 0 ? 12 : hour % 12);
    const std::string digits = std::to_string(shown);
    scale += digits;
    if (i < 12) scale += std::string(digits.size() == 1 ? 3 : 2, filler);
  }
  return scale;
}

}  // namespace mrv::dos::ui
