// Running programs: the parent builds the child's image, the host starts its Linux program, the parent waits
// on the child's slot until the child ends (the host records how) or stays resident.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

#include "platform/dos/vpc/dos_paths.h"
#include "platform/dos/vpc/kernel.h"
#include "platform/dos/vpc/kernel_lock.h"
#include "platform/dos/vpc/keyboard_ring.h"
#include "platform/dos/vpc/process_image.h"
#include "platform/dos/vpc/process_table.h"

namespace mrv::vpc {
namespace {

struct FoundProgram {
  std::string dos;
  std::string host;
  std::uint16_t error = 0;
};

bool has_extension(const std::string& dos) {
  std::size_t slash = dos.rfind('\\');
  return dos.find('.', slash == std::string::npos ? 0 : slash) != std::string::npos;
}

// A DOS program name names a Linux program file: "MRV.EXE" is the file "MRV.EXE" or, as Linux programs carry
// no extension, "mrv"; a name without extension is taken with ".EXE".
FoundProgram find_program(const Machine& machine, std::string_view program) {
  ResolvedPath r = resolve_dos_path(machine, program);
  if (r.error) return {{}, {}, r.error};
  std::string dos = r.dos, dosfs = r.dosfs;
  if (!has_extension(dos)) {
    dos += ".EXE";
    dosfs += ".EXE";
  }
  std::string bare = dosfs;
  if (bare.size() > 4 && bare.compare(bare.size() - 4, 4, ".EXE") == 0) bare.resize(bare.size() - 4);
  std::uint16_t error = 2;
  for (const std::string& candidate : {dosfs, bare}) {
    auto host = dosfs::host_path(candidate);
    if (!host.ok()) {
      if (host.error == 3) error = 3;
      continue;
    }
    struct stat st {};
    if (stat(host.value.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (access(host.value.c_str(), X_OK) != 0) return {{}, {}, 5};
    return {dos, host.value, 0};
  }
  return {{}, {}, error};
}

bool process_stopped(std::uint32_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  std::size_t close = text.rfind(')');
  return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'T';
}

}  // namespace

DosResult Kernel::exec(std::string_view program, std::string_view tail, std::uint16_t environment) {
  constexpr std::size_t kLongestTail = 126;
  if (tail.size() > kLongestTail) return {0, 11};
  FoundProgram found = find_program(machine_, program);
  if (found.error) return {0, found.error};
  ImageRequest request;
  request.dos_path = found.dos;
  request.host_path = found.host;
  request.tail = std::string(tail);
  request.parent_psp = psp_;
  request.environment_from = environment ? environment : environment_segment();
  ImageResult image = create_process_image(machine_, request);
  if (!image.slot) return {0, image.error};
  ProcessSlot& child = *image.slot;
  DosArea& dos = machine_.dos();
  std::uint16_t foreground = atomic_word(dos.foreground_psp).load();
  atomic_word(dos.foreground_psp).store(image.psp);
  ring_host_doorbell(machine_);
  for (;;) {
    SlotState st = slot_state(child);
    if (st == SlotState::kEnded || st == SlotState::kResident) break;
    if (!machine_.host_alive()) {
      // No host: nobody can start or reap the child. One that runs keeps its slot, which tells the next
      // host over this session what to resume.
      if (st == SlotState::kStarting) {
        release_program(machine_, image.psp);
        set_slot_state(child, SlotState::kFree);
      }
      atomic_word(dos.foreground_psp).store(foreground);
      return {0, 8};
    }
    futex_wait(child.state, static_cast<std::uint32_t>(st), std::chrono::milliseconds(100));
  }
  // A pop-up that holds the console keeps it; it gives the console back to this program when it ends.
  std::uint16_t ended = image.psp;
  atomic_word(dos.foreground_psp).compare_exchange_strong(ended, foreground);
  std::uint16_t error = static_cast<std::uint16_t>(child.spawn_error.get());
  child_return_word_ = child.return_word;
  if (slot_state(child) == SlotState::kEnded || (atomic_word(child.flags).fetch_or(kSlotCollected) & kSlotGone)) {
    set_slot_state(child, SlotState::kFree);
  }
  if (error) return {0, error};
  return {child_return_word_, 0};
}

void Kernel::terminate(std::uint8_t code) {
  close_all_files();
  std::fflush(nullptr);
  _exit(code);
}

void Kernel::stay_resident(std::uint8_t code, std::uint16_t paragraphs) {
  resize_memory(psp_, paragraphs);
  ProcessSlot& s = slot();
  s.return_word = static_cast<std::uint16_t>((kEndedResident << 8) | code);
  set_slot_state(s, SlotState::kResident);
  std::fflush(nullptr);
  for (;;) pause();
}

bool Kernel::hold_foreground() {
  std::uint16_t fg = atomic_word(machine_.dos().foreground_psp).load();
  ProcessSlot* target = fg == psp_ ? nullptr : find_live_slot(machine_, fg);
  if (!target) return false;
  std::uint32_t pid = atomic_word(target->pid).load();
  // With the shared locks in hand, the program cannot be stopped inside one of them.
  KernelLock kernel(machine_);
  RingLock ring(machine_);
  // The mark names the holder first, so that the host resumes the program if the holder dies.
  target->held_by = psp_;
  atomic_word(target->flags).fetch_or(kSlotHeld);
  auto let_go = [&] {
    target->held_by = 0;
    atomic_word(target->flags).fetch_and(static_cast<std::uint16_t>(~kSlotHeld));
    signal_program(*target, SIGCONT);
  };
  if (!signal_program(*target, SIGSTOP)) {
    let_go();
    return false;
  }
  for (int i = 0; i < 100 && task_alive(pid) && !process_stopped(pid); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Stopped inside a file service it may hold a gate that the pop-up's own files need: let it go on.
  if (atomic_word(target->in_dos).load() != 0) {
    let_go();
    return false;
  }
  held_psp_ = fg;
  held_pid_ = pid;
  held_parent_ = target->parent_psp;
  atomic_word(machine_.dos().foreground_psp).store(psp_);
  atomic_word(machine_.control().console_holder).store(psp_);
  return true;
}

void Kernel::give_back_foreground() {
  if (held_psp_ == 0) return;
  // The slot may have gone with a held program that was killed, and been taken by another since.
  ProcessSlot* target = find_slot(machine_, held_psp_);
  bool same = target && atomic_word(target->pid).load() == held_pid_ && slot_state(*target) != SlotState::kEnded &&
              !(atomic_word(target->flags).load() & kSlotGone);
  if (same) {
    if (target->held_by == psp_) {
      target->held_by = 0;
      atomic_word(target->flags).fetch_and(static_cast<std::uint16_t>(~kSlotHeld));
    }
    signal_program(*target, SIGCONT);
  }
  // Only while the console is still the pop-up's: a parent that saw the held program end has taken it back.
  std::uint16_t mine = psp_;
  atomic_word(machine_.dos().foreground_psp).compare_exchange_strong(mine, same ? held_psp_ : held_parent_);
  mine = psp_;
  atomic_word(machine_.control().console_holder).compare_exchange_strong(mine, 0);
  held_psp_ = 0;
}

}  // namespace mrv::vpc
