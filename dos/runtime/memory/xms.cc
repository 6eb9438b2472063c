/*
 * Reaches extended memory by far calls to the driver, with the function number in the high byte of
 * AX. DETECT_XMS has to succeed first: it stores the entry point that call_driver jumps through
 * and clears the marker in LastXmsError that makes the other services return early. That one field
 * therefore serves both as the last error and as the sign that no driver exists.
 */
#include "dos/runtime/memory/xms.h"

#include "dos/runtime/services/interrupt_calls.h"

namespace mrv::rt {
namespace {

bool absent(const Runtime& rt) { return rt.control.LastXmsError == kNoXmsDriver; }

// A far call of the driver; LastXmsError from BL when AX reports failure.
vpc::Registers call_driver(Runtime& rt, vpc::Registers r) {
  rt.kernel.call_far(rt.control.xms_entry, r);
  rt.control.LastXmsError = r.ax == 0 ? static_cast<std::uint8_t>(r.bx) : 0;
  return r;
}

}  // namespace

std::uint16_t DETECT_XMS(Runtime& rt) {
  // Set before the probes, so both early returns leave the services disabled.
  rt.control.LastXmsError = kNoXmsDriver;
  FarPtr multiplex = rt.kernel.get_vector(0x2F);
  // The low byte of the DOS version is the major number.
  if ((rt.kernel.dos_version() & 0xFF) < 3 || (multiplex.segment == 0 && multiplex.offset == 0)) return 0;
  vpc::Registers r{};
  r.ax = 0x4300;
  RAISE_INTERRUPT(rt, 0x2F, r);
  if ((r.ax & 0xFF) != 0x80) return 0;
  r = vpc::Registers{};
  r.ax = 0x4310;
  RAISE_INTERRUPT(rt, 0x2F, r);
  rt.control.xms_entry = FarPtr{r.bx, r.es};
  rt.control.LastXmsError = 0;
  return 1;
}

std::uint16_t GET_XMS_FREE(Runtime& rt) {
  if (absent(rt)) return 0;
  vpc::Registers r{};
  r.ax = 0x0800;
  r = call_driver(rt, r);
  // Function 08h reports success by BL 0, not by AX.
  rt.control.LastXmsError = static_cast<std::uint8_t>(r.bx);
  return rt.control.LastXmsError == 0 ? r.ax.get() : 0;
}

std::uint16_t ALLOCATE_XMS(Runtime& rt, std::uint16_t kb) {
  if (absent(rt)) return 0;
  vpc::Registers r{};
  r.ax = 0x0900;
  r.dx = kb;
  r = call_driver(rt, r);
  return r.ax == 1 ? r.dx.get() : 0;
}

void FREE_XMS(Runtime& rt, std::uint16_t handle) {
  if (absent(rt)) return;
  vpc::Registers r{};
  r.ax = 0x0A00;
  r.dx = handle;
  call_driver(rt, r);
}

std::uint16_t MOVE_XMS(Runtime& rt, FarPtr record) {
  if (absent(rt)) return 0;
  vpc::Registers r{};
  r.ax = 0x0B00;
  r.ds = record.segment;
  r.si = record.offset;
  return call_driver(rt, r).ax;
}

}  // namespace mrv::rt
