// Mapping the session's shared memory, and the few primitives processes of a session coordinate with.
#include "platform/dos/vpc/machine.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/futex.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>
#include <utility>

#include "platform/dos/vpc/ems_manager.h"
#include "platform/dos/vpc/memory_chain.h"
#include "platform/dos/vpc/port_devices.h"
#include "platform/dos/vpc/video_adapter.h"

namespace mrv::vpc {
namespace {

// Seven letters and the terminator fill the eight bytes, which are copied and compared whole.
constexpr char kMagic[8] = "MRVVPC2";

// native() treats the raw storage as a pthread mutex, so that must fit in it and need no more than
// 8-byte alignment.
static_assert(sizeof(pthread_mutex_t) <= sizeof(SharedMutex::storage) && alignof(pthread_mutex_t) <= 8);

pthread_mutex_t* native(SharedMutex& m) { return reinterpret_cast<pthread_mutex_t*>(m.storage); }

// For the creator only, before others use the memory; attach leaves the locks alone, since setting
// up a mutex that is in use is undefined.
void init_control_locks(ControlArea& c) {
  init_shared_mutex(c.kernel_lock);
  init_shared_mutex(c.ring_lock);
  init_shared_mutex(c.inject_lock);
  for (SlotLocks& l : c.slot_locks) {
    init_shared_mutex(l.call);
    init_shared_mutex(l.data);
  }
}

// The host's mark: a write lock on the object's first byte, held through the host's own open file description.
flock host_mark(short type) {
  // The empty braces matter: open file description locks require l_pid to be 0.
  flock l{};
  l.l_type = type;
  l.l_whence = SEEK_SET;
  l.l_start = 0;
  l.l_len = 1;
  return l;
}

// The user id keeps the sessions of different users apart: user 1000 and session "main" give
// "/mrv-vpc-1000-main".
std::string shm_prefix() { return "mrv-vpc-" + std::to_string(getuid()) + "-"; }
std::string shm_name(std::string_view session) { return "/" + shm_prefix() + std::string(session); }

std::uint8_t* map_fd(int fd) {
  void* p = mmap(nullptr, kMachineBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  return p == MAP_FAILED ? nullptr : static_cast<std::uint8_t*>(p);
}

}  // namespace

// The permitted characters leave out the slash, so a session name cannot change the shape of the
// object's name.
bool Machine::valid_session_name(std::string_view session) {
  if (session.empty() || session.size() > 31) return false;
  for (char c : session) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    if (!ok) return false;
  }
  return true;
}

std::optional<Machine> Machine::create(std::string_view session) {
  if (!valid_session_name(session)) {
    errno = EINVAL;
    return std::nullopt;
  }
  std::string name = shm_name(session);
  // O_EXCL makes a second create of the same session fail instead of taking over the first one's
  // memory.
  int fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return std::nullopt;
  std::uint8_t* base = nullptr;
  flock mark = host_mark(F_WRLCK);
  // The mode asked for is cut by the umask only towards fewer rights; make it exactly owner-only.
  if (fchmod(fd, 0600) == 0 && ftruncate(fd, static_cast<off_t>(kMachineBytes)) == 0 &&
      fcntl(fd, F_OFD_SETLK, &mark) == 0) {
    base = map_fd(fd);
  }
  if (!base) {
    // close and shm_unlink may overwrite errno, and the caller is to see the first failure.
    // Unlinking frees the name for another try.
    const int error = errno;
    close(fd);
    shm_unlink(name.c_str());
    errno = error;
    return std::nullopt;
  }
  // The Machine owns mapping and descriptor from here on. The descriptor has to stay open, because
  // the host's mark lives as long as it does.
  Machine m(base, std::string(session), fd);
  ControlArea& c = m.control();
  c.layout_bytes = static_cast<std::uint32_t>(kMachineBytes);
  init_control_locks(c);
  put_field_text(c.session, std::string(session).c_str());
  // Written after size, locks and name: attach gives up on an object that does not carry the magic
  // yet.
  std::memcpy(c.magic, kMagic, sizeof kMagic);
  return m;
}

std::optional<Machine> Machine::attach(std::string_view session) {
  if (!valid_session_name(session)) return std::nullopt;
  int fd = shm_open(shm_name(session).c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW, 0);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  std::uint8_t* base = nullptr;
  // Another user's object (or one others may write) could feed this program anything.
  bool ours = fstat(fd, &st) == 0 && st.st_uid == getuid() && (st.st_mode & 07777) == 0600;
  // Checked before mapping, since touching pages beyond the end of a shorter object raises SIGBUS.
  if (ours && static_cast<std::size_t>(st.st_size) == kMachineBytes) base = map_fd(fd);
  if (!base) {
    close(fd);
    return std::nullopt;
  }
  Machine m(base, std::string(session), fd);
  // On refusal the destructor of m unmaps the memory and closes the descriptor.
  if (std::memcmp(m.control().magic, kMagic, sizeof kMagic) != 0 || m.control().layout_bytes != kMachineBytes) {
    return std::nullopt;
  }
  return m;
}

// For use without a session name. Anonymous memory starts zeroed and, being shared, stays common
// to children made by fork. The descriptor of -1 tells host_alive that there is no mark to probe.
Machine Machine::create_private() {
  void* p = mmap(nullptr, kMachineBytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
  Machine m(static_cast<std::uint8_t*>(p), "private", -1);
  std::memcpy(m.control().magic, kMagic, sizeof kMagic);
  m.control().layout_bytes = static_cast<std::uint32_t>(kMachineBytes);
  init_control_locks(m.control());
  return m;
}

// The directory shows objects without their leading slash, hence the bare prefix. Sessions whose
// host has died are listed too.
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

// Only the name goes; processes that have the memory mapped keep it until they unmap it.
void Machine::remove(std::string_view session) {
  if (valid_session_name(session)) shm_unlink(shm_name(session).c_str());
}

// When in doubt the answer is held: a bad name or an object that cannot be opened gives true, and
// only a missing object gives false straight away.
bool Machine::host_mark_held(std::string_view session) {
  if (!valid_session_name(session)) return true;
  int fd = shm_open(shm_name(session).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW, 0);
  if (fd < 0) return errno != ENOENT;
  flock probe = host_mark(F_WRLCK);
  // The kernel sets l_type to F_UNLCK if the probe's lock could be placed, and otherwise describes
  // the lock in its way.
  bool held = fcntl(fd, F_OFD_GETLK, &probe) != 0 || probe.l_type != F_UNLCK;
  close(fd);
  return held;
}

// The probe meets only locks of other open file descriptions, so the answer is meant for a Machine
// that came from attach.
bool Machine::host_alive() const {
  if (fd_ < 0) return true;
  flock probe = host_mark(F_WRLCK);
  if (fcntl(fd_, F_OFD_GETLK, &probe) != 0) return true;  // cannot tell: never take a live session for dead
  return probe.l_type != F_UNLCK;
}

// The source is left with a null base and descriptor -1, both of which its destructor skips.
Machine::Machine(Machine&& other) noexcept
    : base_(std::exchange(other.base_, nullptr)),
      session_(std::move(other.session_)),
      fd_(std::exchange(other.fd_, -1)) {}

Machine& Machine::operator=(Machine&& other) noexcept {
  // Without this test, assigning a Machine to itself would unmap the memory it goes on using.
  if (this != &other) {
    if (base_) munmap(base_, kMachineBytes);
    if (fd_ >= 0) close(fd_);
    base_ = std::exchange(other.base_, nullptr);
    session_ = std::move(other.session_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

Machine::~Machine() {
  if (base_) munmap(base_, kMachineBytes);
  if (fd_ >= 0) close(fd_);
}

// Brings the machine to its state after switching on. The BIOS and DOS areas are cleared whole
// before their fields are set, so a new non-zero default belongs after the clearing. The control
// area is not cleared, because its locks may already be in use.
void power_on(Machine& machine, std::uint32_t ticks, std::uint16_t day_number) {
  // An int counter, as an 8-bit one would never reach 256.
  for (int v = 0; v < 256; ++v)
    machine.vector(static_cast<std::uint8_t>(v)) = bios_handler(static_cast<std::uint8_t>(v));
  BiosDataArea& b = machine.bda();
  b = BiosDataArea{};
  b.com_base[0] = 0x3F8;
  b.com_base[1] = 0x2F8;
  b.lpt_base[0] = 0x378;
  b.equipment = 0x0021;  // 80x25 colour, a maths-less PC with one floppy; the ports are counted below
  b.memory_kb = 640;
  b.kbd_buffer_start = 0x1E;
  b.kbd_buffer_end = 0x3E;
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
  // Comes after the port bases and the equipment word are set.
  count_ports_in_equipment(machine);
  ControlArea& c = machine.control();
  c.mode_control_port = 0x29;
  c.colour_select_port = 0x30;
  // The same cursor lines, 6 and 7, as cursor_shape above.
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
  // Fills 32 KB with pairs of a space and attribute 0x07, 16384 blank cells.
  for (std::uint32_t i = 0; i < 0x8000; i += 2) {
    machine.memory()[linear_address(kColourVideoSegment, 0) + i] = ' ';
    machine.memory()[linear_address(kColourVideoSegment, 0) + i + 1] = 0x07;
  }
  apply_adapter_profile(machine, AdapterProfile::kVga);
  reset_ems(machine);
}

// True when woken or when the word no longer holds the expected value; false on a timeout or a
// signal. Callers test their condition again either way. The plain FUTEX_WAIT is needed, as the
// private form does not reach other processes.
bool futex_wait(le32& word, std::uint32_t expected, std::chrono::milliseconds timeout) {
  timespec ts{};
  ts.tv_sec = static_cast<time_t>(timeout.count() / 1000);
  // 1500 ms become 1 s and 500000000 ns.
  ts.tv_nsec = static_cast<long>((timeout.count() % 1000) * 1000000);
  long r = syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(word.bytes), FUTEX_WAIT, expected, &ts, nullptr, 0);
  return r == 0 || errno == EAGAIN;
}

void futex_wake_all(le32& word) {
  syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(word.bytes), FUTEX_WAKE, INT32_MAX, nullptr, nullptr, 0);
}

bool task_alive(std::uint32_t id) {
  // kill with 0 would address the caller's own process group and succeed.
  if (id == 0) return false;
  // Signal 0 only asks whether the process exists. A refusal for lack of rights still proves that
  // it does.
  return kill(static_cast<pid_t>(id), 0) == 0 || errno != ESRCH;
}

void init_shared_mutex(SharedMutex& mutex) {
  pthread_mutexattr_t attr;
  pthread_mutexattr_init(&attr);
  pthread_mutexattr_setpshared(&attr, PTHREAD_PROCESS_SHARED);
  // With a robust mutex the next locker is told that the holder died, where a plain one would
  // block forever.
  pthread_mutexattr_setrobust(&attr, PTHREAD_MUTEX_ROBUST);
  pthread_mutex_init(native(mutex), &attr);
  pthread_mutexattr_destroy(&attr);
}

SharedLock::SharedLock(SharedMutex& mutex, Repair repair) : mutex_(mutex) {
  taken(pthread_mutex_lock(native(mutex_)), repair);
}

SharedLock::SharedLock(SharedMutex& mutex, std::chrono::milliseconds patience, Repair repair) : mutex_(mutex) {
  timespec until{};
  clock_gettime(CLOCK_MONOTONIC, &until);
  // The sum may pass a full second: 900000000 ns plus 250 ms is 1150000000, carried over as 1 s
  // and 150000000 ns. The deadline is on the monotonic clock, so setting the time of day does not
  // move it.
  auto ns = static_cast<long long>(until.tv_nsec) + patience.count() * 1000000LL;
  until.tv_sec += static_cast<time_t>(ns / 1000000000LL);
  until.tv_nsec = static_cast<long>(ns % 1000000000LL);
  taken(pthread_mutex_clocklock(native(mutex_), CLOCK_MONOTONIC, &until), repair);
}

// EOWNERDEAD means the lock was obtained but its data may be half changed. The repair runs first,
// still under the lock; unlocking without pthread_mutex_consistent would make the mutex unusable
// for good. Any other error, a timeout included, leaves owns_ false, and the destructor then
// unlocks nothing.
void SharedLock::taken(int result, const Repair& repair) {
  if (result == EOWNERDEAD) {
    owner_died_ = true;
    if (repair) repair();
    pthread_mutex_consistent(native(mutex_));
    result = 0;
  }
  owns_ = result == 0;
}

SharedLock::~SharedLock() {
  if (owns_) pthread_mutex_unlock(native(mutex_));
}

SharedLock lock_injected_keys(Machine& machine) {
  ControlArea& c = machine.control();
  return SharedLock(c.inject_lock, [&c] {
    // A count beyond the array cannot be right, so the pending keys are dropped.
    if (c.inject_count > kInjectedKeys) c.inject_count = 0;
  });
}

void ring_host_doorbell(Machine& machine) {
  le32& bell = machine.control().doorbell;
  // The count changes before the wake, so a waiter that is just going to sleep on the old value
  // does not miss the ring.
  atomic_word(bell).fetch_add(1, std::memory_order_release);
  futex_wake_all(bell);
}

void log_event(Machine& machine, std::string_view line) {
  ControlArea& c = machine.control();
  std::string text = std::string(line) + "\n";
  // fetch_add reserves a stretch of the journal for this line, so concurrent writers get separate
  // places without a lock. That also lets repair_ring log while it holds the ring lock.
  std::uint32_t at = atomic_word(c.journal_written).fetch_add(static_cast<std::uint32_t>(text.size()));
  for (std::size_t i = 0; i < text.size(); ++i)
    c.journal[(at + i) % kJournalBytes] = static_cast<std::uint8_t>(text[i]);
}

// Starts at the oldest byte still kept, kJournalBytes before the end once more than that has been
// written. If no newline is found, npos + 1 is 0 and nothing is cut.
std::string journal_text(Machine& machine) {
  ControlArea& c = machine.control();
  std::uint32_t n = atomic_word(c.journal_written).load();
  std::string out;
  for (std::uint32_t i = n > kJournalBytes ? n - kJournalBytes : 0; i < n; ++i)
    out += static_cast<char>(c.journal[i % kJournalBytes]);
  // A journal that went round starts in the middle of a line.
  if (n > kJournalBytes) out.erase(0, out.find('\n') + 1);
  return out;
}

}  // namespace mrv::vpc
