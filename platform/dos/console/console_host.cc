#include "platform/dos/console/console_host.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>

#include "platform/dos/vpc/dos_paths.h"
#include "platform/dos/vpc/interrupts.h"
#include "platform/dos/vpc/kernel_lock.h"
#include "platform/dos/vpc/memory_chain.h"
#include "platform/dos/vpc/keyboard_ring.h"
#include "platform/dos/console/network_shell.h"
#include "platform/dos/vpc/port_devices.h"
#include "platform/dos/vpc/process_image.h"
#include "platform/dos/vpc/process_table.h"
#include "platform/dos/vpc/stale_sessions.h"
#include "platform/dos/vpc/video_adapter.h"
#include "platform/dos/console/video_snapshot.h"

namespace mrv::vpc {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kTickPeriod = std::chrono::milliseconds(55);
constexpr auto kFramePeriod = std::chrono::milliseconds(20);
constexpr auto kFeedPeriod = std::chrono::milliseconds(5);
constexpr KeyDecoder::Millis kAnswersWait{3000};  // the longest wait for the terminal's answers at start
constexpr std::size_t kPendingKeysLimit = 4096;

KeyDecoder::Millis monotonic_millis() {
  return std::chrono::duration_cast<KeyDecoder::Millis>(Clock::now().time_since_epoch());
}

sigset_t host_signals() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : {SIGCHLD, SIGWINCH, SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGPIPE}) sigaddset(&set, s);
  return set;
}

// The wait status of a child that waitid has seen end (and left to be reaped).
int status_of(const siginfo_t& info) {
  if (info.si_code == CLD_EXITED) return (info.si_status & 0xFF) << 8;
  return info.si_status & 0x7F;
}

int exit_code_of(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 1;
}

// A program killed by a signal ended abnormally, never with code 0.
std::uint16_t return_word_of(int status) {
  if (WIFEXITED(status)) return static_cast<std::uint16_t>(WEXITSTATUS(status));
  int sig = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  return static_cast<std::uint16_t>((1 << 8) | (0x80 | (sig & 0x7F)));
}

bool parent_waits(Machine& m, const ProcessSlot& child) {
  ProcessSlot* parent = find_slot(m, child.parent_psp);
  if (!parent || parent == &child) return false;
  SlotState st = slot_state(*parent);
  return (st == SlotState::kRunning || st == SlotState::kResident) && task_alive(atomic_word(parent->pid).load());
}

}  // namespace

ConsoleHost::ConsoleHost(HostOptions options) : options_(std::move(options)) {}

ConsoleHost::~ConsoleHost() {
  stop_doorbell();
  stop_timer();
  if (signal_fd_ >= 0) close(signal_fd_);
  if (doorbell_fd_ >= 0) close(doorbell_fd_);
  if (options_.handed_fd >= 0) close(options_.handed_fd);
}

// The doorbell is a futex in the shared area; a thread of the host turns its rings into an eventfd that the
// loop polls with the terminal and the signals.
void ConsoleHost::start_doorbell() {
  doorbell_fd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  le32& bell = machine_->control().doorbell;
  // Read here, before anyone knows the host: a ring between the thread's start and its first look counts.
  std::uint32_t first_seen = atomic_word(bell).load(std::memory_order_acquire);
  doorbell_thread_ = std::thread([this, &bell, first_seen] {
    std::uint32_t seen = first_seen;
    while (!doorbell_stop_) {
      futex_wait(bell, seen, std::chrono::milliseconds(100));
      std::uint32_t now = atomic_word(bell).load(std::memory_order_acquire);
      if (now == seen) continue;
      seen = now;
      std::uint64_t one = 1;
      ssize_t ignored = write(doorbell_fd_, &one, sizeof one);
      (void)ignored;
    }
  });
}

void ConsoleHost::stop_doorbell() {
  if (!doorbell_thread_.joinable()) return;
  doorbell_stop_ = true;
  doorbell_thread_.join();
}

int ConsoleHost::run() {
  if (!start()) {
    shut_down();
    return 1;
  }
  loop();
  shut_down();
  return exit_code_;
}

bool ConsoleHost::start() {
  // Sessions a crashed host left under a name of its own would pile up unseen.
  remove_stale_automatic_sessions();
  if (options_.session.empty()) options_.session = automatic_session_name();
  machine_ = Machine::create(options_.session);
  int error = errno;
  // A session of that name whose host is gone is stale and taken over.
  if (!machine_ && remove_stale_session(options_.session)) {
    machine_ = Machine::create(options_.session);
    error = errno;
  }
  if (!machine_) {
    std::fprintf(stderr, "vpc: session %s cannot be created: %s\n", options_.session.c_str(), std::strerror(error));
    return false;
  }
  std::uint32_t ticks = 0;
  std::uint16_t day = 0;
  local_clock_now(ticks, day);
  power_on(*machine_, ticks, day);
  clock_.emplace(Clock::now(), ticks, day);
  for (const auto& [letter, dir] : options_.drives) {
    if (!map_drive(*machine_, letter, dir)) {
      std::fprintf(stderr, "vpc: drive %c: cannot be %s\n", letter, dir.c_str());
      return false;
    }
  }
  for (const auto& [port, device] : options_.serial_devices) map_serial_port(*machine_, port, device);
  for (const auto& [port, device] : options_.printer_devices) map_printer_port(*machine_, port, device);
  apply_adapter_profile(*machine_, options_.adapter);
  machine_->control().sound_setting = static_cast<std::uint8_t>(options_.sound);
  if (options_.netware_shell) start_network_shell(*machine_, options_.drives);
  bell_.emplace(*machine_);
  if (!options_.drives.empty()) {
    machine_->dos().current_drive = static_cast<std::uint8_t>(std::toupper(options_.drives.front().first) - 'A');
  }
  sigset_t set = host_signals();
  sigprocmask(SIG_BLOCK, &set, nullptr);
  signal_fd_ = signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  start_doorbell();
  start_timer();
  atomic_word(machine_->control().host_pid).store(static_cast<std::uint32_t>(getpid()));
  if (!options_.headless) {
    terminal_ = std::make_unique<RawTerminal>(0, 1);
    if (!terminal_->active()) {
      terminal_.reset();
      options_.headless = true;
    } else {
      auto [columns, rows] = terminal_->size();
      renderer_.set_terminal_size(columns, rows);
      ask_keyboard_protocol();
    }
  }
  ImageRequest request;
  request.dos_path = options_.program_dos_path;
  request.host_path = options_.program_host_path;
  request.tail = options_.program_tail;
  request.environment = options_.environment;
  ImageResult image = create_process_image(*machine_, request);
  if (!image.slot) return false;
  first_psp_ = image.psp;
  atomic_word(machine_->dos().foreground_psp).store(image.psp);
  spawn(*image.slot, true);
  next_tick_ = Clock::now() + kTickPeriod;
  return !first_ended_;
}

void ConsoleHost::spawn(ProcessSlot& slot, bool first) {
  std::string host_path(field_text(slot.host_path));
  char psp_text[8];
  std::snprintf(psp_text, sizeof psp_text, "%04X", slot.psp.get());
  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) pipe_fds[0] = pipe_fds[1] = -1;
  pid_t host = getpid();
  pid_t pid = fork();
  if (pid == 0) {
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    prctl(PR_SET_PDEATHSIG, SIGHUP);  // a session whose host is gone ends
    if (getppid() != host) _exit(127);  // it went before the signal was asked for
    setenv("MRV_VPC_SESSION", options_.session.c_str(), 1);
    setenv("MRV_VPC_PSP", psp_text, 1);
    if (options_.headless)
      setenv("MRV_VPC_ECHO", "1", 1);
    else
      unsetenv("MRV_VPC_ECHO");
    if (first) {
      for (const auto& [name, value] : options_.program_variables) setenv(name.c_str(), value.c_str(), 1);
    } else if (options_.handed_fd >= 0) {
      char fd_text[12];
      std::snprintf(fd_text, sizeof fd_text, "%d", options_.handed_fd);
      fcntl(options_.handed_fd, F_SETFD, 0);
      setenv(options_.handed_variable.c_str(), fd_text, 1);
    }
    int null_fd = open("/dev/null", O_RDWR);
    dup2(null_fd, 0);
    if (!options_.headless) {
      dup2(null_fd, 1);
      dup2(null_fd, 2);
    }
    atomic_word(slot.pid).store(static_cast<std::uint32_t>(getpid()));
    execl(host_path.c_str(), host_path.c_str(), static_cast<char*>(nullptr));
    int error = errno;
    ssize_t ignored = write(pipe_fds[1], &error, sizeof error);
    (void)ignored;
    _exit(127);
  }
  close(pipe_fds[1]);
  // Handed to this one program (or lost with its start): none started later inherits it.
  if (!first && options_.handed_fd >= 0) {
    close(options_.handed_fd);
    options_.handed_fd = -1;
  }
  int error = 0;
  ssize_t n = -1;
  if (pid > 0) {
    do n = read(pipe_fds[0], &error, sizeof error);
    while (n < 0 && errno == EINTR);
  }
  close(pipe_fds[0]);
  if (pid < 0 || n == static_cast<ssize_t>(sizeof error)) {
    if (pid > 0) waitpid(pid, nullptr, 0);
    slot.spawn_error = pid < 0 ? 8 : (error == ENOENT ? 2 : 5);
    release_program(*machine_, slot.psp);
    if (first) {
      first_ended_ = true;
      set_slot_state(slot, SlotState::kFree);
    } else {
      set_slot_state(slot, SlotState::kEnded);
    }
    return;
  }
  children_[pid] = slot_index(*machine_, slot);
  // The program may have run ahead and stayed resident already; that state must stand.
  advance_slot_state(slot, SlotState::kStarting, SlotState::kRunning);
}

void ConsoleHost::reap() {
  for (;;) {
    // Seen first and reaped only once its slot has moved on, so that no one signals a successor to its id.
    siginfo_t info{};
    if (waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid == 0) break;
    pid_t pid = info.si_pid;
    auto it = children_.find(pid);
    if (it != children_.end()) {
      ProcessSlot& slot = machine_->control().slots[it->second];
      children_.erase(it);
      program_ended(slot, pid, status_of(info));
    }
    waitpid(pid, nullptr, 0);
  }
  // Ended programs and dead residents whose parent went before collecting them.
  for (ProcessSlot& s : machine_->control().slots) {
    SlotState st = slot_state(s);
    bool dead_resident = st == SlotState::kResident && (atomic_word(s.flags).load() & kSlotGone);
    if ((st == SlotState::kEnded || dead_resident) && !parent_waits(*machine_, s)) set_slot_state(s, SlotState::kFree);
  }
}

void ConsoleHost::program_ended(ProcessSlot& ended, pid_t pid, int status) {
  // Its memory goes and its slot says so under one hold of the lock: no program loaded meanwhile takes the
  // PSP while this slot still names it.
  KernelLock lock(*machine_);
  // A slot freed meanwhile (its session's repair, a parent without a host) may be another program's now.
  const std::uint32_t owner = atomic_word(ended.pid).load();
  if (slot_state(ended) == SlotState::kFree || (owner != 0 && owner != static_cast<std::uint32_t>(pid))) return;
  ProcessSlot* slot = &ended;
  const std::uint16_t psp = slot->psp;
  // A resident that left gave up its PSP, and all it had, then: the PSP may be another program's by now.
  if (!(atomic_word(slot->flags).load() & kSlotLeft)) {
    free_blocks_of(*machine_, psp);
    unhook_program(*machine_, psp);
    // A pop-up's owner that dies gives the program it held back its console and lets it run on.
    std::uint16_t resumed = resume_held_by(*machine_, psp);
    std::uint16_t gone = psp;
    atomic_word(machine_->dos().foreground_psp).compare_exchange_strong(gone, resumed ? resumed : slot->parent_psp.get());
    gone = psp;
    atomic_word(machine_->control().console_holder).compare_exchange_strong(gone, 0);
  }
  if (psp == first_psp_) {
    first_ended_ = true;
    exit_code_ = exit_code_of(status);
    set_slot_state(*slot, SlotState::kFree);
  } else if (slot_state(*slot) == SlotState::kResident) {
    // Its parent may not have seen it stay resident yet; then the parent frees the slot.
    std::uint16_t flags = atomic_word(slot->flags).fetch_or(kSlotGone);
    if ((flags & kSlotCollected) || !parent_waits(*machine_, *slot)) set_slot_state(*slot, SlotState::kFree);
  } else if (!parent_waits(*machine_, *slot)) {
    set_slot_state(*slot, SlotState::kFree);
  } else {
    slot->return_word = return_word_of(status);
    set_slot_state(*slot, SlotState::kEnded);
  }
}

void ConsoleHost::serve_requests() {
  ControlArea& c = machine_->control();
  std::vector<ProcessSlot*> to_start;
  {
    KernelLock lock(*machine_);
    for (ProcessSlot& s : c.slots) {
      if (slot_state(s) == SlotState::kStarting && atomic_word(s.pid).load() == 0 && s.host_path[0] != 0) {
        to_start.push_back(&s);
      }
    }
  }
  for (ProcessSlot* s : to_start) spawn(*s, false);
  std::vector<InjectedKey> keys;
  {
    SharedLock lock = lock_injected_keys(*machine_);
    std::uint32_t n = std::min<std::uint32_t>(c.inject_count, kInjectedKeys);
    keys.assign(c.injected, c.injected + n);
    c.inject_count = 0;
  }
  for (const InjectedKey& k : keys) {
    KeyStroke stroke = make_stroke(k.scan, k.extended != 0, k.shift_mask);
    if (k.has_word) stroke.word = k.key_word;
    stroke.edge = static_cast<KeyEdge>(k.edge);
    queue_key(stroke);
  }
  std::uint32_t seq = atomic_word(c.clock_request_sequence).load(std::memory_order_acquire);
  if (seq != clock_request_seen_) {
    clock_request_seen_ = seq;
    auto now = Clock::now();
    switch (static_cast<ClockRequest>(c.clock_request.get())) {
      case ClockRequest::kSetTime: clock_->set_ticks(now, c.clock_request_value); break;
      case ClockRequest::kSpeed: clock_->set_speed(now, c.clock_request_value); break;
      case ClockRequest::kSetDate: clock_->set_day(static_cast<std::uint16_t>(c.clock_request_value.get())); break;
      case ClockRequest::kNone: break;
    }
    c.clock_speed_milli = clock_->speed();
    clock_->update(*machine_, now);
    atomic_word(c.clock_request_done).store(seq, std::memory_order_release);
  }
}

// Keys wait in the host while the ring is full, so a paste or a burst of injected keys is not cut short.
void ConsoleHost::queue_key(const KeyStroke& key) {
  if (pending_keys_.size() < kPendingKeysLimit) pending_keys_.push_back(key);
  feed_keys();
}

void ConsoleHost::feed_keys() {
  while (!pending_keys_.empty() && ring_count(*machine_) < kRingCapacity) {
    KeyStroke key = pending_keys_.front();
    pending_keys_.pop_front();
    deliver_key(key);
  }
}

// A key goes to the keyboard interrupt as the keyboard sends it: the shift keys of its mask that are not held
// yet pressed first, then the key's make code (after E0 for the grey keys) and its release, then those shift
// keys released again. The BIOS handler at the end of the chain keeps the shift state from these codes and
// stores the key's word.
void ConsoleHost::deliver_key(const KeyStroke& key) {
  if (key.word == 0 && key.scan == 0) return;
  if (key.scan == 0) {
    push_key(*machine_, key.word);
    return;
  }
  ControlArea& c = machine_->control();
  auto send = [&](std::uint8_t data) {
    c.keyboard_data = data;
    Registers r{};
    raise_interrupt(*machine_, 0x09, r, nullptr);
  };
  auto edge = [&](std::uint8_t scan, bool extended, bool release, std::uint16_t word) {
    auto code = static_cast<std::uint8_t>(release ? scan | 0x80 : scan);
    c.keyboard_word = release ? 0 : word;
    if (key.extended && scan == 0x45 && key.scan == 0x45) {  // Pause: E1 1D 45, E1 9D C5
      send(0xE1);
      send(static_cast<std::uint8_t>(release ? 0x9D : 0x1D));
    } else if (extended) {
      send(0xE0);
    }
    send(code);
    c.keyboard_word = 0;
  };
  if (key.edge != KeyEdge::kStroke) {
    edge(key.scan, key.extended, key.edge == KeyEdge::kUp, key.word);
    return;
  }
  struct Shift {
    std::uint8_t bit, scan;
  };
  static constexpr Shift kShifts[] = {
      {kCtrl, kCtrlScan}, {kAlt, kAltScan}, {kLeftShift, kLeftShiftScan}, {kRightShift, kRightShiftScan}};
  std::vector<std::uint8_t> pressed;
  for (const Shift& s : kShifts) {
    if ((key.shift_mask & s.bit) && !(machine_->bda().kbd_flags & s.bit) && s.scan != key.scan) {
      edge(s.scan, false, false, 0);
      pressed.push_back(s.scan);
    }
  }
  edge(key.scan, key.extended, false, key.word);
  edge(key.scan, key.extended, true, 0);
  for (auto it = pressed.rbegin(); it != pressed.rend(); ++it) edge(*it, false, true, 0);
}

// Modified keys (Ctrl+Shift+letter, Ctrl+digit, the Shift keys alone) come through only when the terminal
// is asked for them: the kitty keyboard protocol when it answers its query, else xterm's modifyOtherKeys
// (which tmux with extended-keys takes without answering). The device attributes, which every terminal
// answers, end the wait.
void ConsoleHost::ask_keyboard_protocol() {
  terminal_->write_all("\x1b[?u\x1b[?4m\x1b[c");
  asking_keyboard_ = true;
  keyboard_answer_due_ = Clock::now() + std::chrono::seconds(1);
  // On a loaded machine the answers may come late and in pieces: none of them may reach the program as keys.
  decoder_.expect_answers_until(monotonic_millis() + kAnswersWait);
}

void ConsoleHost::settle_keyboard_protocol(std::string_view on, std::string_view off, const char* notice) {
  asking_keyboard_ = false;
  terminal_->switch_on(on, off);
  if (notice) {
    keyboard_notice_ = notice;
    log_event(*machine_, notice);
  }
}

void ConsoleHost::answer_reports() {
  for (const TerminalReport& r : decoder_.take_reports()) {
    if (r.kind == TerminalReport::kDeviceAttributes) decoder_.answers_in();  // the last answer
    if (!asking_keyboard_) continue;
    switch (r.kind) {
      // Disambiguated keys, press and release events, every key as a code (the shift keys alone too).
      case TerminalReport::kKittyFlags: settle_keyboard_protocol("\x1b[>11u", "\x1b[<u", nullptr); break;
      case TerminalReport::kModifyOtherKeys: settle_keyboard_protocol("\x1b[>4;2m", "\x1b[>4m", nullptr); break;
      case TerminalReport::kDeviceAttributes:
        settle_keyboard_protocol("\x1b[>4;2m", "\x1b[>4m",
                                 "vpc: the terminal confirmed neither the kitty keyboard protocol nor "
                                 "modifyOtherKeys; Ctrl+Shift+letter, Ctrl+digit and the Shift keys alone may not "
                                 "come through");
        break;
    }
  }
}

void ConsoleHost::read_terminal() {
  char buf[256];
  ssize_t n = read(0, buf, sizeof buf);
  if (n == 0) {
    stop_ = true;  // the terminal went away
    return;
  }
  if (n < 0) return;
  for (const KeyStroke& k : decoder_.feed(std::string_view(buf, static_cast<std::size_t>(n)), monotonic_millis())) {
    queue_key(k);
  }
  answer_reports();
}

void ConsoleHost::tick() {
  clock_->update(*machine_, Clock::now());
  ticks_due_.fetch_add(1, std::memory_order_release);
  ticks_due_.notify_one();
}

void ConsoleHost::start_timer() {
  timer_thread_ = std::thread([this] {
    std::uint32_t done = ticks_due_.load();
    while (!timer_stop_) {
      ticks_due_.wait(done);
      done = ticks_due_.load(std::memory_order_acquire);
      if (!timer_stop_) run_timer_hooks();
    }
  });
}

void ConsoleHost::stop_timer() {
  if (!timer_thread_.joinable()) return;
  timer_stop_ = true;
  ticks_due_.fetch_add(1);
  ticks_due_.notify_one();
  timer_thread_.join();
}

void ConsoleHost::run_timer_hooks() {
  for (std::uint8_t vector : {std::uint8_t{0x08}, std::uint8_t{0x1C}}) {
    if (machine_->vector(vector).segment != kBiosSegment) {
      Registers r{};
      raise_interrupt(*machine_, vector, r, nullptr);
    }
  }
}

void ConsoleHost::sound() {
  if (bell_ && bell_->due(*machine_, Clock::now()) && terminal_) terminal_->write_all("\a");
}

void ConsoleHost::render() {
  if (!terminal_) return;
  std::string out = renderer_.render(take_snapshot(*machine_));
  if (!out.empty()) terminal_->write_all(out);
}

void ConsoleHost::loop() {
  while (!stop_ && !first_ended_) {
    auto now = Clock::now();
    auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next_tick_ - now);
    if (terminal_) wait = std::min(wait, std::chrono::milliseconds(kFramePeriod));
    if (!pending_keys_.empty()) wait = std::min(wait, std::chrono::milliseconds(kFeedPeriod));
    if (auto deadline = decoder_.deadline()) {
      wait = std::min(wait, std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - monotonic_millis()));
    }
    pollfd fds[3] = {{signal_fd_, POLLIN, 0}, {doorbell_fd_, POLLIN, 0}, {0, POLLIN, 0}};
    int count = terminal_ ? 3 : 2;
    poll(fds, static_cast<nfds_t>(count), static_cast<int>(std::max<long>(0, wait.count())));
    if (fds[0].revents & POLLIN) {
      signalfd_siginfo info{};
      while (read(signal_fd_, &info, sizeof info) == sizeof info) {
        switch (info.ssi_signo) {
          case SIGCHLD: reap(); break;
          case SIGWINCH:
            if (terminal_) {
              auto [columns, rows] = terminal_->size();
              renderer_.set_terminal_size(columns, rows);
            }
            break;
          case SIGPIPE: break;
          default: stop_ = true; break;
        }
      }
    }
    if (fds[1].revents & POLLIN) {
      std::uint64_t rings = 0;
      ssize_t ignored = read(doorbell_fd_, &rings, sizeof rings);
      (void)ignored;
      serve_requests();
    }
    if (count == 3 && (fds[2].revents & (POLLIN | POLLHUP))) read_terminal();
    for (const KeyStroke& k : decoder_.expire(monotonic_millis())) queue_key(k);
    if (asking_keyboard_ && Clock::now() > keyboard_answer_due_) {
      settle_keyboard_protocol("\x1b[>4;2m", "\x1b[>4m",
                               "vpc: the terminal answered no question about its keyboard; modified keys may not "
                               "come through");
    }
    feed_keys();
    if (Clock::now() >= next_tick_) {
      tick();
      next_tick_ += kTickPeriod;
      if (next_tick_ < Clock::now()) next_tick_ = Clock::now() + kTickPeriod;
    }
    render();
    sound();
  }
}

void ConsoleHost::shut_down() {
  stop_doorbell();
  stop_timer();
  if (machine_) {
    for (ProcessSlot& slot : machine_->control().slots) {
      slot.held_by = 0;
      atomic_word(slot.flags).fetch_and(static_cast<std::uint16_t>(~kSlotHeld));
    }
    for (auto& [pid, psp] : children_) {
      kill(pid, SIGCONT);
      kill(pid, SIGTERM);
    }
    auto give_up = Clock::now() + std::chrono::seconds(1);
    while (!children_.empty() && Clock::now() < give_up) {
      int status;
      pid_t pid = waitpid(-1, &status, WNOHANG);
      if (pid > 0)
        children_.erase(pid);
      else
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    for (auto& [pid, psp] : children_) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    children_.clear();
    Machine::remove(options_.session);
  }
  if (terminal_) terminal_->restore();
  if (!keyboard_notice_.empty()) std::fprintf(stderr, "%s\n", keyboard_notice_.c_str());
}

}  // namespace mrv::vpc
