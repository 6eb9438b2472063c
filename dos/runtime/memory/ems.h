// The library's thin EMS services, for the swap-out and the screen save: finding the manager (its device
// "EMMXXXX0" opens and answers the device-information call as a device, the manager reports status 0 and a
// version), the page frame, allocating and freeing handles of 16 KB pages, mapping a logical page into a
// physical one, and saving and restoring a handle's page map. Each call leaves AH of the manager's answer in
// LastEmsStatus.
#pragma once

#include <cstdint>

#include "dos/runtime/base/runtime.h"

namespace mrv::rt {

// The version as major x 10 + minor (40), 0 when there is no manager.
std::uint16_t DETECT_EMS(Runtime& rt);
std::uint16_t GET_EMS_PAGE_FRAME(Runtime& rt);
std::uint16_t ALLOCATE_EMS(Runtime& rt, std::uint16_t pages);  // the handle, 0 on failure
void FREE_EMS(Runtime& rt, std::uint16_t handle);
// 1 on success.
std::uint16_t MAP_EMS_PAGE(Runtime& rt, std::uint16_t handle, std::uint16_t logical_page, std::uint8_t physical_page);
std::uint16_t SAVE_EMS_PAGE_MAP(Runtime& rt, std::uint16_t handle);
std::uint16_t RESTORE_EMS_PAGE_MAP(Runtime& rt, std::uint16_t handle);

}  // namespace mrv::rt
