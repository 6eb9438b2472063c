/*
 * Decides from the adapter, the video mode and the interrupted program's name whether to move the
 * underline, and does so through the CRT controller's index and data ports. The name is found by
 * walking from the program's PSP to its environment. SET_UNDERLINE_FOR_WP records its decision in
 * rt.screen.underline_moved, and RESTORE_UNDERLINE_FOR_WP acts only on that flag, so it must run
 * second.
 */
#include "dos/runtime/screen/underline_wp.h"

#include <cctype>

#include "platform/dos/vpc/ports.h"

namespace mrv::rt {

namespace {

constexpr std::uint16_t kMonoCrtIndex = 0x3B4;
constexpr std::uint16_t kMonoCrtData = 0x3B5;
constexpr std::uint16_t kMonoModeControl = 0x3B8;
constexpr std::uint8_t kUnderlineLocation = 0x14;
constexpr std::size_t kEnvironmentLimit = 0x8000;  // an environment without its end is not read further

void set_underline(Runtime& rt, std::uint8_t value) {
  // The index port selects the register that the data port then reaches, so this write comes
  // first.
  vpc::port_out(rt.machine, kMonoCrtIndex, kUnderlineLocation);
  vpc::port_out(rt.machine, kMonoCrtData, value);
}

bool mono_text_mode(Runtime& rt) {
  const ScreenState& s = rt.screen;
  if (s.adapter_type != kMda && s.adapter_type != kHercules) return false;
  if (s.video_mode != 7) return false;
  // A Hercules card in graphics keeps BIOS mode 7; its mode-control port tells.
  return s.adapter_type != kHercules || (vpc::port_in(rt.machine, kMonoModeControl) & 0x02) == 0;
}

bool name_ends_in_wp(const std::string& path) {
  // The directory goes first, or a dot in it would pass for the extension: C:\DIR.WP\EDIT.EXE must
  // give EDIT.
  const std::size_t start = path.find_last_of("\\:/") == std::string::npos ? 0 : path.find_last_of("\\:/") + 1;
  std::string name = path.substr(start);
  name = name.substr(0, name.find('.'));
  return name.size() >= 2 && std::toupper(static_cast<unsigned char>(name[name.size() - 2])) == 'W' &&
         std::toupper(static_cast<unsigned char>(name.back())) == 'P';
}

}  // namespace

std::string program_path_of(Runtime& rt, std::uint16_t psp) {
  const std::uint16_t env = rt.machine.record_at<vpc::ProgramSegmentPrefix>(psp).environment_segment;
  if (env == 0) return "";
  const char* p = reinterpret_cast<const char*>(rt.machine.at(env));
  // The strings end at a zero that follows another zero, or at a zero right at the start. With
  // "PATH=C:\" alone, the zeros are at 8 and 9, i stops at 9 and the path begins at 12.
  std::size_t i = 0;
  while (i + 1 < kEnvironmentLimit && !(p[i] == 0 && (i == 0 || p[i - 1] == 0))) ++i;
  if (i + 3 >= kEnvironmentLimit) return "";
  i += 3;  // the terminating zero and the count of strings that follow
  std::string path;
  while (i < kEnvironmentLimit && p[i] != 0) path += p[i++];
  return path;
}

void SET_UNDERLINE_FOR_WP(Runtime& rt, std::uint16_t interrupted_psp) {
  // Cleared before the checks, so that after an early return a restore does nothing.
  rt.screen.underline_moved = false;
  if (!mono_text_mode(rt) || !name_ends_in_wp(program_path_of(rt, interrupted_psp))) return;
  set_underline(rt, 0);
  rt.screen.underline_moved = true;
}

void RESTORE_UNDERLINE_FOR_WP(Runtime& rt) {
  if (!rt.screen.underline_moved) return;
  // The value comes from rt.screen; what the register held before is not kept.
  set_underline(rt, rt.screen.underline_restore);
  rt.screen.underline_moved = false;
}

}  // namespace mrv::rt
