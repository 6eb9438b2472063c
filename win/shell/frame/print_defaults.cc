#include "win/shell/frame/print_defaults.h"

#include <string>

namespace mrv::shell {

void fill_print_defaults(ClientShell& client) {
  PrintServices& p = client.print;
  StandIns* log = &client.stand_ins;
  if (!p.print_item) p.print_item = [log](win::HWND, const ItemRecord& item, int options) {
      log->ask("PRINT_ITEM " + std::to_string(item.serial.get()) + " " + std::to_string(options) + " 0 0");
    };
}

}  // namespace mrv::shell
