/*
 * Lets separate processes find each other's windows through a shared table file and exchange
 * messages over Unix datagram sockets. A method that needs the table takes a Lock, which reads the
 * whole file into a copy; changes reach the file through commit(). post() and send() look up the
 * target's block in the table and then write to that block's socket, while receive() and the loop
 * in send() read this program's own. Sends can nest through serve, so they share waiting_ and
 * answers_, by which an inner send keeps the answer meant for an outer one.
 */
#include "platform/win/desktop/desktop_registry.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "platform/common/le.h"

namespace mrv::win {
namespace {

using le64 = LittleEndian<std::uint64_t>;

constexpr char kMagic[8] = {'M', 'R', 'V', 'D', 'E', 'S', 'K', '1'};
constexpr int kWindowRecords = 256;
constexpr std::size_t kClassSize = 48, kTitleSize = 80;

// Bits joined in WindowRecord::flags: a visible topmost window has 1 | 4 = 5.
enum WindowFlags : std::uint16_t { kVisible = 1, kMinimized = 2, kTopmost = 4, kActive = 8 };
enum DatagramKind : std::uint16_t { kPost = 1, kSend = 2, kReply = 3 };

struct TableHeader {
  char magic[8];
  le16 version;
  le16 blocks;
  le16 windows;
  le16 unused;
};
// The table goes to the file byte for byte as it lies in memory, so these record sizes are part of
// what running programs must agree on.
static_assert(sizeof(TableHeader) == 16);

struct BlockRecord {
  le32 pid;     // 0: free
  le64 started; // the process's start time (clock ticks after boot), so a reused process number is no owner
  // Random for each registry object; the destructor frees the block only while its own token still
  // stands here.
  le32 token;
};
static_assert(sizeof(BlockRecord) == 16);

struct WindowRecord {
  le16 hwnd;  // 0: free
  le16 flags;
  // The owner's block, 0 to 15. Readers take it modulo kBlocks, so a stray value from the file
  // cannot index past live[].
  le16 block;
  le16 unused;
  char class_name[kClassSize];
  char title[kTitleSize];
};
static_assert(sizeof(WindowRecord) == 136);

struct Datagram {
  le16 kind;
  le16 hwnd;
  le16 message;
  le16 wparam;
  le32 lparam;
  // The block whose socket reply() answers to.
  le16 from_block;
  le16 unused;
  // Chosen by send() and copied back by reply(), which is how an answer finds its send; a post
  // leaves it 0.
  le32 serial;
  le32 result;
};
static_assert(sizeof(Datagram) == 24);

std::runtime_error failure(const std::string& what) {
  return std::runtime_error("desktop registry: " + what + (errno ? std::string(": ") + std::strerror(errno) : ""));
}

// The start time of a process, field 22 of /proc/PID/stat; 0 when it does not run.
std::uint64_t start_time_of(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Field 2 is the program's name in parentheses and may itself hold spaces or ')', so the fields
  // are counted from the last ')'.
  std::size_t close = all.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream rest(all.substr(close + 2));
  std::string field;
  // The first word after ") " is field 3, hence the count from 3.
  for (int i = 3; i <= 22 && rest >> field; ++i)
    if (i == 22) return std::strtoull(field.c_str(), nullptr, 10);
  return 0;
}

// Pid and start time must both fit. If a block names pid 100 started at 5000 and pid 100 now
// belongs to a process started at 9000, the block is free.
bool running(const BlockRecord& b) {
  int pid = static_cast<int>(b.pid.get());
  if (pid <= 0) return false;
  // EPERM means that the process exists but may not be signalled, so it still counts.
  if (kill(pid, 0) != 0 && errno != EPERM) return false;
  return start_time_of(pid) == b.started.get();
}

// Cuts the text to size - 1 bytes and fills the rest with zeros: of a 100-byte title, 79 bytes
// stay in the 80-byte field.
void copy_text(char* out, std::size_t size, const std::string& text) {
  std::memset(out, 0, size);
  std::memcpy(out, text.data(), std::min(text.size(), size - 1));
}

// strnlen stops at the field's end, so a field without a zero byte is not read past its bounds.
std::string text_of(const char* field, std::size_t size) { return std::string(field, strnlen(field, size)); }

// The folder must be the user's own and closed to everyone else.
void check_private(const struct stat& st, const std::string& what) {
  if (st.st_uid != getuid()) throw failure(what + " belongs to another user");
  // Refuses any permission bit for group or others: 0755 & 077 is 055, while 0700 leaves 0.
  if (st.st_mode & 077) throw failure(what + " is open to other users");
}

void make_private_folder(const std::string& folder) {
  // An existing folder is fine at this point: a program that joined earlier made it, or the checks
  // below refuse it.
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) throw failure("cannot make " + folder);
  struct stat st;
  // lstat does not follow a symbolic link, so a link in the folder's place fails the S_ISDIR test.
  if (lstat(folder.c_str(), &st) != 0) throw failure("cannot see " + folder);
  // EEXIST may be left over from mkdir, and failure() would add its text to the messages of the
  // checks below.
  errno = 0;
  if (!S_ISDIR(st.st_mode)) throw failure(folder + " is no folder");
  check_private(st, folder);
}

}  // namespace

struct DesktopRegistry::Table {
  TableHeader header;
  BlockRecord blocks[kBlocks];
  WindowRecord windows[kWindowRecords];
};

// The whole table under an open-file-description lock, read when taken and written back on commit().
class DesktopRegistry::Lock {
 public:
  // The lock belongs to the open file, so two registries in one process shut each other out as two
  // programs do. On the same descriptor a second Lock would not wait, and its destructor would
  // drop the first one's lock: a method must let its Lock go before it calls another that takes
  // one.
  Lock(int fd, bool write) : fd_(fd) {
    struct flock fl{};
    fl.l_type = write ? F_WRLCK : F_RDLCK;
    fl.l_whence = SEEK_SET;
    while (fcntl(fd_, F_OFD_SETLKW, &fl) != 0)
      if (errno != EINTR) throw failure("cannot lock the table");
    table = Table{};
    ssize_t n = pread(fd_, &table, sizeof table, 0);
    // A newly made file is empty, so the read falls short of the table's 35088 bytes (16 + 16 * 16
    // + 256 * 136) and an empty table is set up in memory. It reaches the file with the first
    // commit().
    if (n != static_cast<ssize_t>(sizeof table) || std::memcmp(table.header.magic, kMagic, sizeof kMagic) != 0) {
      table = Table{};
      std::memcpy(table.header.magic, kMagic, sizeof kMagic);
      table.header.version = 1;
      table.header.blocks = kBlocks;
      table.header.windows = kWindowRecords;
    }
    // Liveness is settled once, while the lock is taken. A block claimed afterwards under this
    // Lock still reads as not live.
    for (int b = 0; b < kBlocks; ++b) live[b] = running(table.blocks[b]);
  }
  // Unlocks without writing, so changes that were not committed are lost, also when an exception
  // passes through.
  ~Lock() {
    struct flock fl{};
    fl.l_type = F_UNLCK;
    fl.l_whence = SEEK_SET;
    fcntl(fd_, F_OFD_SETLK, &fl);
  }
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;

  void commit() {
    if (pwrite(fd_, &table, sizeof table, 0) != static_cast<ssize_t>(sizeof table)) throw failure("cannot write the table");
  }

  Table table;
  bool live[kBlocks];

 private:
  int fd_;
};

std::string DesktopRegistry::default_folder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime) return std::string(runtime) + "/marovane-desktop";
  return "/tmp/marovane-desktop-" + std::to_string(getuid());
}

DesktopRegistry::DesktopRegistry(std::string folder) : folder_(std::move(folder)) {
  make_private_folder(folder_);
  std::string path = folder_ + "/windows";
  // O_NOFOLLOW makes the open fail when the last part of the path is a symbolic link.
  table_ = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (table_ < 0) throw failure("cannot open " + path);
  struct stat st;
  if (fstat(table_, &st) != 0) throw failure("cannot see " + path);
  // The destructor does not run for an object whose constructor throws, so the catch below closes
  // the descriptors.
  try {
    errno = 0;
    check_private(st, path);
    token_ = std::random_device{}();
    {
      Lock lock(table_, true);
      for (int b = 0; b < kBlocks && block_ < 0; ++b)
        if (!lock.live[b]) block_ = b;
      // The liveness checks may have left an error such as ESRCH, which has nothing to do with a
      // full table.
      errno = 0;
      if (block_ < 0) throw failure("all " + std::to_string(kBlocks) + " programs' places are taken");
      int pid = static_cast<int>(getpid());
      lock.table.blocks[block_] = {static_cast<std::uint32_t>(pid), start_time_of(pid), token_};
      // live[] dates from before the claim, so the block just taken counts as dead here and its
      // former owner's windows go too. Left in, they would pass for this program's.
      for (WindowRecord& w : lock.table.windows)
        if (w.hwnd.get() && !lock.live[w.block.get() % kBlocks]) w = WindowRecord{};
      for (WindowRecord& w : lock.table.windows)
        if (w.hwnd.get() && w.block.get() == block_) w = WindowRecord{};
      lock.commit();
    }
    // Nonblocking, because receive() and send() read until nothing is waiting and would otherwise
    // hang in recv.
    socket_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (socket_ < 0) throw failure("no socket");
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::string sp = socket_path(block_);
    if (sp.size() >= sizeof addr.sun_path) throw failure("the folder's name is too long for a socket");
    std::memcpy(addr.sun_path, sp.c_str(), sp.size() + 1);
    // A program that was killed leaves its socket file behind, and bind fails on a name that
    // exists.
    unlink(sp.c_str());
    if (bind(socket_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) throw failure("cannot bind " + sp);
  } catch (...) {
    if (socket_ >= 0) close(socket_);
    close(table_);
    throw;
  }
}

DesktopRegistry::~DesktopRegistry() {
  try {
    Lock lock(table_, true);
    // A block that meanwhile carries another token belongs to someone else and is left alone.
    if (lock.table.blocks[block_].token.get() == token_) lock.table.blocks[block_] = BlockRecord{};
    for (WindowRecord& w : lock.table.windows)
      if (w.hwnd.get() && w.block.get() == block_) w = WindowRecord{};
    lock.commit();
  } catch (const std::exception&) {
    // The next program to join finds the block's process gone and takes it over.
  }
  unlink(socket_path(block_).c_str());
  close(socket_);
  close(table_);
}

std::string DesktopRegistry::socket_path(int block) const { return folder_ + "/program" + std::to_string(block); }

// Block 0 starts at 32 instead of 0; block 3 starts at 3 * 256 = 768.
std::size_t DesktopRegistry::first_slot() const { return std::max<std::size_t>(32, block_ * kBlockSlots); }
// Block 3 ends before 1024. Block 15 would end at 4096 and is cut to 4095, so slot 0xFFF is not
// given out.
std::size_t DesktopRegistry::end_slot() const { return std::min<std::size_t>((block_ + 1) * kBlockSlots, 0xFFF); }

// The low 12 bits of a handle are its slot: 0x1305 has slot 0x305 = 773, which lies in block 3
// (768 to 1023). For block 0 the slots below 32 count as own too, though first_slot() skips them.
bool DesktopRegistry::is_own(HWND hwnd) const {
  std::size_t slot = static_cast<WORD>(hwnd) & 0xFFF;
  return slot >= static_cast<std::size_t>(block_) * kBlockSlots && slot < end_slot();
}

// Clears this program's old records and those of ended programs, then fills free records from the
// front, all under one write lock, so that readers see the old set or the new one.
void DesktopRegistry::publish(const std::vector<OtherWindow>& windows) {
  Lock lock(table_, true);
  for (WindowRecord& w : lock.table.windows)
    if (w.hwnd.get() && (w.block.get() == block_ || !lock.live[w.block.get() % kBlocks])) w = WindowRecord{};
  std::size_t next = 0;
  for (const OtherWindow& o : windows) {
    while (next < kWindowRecords && lock.table.windows[next].hwnd.get()) ++next;
    // With all 256 records in use, the remaining windows are left out.
    if (next == kWindowRecords) break;
    WindowRecord& r = lock.table.windows[next];
    r.hwnd = static_cast<WORD>(o.hwnd);
    r.flags = static_cast<std::uint16_t>((o.visible ? kVisible : 0) | (o.minimized ? kMinimized : 0) |
                                         (o.topmost ? kTopmost : 0) | (o.active ? kActive : 0));
    r.block = static_cast<std::uint16_t>(block_);
    copy_text(r.class_name, kClassSize, o.class_name);
    copy_text(r.title, kTitleSize, o.title);
  }
  lock.commit();
}

std::vector<OtherWindow> DesktopRegistry::others() const {
  Lock lock(table_, false);
  std::vector<OtherWindow> out;
  for (const WindowRecord& r : lock.table.windows) {
    int b = r.block.get() % kBlocks;
    if (!r.hwnd.get() || b == block_ || !lock.live[b]) continue;
    OtherWindow o;
    o.hwnd = HWND(r.hwnd.get());
    o.class_name = text_of(r.class_name, kClassSize);
    o.title = text_of(r.title, kTitleSize);
    o.pid = static_cast<int>(lock.table.blocks[b].pid.get());
    o.visible = r.flags.get() & kVisible;
    o.minimized = r.flags.get() & kMinimized;
    o.topmost = r.flags.get() & kTopmost;
    o.active = r.flags.get() & kActive;
    out.push_back(std::move(o));
  }
  return out;
}

std::optional<OtherWindow> DesktopRegistry::other(HWND hwnd) const {
  if (!hwnd || is_own(hwnd)) return std::nullopt;
  for (OtherWindow& o : others())
    if (o.hwnd == hwnd) return std::move(o);
  return std::nullopt;
}

// Gives -1 for this program's own handles too, so post() and send() refuse them.
int DesktopRegistry::block_of(HWND hwnd) const {
  if (!hwnd || is_own(hwnd)) return -1;
  Lock lock(table_, false);
  for (const WindowRecord& r : lock.table.windows) {
    int b = r.block.get() % kBlocks;
    if (r.hwnd.get() == static_cast<WORD>(hwnd) && b != block_ && lock.live[b]) return b;
  }
  return -1;
}

// Tries up to 50 times, but only while the queue is full or buffers are short. Another error, such
// as a missing socket, fails at once.
bool DesktopRegistry::send_datagram(int block, const void* data, std::size_t size) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::string sp = socket_path(block);
  std::memcpy(addr.sun_path, sp.c_str(), sp.size() + 1);
  for (int attempt = 0; attempt < 50; ++attempt) {
    if (sendto(socket_, data, size, 0, reinterpret_cast<sockaddr*>(&addr), sizeof addr) ==
        static_cast<ssize_t>(size))
      return true;
    if (errno != EAGAIN && errno != EWOULDBLOCK && errno != ENOBUFS) return false;
    pollfd p{socket_, POLLOUT, 0};
    poll(&p, 1, 10);  // the receiver's queue is full: give it a moment to read
  }
  return false;
}

// The message number and wParam travel as 16 bits and lParam as 32; higher bits are cut off. True
// means that the datagram was queued, not that it was handled.
bool DesktopRegistry::post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  int b = block_of(hwnd);
  if (b < 0) return false;
  Datagram d{};
  d.kind = kPost;
  d.hwnd = static_cast<WORD>(hwnd);
  d.message = static_cast<std::uint16_t>(message);
  d.wparam = static_cast<std::uint16_t>(wParam);
  d.lparam = static_cast<std::uint32_t>(lParam);
  d.from_block = static_cast<std::uint16_t>(block_);
  return send_datagram(b, &d, sizeof d);
}

std::optional<LRESULT> DesktopRegistry::send(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, int timeout_ms,
                                             const std::function<void(const ArrivedMessage&)>& serve) {
  int b = block_of(hwnd);
  if (b < 0) return std::nullopt;
  Datagram d{};
  d.kind = kSend;
  d.hwnd = static_cast<WORD>(hwnd);
  d.message = static_cast<std::uint16_t>(message);
  d.wparam = static_cast<std::uint16_t>(wParam);
  d.lparam = static_cast<std::uint32_t>(lParam);
  d.from_block = static_cast<std::uint16_t>(block_);
  std::uint32_t serial = next_serial_++;
  d.serial = serial;
  if (!send_datagram(b, &d, sizeof d)) return std::nullopt;
  // Marks the serial as awaited. An answer read by an inner send is kept in answers_ only if its
  // serial is in this set.
  waiting_.insert(serial);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (true) {
    // Say send 1 serves a message whose handler starts send 2. If the answer to 1 arrives first,
    // send 2 files it under answers_[1], and send 1 finds it here when its loop goes on.
    if (auto answered = answers_.find(serial); answered != answers_.end()) {
      LRESULT result = answered->second;  // it came while a send of a message being served waited
      answers_.erase(answered);
      waiting_.erase(serial);
      return result;
    }
    Datagram in{};
    ssize_t n = recv(socket_, &in, sizeof in, 0);
    if (n == static_cast<ssize_t>(sizeof in)) {
      if (in.kind.get() == kReply) {
        if (in.serial.get() == serial) {
          waiting_.erase(serial);
          // Goes through a signed 32-bit value so that 0xFFFFFFFF comes back as -1.
          return static_cast<LRESULT>(static_cast<std::int32_t>(in.result.get()));
        }
        if (waiting_.count(in.serial.get())) answers_[in.serial.get()] = static_cast<std::int32_t>(in.result.get());
        continue;  // else the late answer to a send that gave up
      }
      ArrivedMessage m{in.kind.get() == kSend, HWND(in.hwnd.get()), in.message.get(), in.wparam.get(),
                       static_cast<LPARAM>(in.lparam.get()), in.from_block.get() % kBlocks, in.serial.get(),
                       pid_of(in.from_block.get() % kBlocks)};
      // A sent message is served at once because its sender is blocked until the reply; a post can
      // wait in early_ for the next receive().
      if (m.sent)
        serve(m);
      else
        early_.push_back(m);
      continue;
    }
    // The time is checked only when the socket has nothing to read, so datagrams already queued
    // are handled even after the deadline.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      waiting_.erase(serial);
      return std::nullopt;
    }
    pollfd p{socket_, POLLIN, 0};
    poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 100)));
  }
}

// Goes to the block named in the message. A failed delivery is not reported; the sender then runs
// into its own time limit.
void DesktopRegistry::reply(const ArrivedMessage& sent, LRESULT result) {
  Datagram d{};
  d.kind = kReply;
  d.from_block = static_cast<std::uint16_t>(block_);
  d.serial = sent.serial;
  d.result = static_cast<std::uint32_t>(result);
  send_datagram(sent.from_block, &d, sizeof d);
}

std::vector<ArrivedMessage> DesktopRegistry::receive() {
  // Posts set aside by send() came before those still in the socket, so they go first to keep the
  // order of arrival.
  std::vector<ArrivedMessage> out = std::move(early_);
  // A moved-from vector may hold anything, so it is emptied explicitly.
  early_.clear();
  Datagram in{};
  while (recv(socket_, &in, sizeof in, 0) == static_cast<ssize_t>(sizeof in)) {
    if (in.kind.get() == kReply) continue;
    out.push_back({in.kind.get() == kSend, HWND(in.hwnd.get()), in.message.get(), in.wparam.get(),
                   static_cast<LPARAM>(in.lparam.get()), in.from_block.get() % kBlocks, in.serial.get(),
                   pid_of(in.from_block.get() % kBlocks)});
  }
  return out;
}

// Reads the table anew for the block, and gives 0 when the sender has ended by the time its
// message is read.
int DesktopRegistry::pid_of(int block) const {
  Lock lock(table_, false);
  return lock.live[block] ? static_cast<int>(lock.table.blocks[block].pid.get()) : 0;
}

}  // namespace mrv::win
