#include "dos/mrvtsr/resident_part.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "dos/mrvtsr/loader_switches.h"
#include "dos/mrvtsr/resident_copy.h"
#include "dos/runtime/screen/console_output.h"
#include "dos/runtime/keys/hot_keys.h"
#include "dos/runtime/notifier/notifier_side.h"
#include "dos/runtime/startup/startup.h"
#include "dos/runtime/text/text_paths.h"
#include "platform/dos/vpc/machine.h"

namespace mrv::mrvtsr {
namespace {

constexpr std::uint16_t kBlock = rt::kProgramDataOffset;
constexpr std::uint16_t kPath = kBlock + 0x40;
constexpr std::uint16_t kPathBytes = 0x60;
constexpr std::uint16_t kStack = kPath + kPathBytes;
constexpr std::uint16_t kFirstUser = 1;
constexpr std::uint16_t kInitialOptions = 0x3883;
static_assert(kStack + rt::kNotifierStackBytes <= rt::kProgramDataOffset + kPartStaticData);
static_assert(kResidentMarkOffset >= kBlock + sizeof(rt::NotifierSharedBlock));
static_assert(kResidentMarkOffset + sizeof(ResidentMark) <= kPath);

std::string own_path;  // the environment goes when the part stays resident

void call_client(rt::Runtime& rt, std::uint16_t) {
  if (vpc::atomic_word(own_mark(rt).disabled).load() != 0) return;
  const vpc::DosResult r = rt.kernel.exec(own_path, "  " + rt::notifier_start_code(kFirstUser));
  if (!r.ok()) {
    char line[64];
    std::snprintf(line, sizeof line, "MRVTSR: the client did not start (error %u)", r.error);
    rt.kernel.write_console(line);
  }
}

std::string data_directory(rt::Runtime& rt) {
  std::string dir = read_loader_switches(rt::command_tail(rt)).data_dir;
  if (dir.empty()) dir = own_path.substr(0, own_path.find_last_of("\\:") + 1);
  std::string full;
  if (dir.empty() || !rt::FULL_PATH(rt, dir.c_str(), full)) return {};
  if (full.back() != '\\') full += '\\';
  return full;
}

}  // namespace

int RUN_RESIDENT_PART(rt::Runtime& rt, int part) {
  own_path = rt.kernel.program_path();
  if (rt.screen.column != 0) rt::console_printf(rt, "\n");  // behind the loader's "Press any key..."
  if (const std::optional<int> ended = settle_resident_copy(rt, rt::command_tail(rt))) return *ended;
  char user_part[8];
  std::snprintf(user_part, sizeof user_part, "F%03u", kFirstUser);
  const std::string dir = data_directory(rt);
  if (dir.empty() || dir.size() + std::strlen(user_part) >= kPathBytes) {
    rt::console_printf(rt, "\nCannot find file: %s", {dir.c_str()});
    return 1;
  }
  const std::string path = dir + user_part;
  std::memcpy(&rt.data<char>(kPath), path.c_str(), path.size() + 1);
  rt::NotifierBlockSetup setup;
  setup.options = kInitialOptions;
  setup.path_text = kPath;
  setup.path_cut = static_cast<std::uint16_t>(kPath + dir.size());
  rt::PUBLISH_NOTIFIER_BLOCK(rt, kBlock, setup);
  ResidentMark& mark = own_mark(rt);
  std::memcpy(mark.program, kProgramMark, sizeof kProgramMark);
  mark.disabled = 0;
  const std::uint16_t keys[] = {rt::hot_key(0x58, 0), 0};
  rt::INSTALL_HOT_KEYS(rt, keys, call_client, 0x100, rt::kStatePopUp);
  rt::set_popup_stack(rt, kStack, kStack + rt::kNotifierStackBytes);
  rt::console_printf(rt, "MRVTSR part %d is resident (F12 calls the client)\n", {part});
  rt.control.resident_flag = 1;
  return 0;
}

}  // namespace mrv::mrvtsr
