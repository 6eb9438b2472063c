// The client's item dialogs (DailyServices) as the views' tests script them: each records what it is asked, as
// "edit TEMPLATE 0xPARAMETER item" (or "new"), "view modal 0xPARAMETER", "viewer", "phone 0xPARAMETER" and
// "guests"; the editor ends with the next of the queued results (1 when none is left), the modal viewer with 0
// and the phone message with 1.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "win/views/daily_services.h"

namespace mrv::views::testing {

inline std::string hex32(std::uint32_t v) {
  char b[12];
  std::snprintf(b, sizeof b, "0x%08X", static_cast<unsigned>(v));
  return b;
}

inline void record_item_dialogs(DailyServices& services, std::vector<std::string>& asked, std::vector<int>& results) {
  services.edit_item = [&asked, &results](win::HWND, const std::string& name, std::uint32_t p, ItemRecord* item) {
    asked.push_back("edit " + name + " " + hex32(p) + (item ? " item" : " new"));
    const int r = results.empty() ? 1 : results.front();
    if (!results.empty()) results.erase(results.begin());
    return r;
  };
  services.view_item_modal = [&asked](win::HWND, std::uint32_t p, const ItemRecord&) {
    asked.push_back("view modal " + hex32(p));
    return 0;
  };
  services.open_viewer = [&asked](win::HWND, const ItemRecord&) {
    asked.push_back("viewer");
    return win::HWND{};
  };
  services.phone_message = [&asked](win::HWND, std::uint32_t p, const ItemRecord&) {
    asked.push_back("phone " + hex32(p));
    return 1;
  };
  services.select_remote_guests = [&asked](win::HWND, const ItemRecord&) { asked.push_back("guests"); };
}

}  // namespace mrv::views::testing
