/*
 * Builds one dial string and sends it by one of two routes: ports 0 to 3 as serial bytes, with the
 * lines managed around the call, ports 4 to 6 as a write to a DOS device. The message box between
 * dialling and hanging up sets the length of the call, since the hang-up starts when it returns.
 * Any other port number sends nothing and still shows the box.
 */
#include "dos/mrv/pinkpad/dialling.h"

#include <string>

#include "dos/mrv/print/port_lines.h"
#include "dos/runtime/services/delay_sound.h"
#include "dos/store/files/dos_files.h"
#include "dos/ui/boxes/message_box.h"
#include "platform/dosfs/dosfs.h"
#include "platform/common/le.h"

namespace mrv::dos::ui {
namespace {

constexpr std::uint8_t k1200Baud8N1 = 0x83;
constexpr int kLinesSettle = 500, kHangUpPause = 700;
constexpr const char* kPrinterDevices[] = {"LPT1", "LPT2", "LPT3"};

template <std::size_t N>
std::string text_of(const std::uint8_t (&field)[N]) {
  return std::string(field_text(field));
}

void dial_on_printer_port(Client& client, int lpt, const std::string& text) {
  HandleResult opened = OPEN_HANDLE(client.files, kPrinterDevices[lpt], dosfs::kReadWrite);
  if (!opened.ok) return;
  dosfs::write(opened.file.handle(),
               std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  CLOSE_HANDLE(client.files, opened.file);
}

}  // namespace

void DIAL_WITH_PORT(Client& client, std::string_view number, const DialSettings& settings) {
  const int port = settings.port.get();
  // Only the number is filtered; prefix and suffix go out as set. With ATDT and ";" the number
  // "(555) 1234 call ATZ" becomes "ATDT5551234T;" and CR.
  const std::string dial = text_of(settings.prefix) + FILTER_DIAL_NUMBER(number) + text_of(settings.suffix) + "\r";
  if (port >= 4 && port <= 6) {
    dial_on_printer_port(client, port - 4, dial);
  } else if (port >= 0 && port <= 3) {
    print::DROP_PORT_LINES(client, port, k1200Baud8N1);
    print::RAISE_PORT_LINES(client, port, k1200Baud8N1);
    rt::DELAY_OR_KEY(client.rt, kLinesSettle);
    print::SEND_TEXT_TO_PORT(client, port, dial);
  }
  const int topic = client.stacks.topic;
  // The topic is zero only while the box stands.
  client.stacks.topic = 0;
  SHOW_MESSAGE_BOX(client, "  Dialing Finished.", nullptr, client.colours.message);
  client.stacks.topic = topic;
  if (port >= 0 && port <= 3) {
    print::SEND_TEXT_TO_PORT(client, port, text_of(settings.hang_up));
    rt::DELAY_OR_KEY(client.rt, kHangUpPause);
    print::DROP_PORT_LINES(client, port, k1200Baud8N1);
  }
}

}  // namespace mrv::dos::ui
