/*
 * Reaches the expanded memory manager through interrupt 67h. Each request goes through one helper,
 * which loads the registers and leaves the returned AH in the runtime's LastEmsStatus. The ok test
 * reads that shared status, so it has to be asked before the next request overwrites it.
 */
#include "dos/runtime/memory/ems.h"

#include "dos/runtime/services/interrupt_calls.h"

namespace mrv::rt {
namespace {

vpc::Registers manager(Runtime& rt, std::uint16_t ax, std::uint16_t bx = 0, std::uint16_t dx = 0) {
  vpc::Registers r{};
  r.ax = ax;
  r.bx = bx;
  r.dx = dx;
  RAISE_INTERRUPT(rt, 0x67, r);
  rt.control.LastEmsStatus = static_cast<std::uint8_t>(r.ax >> 8);
  return r;
}

bool ok(const Runtime& rt) { return rt.control.LastEmsStatus == 0; }

}  // namespace

std::uint16_t DETECT_EMS(Runtime& rt) {
  vpc::DosResult device = rt.kernel.open_file("EMMXXXX0", 0);
  if (!device.ok()) return 0;
  auto handle = static_cast<std::uint16_t>(device.value);
  vpc::DosResult info = rt.kernel.device_information(handle);
  rt.kernel.close_file(handle);
  // An ordinary file of that name would open as well, so bit 7 of the device information has to
  // say that the handle is a character device.
  if (!info.ok() || !(info.value & 0x80)) return 0;
  manager(rt, 0x4000);
  if (!ok(rt)) return 0;
  vpc::Registers v = manager(rt, 0x4600);
  if (!ok(rt)) return 0;
  // The version arrives in AL as packed BCD: 40h gives 4 x 10 + 0 = 40.
  auto bcd = static_cast<std::uint8_t>(v.ax);
  return static_cast<std::uint16_t>((bcd >> 4) * 10 + (bcd & 0x0F));
}

std::uint16_t GET_EMS_PAGE_FRAME(Runtime& rt) { return manager(rt, 0x4100).bx; }

std::uint16_t ALLOCATE_EMS(Runtime& rt, std::uint16_t pages) {
  vpc::Registers r = manager(rt, 0x4300, pages);
  return ok(rt) ? r.dx.get() : 0;
}

void FREE_EMS(Runtime& rt, std::uint16_t handle) { manager(rt, 0x4500, 0, handle); }

std::uint16_t MAP_EMS_PAGE(Runtime& rt, std::uint16_t handle, std::uint16_t logical_page, std::uint8_t physical_page) {
  // AL carries the physical page, so page 3 makes AX 4403h.
  manager(rt, static_cast<std::uint16_t>(0x4400 | physical_page), logical_page, handle);
  return ok(rt) ? 1 : 0;
}

std::uint16_t SAVE_EMS_PAGE_MAP(Runtime& rt, std::uint16_t handle) {
  manager(rt, 0x4700, 0, handle);
  return ok(rt) ? 1 : 0;
}

std::uint16_t RESTORE_EMS_PAGE_MAP(Runtime& rt, std::uint16_t handle) {
  manager(rt, 0x4800, 0, handle);
  return ok(rt) ? 1 : 0;
}

}  // namespace mrv::rt
