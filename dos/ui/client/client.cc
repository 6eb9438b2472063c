#include "dos/ui/client/client.h"

#include "dos/ui/client/key_line_texts.h"

namespace mrv::dos::ui {

Client::Client(rt::Runtime& runtime, DosFiles& file_layer, std::ostream& log)
    : rt(runtime), files(file_layer), session(file_layer.session), batch_log(log) {
  fill_key_lines(files);
}

int first_shown_hour(const Client& client) { return client.session.directory.settings.default_top_hour; }

}  // namespace mrv::dos::ui
