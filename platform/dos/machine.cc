// Mapping the session's shared memory, and the few primitives processes of a session coordinate with.
#include "platform/dos/machine.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/futex.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/dos/memory_chain.h"

namespace mrv::vpc {
namespace {

constexpr char kMagic[8] = "MRVVPC1";

// The user id keeps the sessions of different users apart, and list_sessions() filters on the same
// prefix. The leading slash belongs to shm_open() names only, not to the entries in /dev/shm.
std::string shm_prefix() { return "mrv-vpc-" + std::to_string(getuid()) + "-"; }
std::string shm_name(std::string_view session) { return "/" + shm_prefix() + std::string(session); }

std::uint8_t* map_fd(int fd) {
  void* p = mmap(nullptr, kMachineBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  return p == MAP_FAILED ? nullptr : static_cast<std::uint8_t*>(p);
}

}  // namespace

// The permitted characters exclude '/' and '.', so a session name cannot alter the path of the
// shared object it becomes part of.
bool Machine::valid_session_name(std::string_view session) {
  if (session.empty() || session.size() > 31) return false;
  for (char c : session) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    if (!ok) return false;
  }
  return true;
}

std::optional<Machine> Machine::create(std::string_view session) {
  if (!valid_session_name(session)) return std::nullopt;
  std::string name = shm_name(session);
  // O_EXCL makes a second create() of the same name fail instead of taking over a session that
  // exists; mode 0600 limits it to the owner.
  int fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return std::nullopt;
  std::uint8_t* base = nullptr;
  if (ftruncate(fd, static_cast<off_t>(kMachineBytes)) == 0) base = map_fd(fd);
  // The mapping outlives the descriptor, so it can be closed whether or not map_fd() succeeded.
  close(fd);
  if (!base) {
    // Otherwise the half-made object would keep the name, and O_EXCL would refuse later attempts.
    shm_unlink(name.c_str());
    return std::nullopt;
  }
  Machine m(base, std::string(session));
  ControlArea& c = m.control();
  c.layout_bytes = static_cast<std::uint32_t>(kMachineBytes);
  put_field_text(c.session, std::string(session).c_str());
  // A new object reads as zeros, so attach() turns it down until both the magic and layout_bytes
  // are in place.
  std::memcpy(c.magic, kMagic, sizeof kMagic);
  return m;
}

std::optional<Machine> Machine::attach(std::string_view session) {
  if (!valid_session_name(session)) return std::nullopt;
  int fd = shm_open(shm_name(session).c_str(), O_RDWR | O_CLOEXEC, 0);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  std::uint8_t* base = nullptr;
  // The size is compared before mapping because touching pages beyond the end of a shorter object
  // raises SIGBUS.
  if (fstat(fd, &st) == 0 && static_cast<std::size_t>(st.st_size) == kMachineBytes) base = map_fd(fd);
  close(fd);
  if (!base) return std::nullopt;
  Machine m(base, std::string(session));
  if (std::memcmp(m.control().magic, kMagic, sizeof kMagic) != 0 || m.control().layout_bytes != kMachineBytes) {
    return std::nullopt;
  }
  return m;
}

// Has no name, so other processes cannot attach to it or list it, but children forked later share
// its memory.
Machine Machine::create_private() {
  void* p = mmap(nullptr, kMachineBytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
  Machine m(static_cast<std::uint8_t*>(p), "private");
  std::memcpy(m.control().magic, kMagic, sizeof kMagic);
  m.control().layout_bytes = static_cast<std::uint32_t>(kMachineBytes);
  return m;
}

std::vector<std::string> Machine::list_sessions() {
  std::vector<std::string> out;
  std::string prefix = shm_prefix();
  DIR* d = opendir("/dev/shm");
  if (!d) return out;
  while (dirent* e = readdir(d)) {
    std::string_view n = e->d_name;
    if (n.substr(0, prefix.size()) == prefix) out.emplace_back(n.substr(prefix.size()));
  }
  closedir(d);
  return out;
}

// Removes the name only; processes that have the session mapped keep their memory until they unmap
// it.
void Machine::remove(std::string_view session) {
  if (valid_session_name(session)) shm_unlink(shm_name(session).c_str());
}

Machine::Machine(Machine&& other) noexcept : base_(other.base_), session_(std::move(other.session_)) {
  // An empty base_ keeps the moved-from object's destructor from unmapping memory that now belongs
  // to this one.
  other.base_ = nullptr;
}

Machine& Machine::operator=(Machine&& other) noexcept {
  if (this != &other) {
    if (base_) munmap(base_, kMachineBytes);
    base_ = other.base_;
    session_ = std::move(other.session_);
    other.base_ = nullptr;
  }
  return *this;
}

Machine::~Machine() {
  if (base_) munmap(base_, kMachineBytes);
}

// Replaces the BIOS and DOS areas entirely but sets only selected fields of the control area, so
// the session's name, magic and size survive.
void power_on(Machine& machine, std::uint32_t ticks, std::uint16_t day_number) {
  for (int v = 0; v < 256; ++v)
    machine.vector(static_cast<std::uint8_t>(v)) = bios_handler(static_cast<std::uint8_t>(v));
  BiosDataArea& b = machine.bda();
  b = BiosDataArea{};
  b.com_base[0] = 0x3F8;
  b.com_base[1] = 0x2F8;
  b.lpt_base[0] = 0x378;
  b.equipment = 0x0021;  // 80x25 colour, a maths-less PC with one floppy
  b.memory_kb = 640;
  b.kbd_buffer_start = 0x1E;
  b.kbd_buffer_end = 0x3E;
  // Equal head and tail mean an empty buffer. The offsets 0x1E to 0x3E span 32 bytes, room for
  // sixteen two-byte key words.
  b.kbd_head = 0x1E;
  b.kbd_tail = 0x1E;
  b.kbd_flags3 = 0x10;  // an enhanced keyboard
  b.video_mode = 3;
  b.columns = 80;
  b.page_bytes = kPageBytes;
  b.cursor_shape = 0x0607;
  b.crtc_base = 0x3D4;
  b.mode_control = 0x29;  // 80 columns, video on, blink on
  b.colour_select = 0x30;
  b.rows_minus_one = 24;
  b.char_height = 16;
  b.ega_info = 0x60;
  b.ega_switches = 0x09;
  b.vga_flags = 0x11;
  b.tick_count = ticks;
  ControlArea& c = machine.control();
  c.mode_control_port = 0x29;
  c.colour_select_port = 0x30;
  c.crtc[0x0A] = 0x06;
  c.crtc[0x0B] = 0x07;
  c.clock_speed_milli = 1000;
  DosArea& d = machine.dos();
  d = DosArea{};
  d.first_mcb_segment = kFirstMcbSegment;
  d.version_major = 5;
  d.version_minor = 0;
  d.current_drive = 2;  // C:
  d.day_number = day_number;
  for (auto& dir : d.current_directory) put_field_text(dir, "\\");
  *machine.at(kBiosSegment, 0xFFFE) = 0xFC;  // an AT
  init_arena(machine);
  // Fills 32 KB of text memory with cells of two bytes, a blank and attribute 0x07 (light grey on
  // black).
  for (std::uint32_t i = 0; i < 0x8000; i += 2) {
    machine.memory()[linear_address(kColourVideoSegment, 0) + i] = ' ';
    machine.memory()[linear_address(kColourVideoSegment, 0) + i + 1] = 0x07;
  }
}

// True when woken or when the word no longer held `expected` (EAGAIN); a timeout or a signal gives
// false. Callers must re-read the word either way. A timeout of 1500 ms becomes 1 s and 500000000
// ns. The private futex flag is left out because waiters may be in other processes.
bool futex_wait(le32& word, std::uint32_t expected, std::chrono::milliseconds timeout) {
  timespec ts{};
  ts.tv_sec = static_cast<time_t>(timeout.count() / 1000);
  ts.tv_nsec = static_cast<long>((timeout.count() % 1000) * 1000000);
  long r = syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(word.bytes), FUTEX_WAIT, expected, &ts, nullptr, 0);
  return r == 0 || errno == EAGAIN;
}

void futex_wake_all(le32& word) {
  syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(word.bytes), FUTEX_WAKE, INT32_MAX, nullptr, nullptr, 0);
}

// Signal 0 probes without delivering anything. A failure other than ESRCH, such as EPERM, still
// means the task exists. Id 0 is refused first, since kill() would take it as the caller's process
// group.
bool task_alive(std::uint32_t id) {
  if (id == 0) return false;
  return kill(static_cast<pid_t>(id), 0) == 0 || errno != ESRCH;
}

SharedLock::SharedLock(le32& word) : word_(word) { owns_ = acquire(std::chrono::steady_clock::time_point::max()); }

SharedLock::SharedLock(le32& word, std::chrono::milliseconds patience) : word_(word) {
  owns_ = acquire(std::chrono::steady_clock::now() + patience);
}

// The word holds the owner's thread id, or 0 when free. A failed exchange leaves the owner in
// `expected`; on every 64th attempt that owner is probed, and a dead one is replaced by exchanging
// its exact id, so one contender at most wins. The deadline is checked on those attempts too, so a
// short patience can be exceeded. Early attempts yield, later ones sleep up to 5 ms.
bool SharedLock::acquire(std::chrono::steady_clock::time_point give_up) {
  auto me = static_cast<std::uint32_t>(gettid());
  auto w = atomic_word(word_);
  for (int attempt = 0;; ++attempt) {
    std::uint32_t expected = 0;
    if (w.compare_exchange_strong(expected, me, std::memory_order_acquire)) return true;
    if (attempt % 64 == 63) {
      if (!task_alive(expected)) {
        if (w.compare_exchange_strong(expected, me, std::memory_order_acquire)) return true;
        continue;
      }
      if (std::chrono::steady_clock::now() > give_up) return false;
    }
    if (attempt < 16) {
      std::this_thread::yield();
    } else {
      futex_wait(word_, expected, std::chrono::milliseconds(5));
    }
  }
}

SharedLock::~SharedLock() {
  if (!owns_) return;
  // The store comes before the wake, so woken waiters find the word free; release order publishes
  // the writes made under the lock.
  atomic_word(word_).store(0, std::memory_order_release);
  futex_wake_all(word_);
}

void ring_host_doorbell(const Machine& machine) {
  // A host_pid of 0 means no host is registered, and signalling it would hit the caller's own
  // process group.
  auto pid = atomic_word(machine.control().host_pid).load();
  if (pid != 0) kill(static_cast<pid_t>(pid), SIGUSR1);
}

}  // namespace mrv::vpc
