/*
 * Turns the command tail into a LoaderPlan, and the plan into a relocated image for a given load
 * segment. plan_loader has to run first, since load_part_image takes the file's path and the part
 * number from the plan. Both print their own error line, so the caller sees only an exit code or
 * an empty image. Files are read through DOS handles, except when the program's own running file
 * is refused.
 */
#include "dos/mrvtsr/loader_main.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "dos/mrvtsr/program_copy.h"
#include "dos/runtime/screen/console_output.h"
#include "dos/runtime/keys/keyboard.h"
#include "dos/runtime/text/text_paths.h"

namespace mrv::mrvtsr {

namespace {

constexpr std::uint16_t kParagraphsToSpare = 0x80;
// The DOS error that leads to the second way of reading the program's own file; other open errors
// are reported as a file not found.
constexpr std::uint16_t kAccessDenied = 5;
const char* const kAccessories[] = {"TALLYPAD.EXE", "NAMBOX.EXE", "XFERON.EXE", "ZAPCHAT.EXE", "BASEFIX.EXE"};

// Cuts after the last backslash or colon, so "D:MRVTSR.EXE" gives "D:" and a bare name gives an
// empty string, which plan_loader replaces by ".".
std::string directory_of(const std::string& path) {
  const std::size_t cut = path.find_last_of("\\:");
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

// A full path ending in "\"; false when the directory cannot be made one.
bool full_directory(rt::Runtime& rt, std::string& dir) {
  std::string full;
  // The caller's text changes only on success, so the error line can still show the directory as
  // it was given.
  if (!rt::FULL_PATH(rt, dir.c_str(), full)) return false;
  if (full.back() != '\\') full += '\\';
  dir = full;
  return true;
}

// `opened` tells a missing file from an empty one. A piece may run past the limit and is cut
// afterwards: with a limit of 8192, one piece can bring 16384 bytes. A read error ends the text at
// what was read so far.
std::vector<std::uint8_t> read_file(vpc::Kernel& k, const std::string& path, std::size_t limit, bool& opened) {
  std::vector<std::uint8_t> bytes;
  vpc::DosResult h = k.open_file(path, 0x20);
  opened = h.ok();
  if (!opened) return bytes;
  const auto handle = static_cast<std::uint16_t>(h.value);
  std::vector<std::uint8_t> piece(0x4000);
  while (bytes.size() < limit) {
    vpc::DosResult got = k.read_file(handle, piece);
    if (!got.ok() || got.value == 0) break;
    bytes.insert(bytes.end(), piece.begin(), piece.begin() + got.value);
  }
  k.close_file(handle);
  if (bytes.size() > limit) bytes.resize(limit);
  return bytes;
}

// Reads `count` bytes at `at` into their place in a view of the whole file (`size` bytes); false on a short read.
bool read_at(vpc::Kernel& k, std::uint16_t handle, std::vector<std::uint8_t>& view, std::uint32_t size,
             std::uint32_t at, std::uint32_t count) {
  // The first test keeps size - at from wrapping below zero. With size 1000 and at 900, a count of
  // 200 is refused because only 100 bytes are left.
  if (at > size || count > size - at) return false;
  // Later calls pass the same size, so the resize keeps what an earlier call has read.
  view.resize(size, 0);
  if (!k.seek_file(handle, static_cast<std::int32_t>(at), 0).ok()) return false;
  for (std::uint32_t done = 0; done < count;) {
    // A DOS read takes a 16-bit count, so a longer stretch is read in pieces of at most 0xFE00
    // bytes.
    const vpc::DosResult got = k.read_file(handle, std::span(view).subspan(at + done, std::min<std::uint32_t>(count - done, 0xFE00)));
    if (!got.ok() || got.value == 0) return false;
    done += got.value;
  }
  return true;
}

}  // namespace

// Looks at the letter before the last ".EXE": "RUNG.EXE" gives "MRG.EXE". The search is for
// capitals only, so a path in small letters keeps "MRV.EXE".
std::string client_name_for(const std::string& own_path) {
  std::string name = "MRV.EXE";
  const std::size_t dot = own_path.rfind(".EXE");
  if (dot != std::string::npos && dot > 0) {
    const char letter = own_path[dot - 1];
    if (letter == 'S' || letter == 'F' || letter == 'G') name[2] = letter;
  }
  return name;
}

std::vector<std::string> programs_to_copy(const LoaderPlan& plan) {
  std::vector<std::string> names{plan.client_name};
  // The second program has P in place of the client's first letter: MRV.EXE brings PRV.EXE, and
  // MRS.EXE brings PRS.EXE.
  if (plan.switches.copy_second) names.push_back("P" + plan.client_name.substr(1));
  names.insert(names.end(), std::begin(kAccessories), std::end(kAccessories));
  return names;
}

int count_users_of_file(rt::Runtime& rt, const std::string& name, const std::string& data_dir) {
  // A name with a drive is taken as it stands; any other is put behind data_dir, which must
  // already end in a backslash. The ".USR" form is tried only when the plain name does not open.
  std::string path = name.find(':') == std::string::npos ? data_dir + name : name;
  bool opened = false;
  std::vector<std::uint8_t> text = read_file(rt.kernel, path, kUserFileLimit, opened);
  if (!opened) text = read_file(rt.kernel, path + ".USR", kUserFileLimit, opened);
  return opened ? count_user_lines(text) : -1;
}

int plan_loader(rt::Runtime& rt, const std::string& own_path, const std::string& tail, LoaderPlan& plan) {
  plan.own_path = own_path.empty() ? "MRVTSR.EXE" : own_path;
  plan.client_name = client_name_for(plan.own_path);
  plan.switches = read_loader_switches(tail);
  LoaderSwitches& s = plan.switches;
  if (s.data_dir.empty()) s.data_dir = directory_of(plan.own_path);
  if (s.data_dir.empty()) s.data_dir = ".";
  // The pointers change the plan's own strings. An empty program directory means no local copies
  // and stays empty, while the data directory has had its default by now.
  for (std::string* dir : {&s.data_dir, &s.exec_dir}) {
    if (dir->empty()) continue;
    if (!full_directory(rt, *dir)) {
      rt::console_printf(rt, "\nCannot find file: %s", {dir->c_str()});
      return 1;
    }
  }
  // With /U* nothing is copied. Otherwise the first program that fails ends the loader, and copies
  // made before it stay.
  if (!s.exec_dir.empty() && !s.no_user) {
    const std::string from = directory_of(plan.own_path);
    for (const std::string& program : programs_to_copy(plan)) {
      CopyOutcome out = copy_program(rt, from + program, s.exec_dir + program);
      if (out.result == CopyResult::kFailed) {
        rt::console_printf(rt, "%s", {out.message.c_str()});
        return 1;
      }
    }
  }
  // A user file that cannot be opened gives -1, which choose_part treats like a file without
  // users, so it does not stop the loader.
  const int users = s.user_file.empty() || s.no_user ? 0 : count_users_of_file(rt, s.user_file, s.data_dir);
  plan.part = choose_part(s, users);
  if (s.show) {
    rt::console_printf(rt, "\nRUNMRV: Load <%s>  (part #%d)", {plan.own_path.c_str(), plan.part});
    rt::console_printf(rt, "\n        Data <%s>", {s.data_dir.c_str()});
    rt::console_printf(rt, "\n        Exec <%s>  --- Press any key...", {s.exec_dir.c_str()});
    rt::READ_KEY(rt);
  }
  return 0;
}

std::vector<std::uint8_t> load_part_image(rt::Runtime& rt, const LoaderPlan& plan, std::uint16_t load_segment,
                                          PartEntry& entry) {
  vpc::Kernel& k = rt.kernel;
  const auto n = static_cast<std::uint16_t>(plan.part);
  // Only the directory block and the part are read; the rest of the view stays zero.
  std::vector<std::uint8_t> view;
  bool read = false;
  const vpc::DosResult h = k.open_file(plan.own_path, 0x20);
  if (h.ok()) {
    const auto handle = static_cast<std::uint16_t>(h.value);
    const vpc::DosResult end = k.seek_file(handle, 0, 2);
    // The order matters: the size must be whole blocks before the last one is read as the
    // directory, and the entry found there gives the place of the second read.
    read = end.ok() && end.value >= kFileBlock && end.value % kFileBlock == 0 &&
           read_at(k, handle, view, end.value, end.value - kFileBlock, kFileBlock) &&
           find_part_entry(view, n, entry) && read_at(k, handle, view, end.value, entry.offset, entry.size);
    k.close_file(handle);
  } else if (h.error == kAccessDenied && plan.own_path == k.program_path()) {
    // Every DOS handle is open for writing too, which Linux refuses on a running program's file: the
    // loader reads its own file as the process's program.
    std::ifstream own("/proc/self/exe", std::ios::binary);
    view.assign(std::istreambuf_iterator<char>(own), std::istreambuf_iterator<char>());
    read = !own.bad() && !view.empty();
  } else {
    rt::console_printf(rt, "Cannot find file: %s", {plan.own_path.c_str()});
    return {};
  }
  std::vector<std::uint8_t> image;
  // The entry is looked up again because the fallback has only filled the view and not searched
  // it.
  if (read && find_part(view, n, entry)) {
    // The part is read over the loader from PSP + 0x10 on: its image and minimum extra must fit, with room
    // to spare, in the largest block DOS would give.
    const vpc::ChainResult grown = rt.kernel.resize_memory(rt.control.psp, 0xFFFF);
    // The request for 0xFFFF paragraphs is expected to fail; DOS then returns the largest size the
    // block could have.
    const std::uint32_t have = grown.ok() ? 0xFFFFu : grown.value;
    // All in paragraphs, with 0x10 for the PSP: an image of 0x20 and a minimum extra of 0x1F need
    // 0x10 + 0x20 + 0x1F + 0x80 = 0xCF.
    const std::uint32_t need = 0x10u + entry.image_paragraphs + entry.min_extra + kParagraphsToSpare;
    if (need <= have) image = relocated_image(view, n, load_segment);
  }
  // A damaged directory, a short read, too little memory and a failed relocation all end here with
  // the same line.
  if (image.empty()) rt::console_printf(rt, "\nIncorrect data found in file: %s", {plan.own_path.c_str()});
  return image;
}

}  // namespace mrv::mrvtsr
