/*
 * Opens a terminal, a named pipe or a file behind one descriptor and moves bytes through it with
 * bounded waits. open decides the kind and sets terminal_ and pseudo_, which the other methods
 * consult: on anything but a terminal, settings, reads and line signals do nothing. On a
 * pseudo-terminal, apply and set_dtr share speed_ and dtr_, because a dropped DTR is shown there
 * as speed B0 and the real speed must be remembered.
 */
#include "platform/serial/serial_line.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace mrv::serial {

bool wait_for(int fd, short events, int millis) {
  pollfd p{fd, events, 0};
  int n;
  do n = poll(&p, 1, millis);
  while (n < 0 && errno == EINTR);
  // poll reports a hang-up or an error even when not asked to. Both count as ready, so that the
  // caller's next read or write meets the condition itself.
  return n > 0 && (p.revents & (events | POLLHUP | POLLERR));
}

speed_t speed_for(std::uint32_t baud) {
  static constexpr std::pair<std::uint32_t, speed_t> kSpeeds[] = {
      {50, B50},       {75, B75},       {110, B110},     {134, B134},     {150, B150},     {200, B200},
      {300, B300},     {600, B600},     {1200, B1200},   {1800, B1800},   {2400, B2400},   {4800, B4800},
      {9600, B9600},   {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200}, {230400, B230400}};
  speed_t best = B0;
  // The table must stay in ascending order, since the last entry not above the rate wins: 14400
  // passes 9600, fails at 19200 and gives B9600.
  for (auto [b, s] : kSpeeds)
    if (b <= baud) best = s;
  return best;
}

bool set_termios(termios& t, const LineSettings& s) {
  static constexpr tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
  if (s.data_bits < 5 || s.data_bits > 8) return false;
  // This comes first because it sets eight bits without parity itself; the framing chosen below
  // would be lost if it ran later.
  cfmakeraw(&t);
  t.c_cflag &= ~(CSIZE | CSTOPB | PARENB | PARODD | CMSPAR | CRTSCTS);
  t.c_cflag |= kSizes[s.data_bits - 5] | CLOCAL | CREAD;
  if (s.stop_bits != StopBits::kOne) t.c_cflag |= CSTOPB;  // termios knows no 1.5: two serve
  switch (s.parity) {
    case Parity::kNone: break;
    case Parity::kOdd: t.c_cflag |= PARENB | PARODD; break;
    case Parity::kEven: t.c_cflag |= PARENB; break;
    // With CMSPAR the parity bit is constant, and PARODD then picks its value: set for mark, clear
    // for space.
    case Parity::kMark: t.c_cflag |= PARENB | PARODD | CMSPAR; break;
    case Parity::kSpace: t.c_cflag |= PARENB | CMSPAR; break;
  }
  if (s.rts_cts) t.c_cflag |= CRTSCTS;
  t.c_iflag &= ~(INPCK | IXON | IXOFF | IXANY);
  if (s.check_parity && s.parity != Parity::kNone) t.c_iflag |= INPCK;
  if (s.xon_xoff_out) t.c_iflag |= IXON;
  if (s.xon_xoff_in) t.c_iflag |= IXOFF;
  t.c_cc[VSTART] = static_cast<cc_t>(s.xon);
  t.c_cc[VSTOP] = static_cast<cc_t>(s.xoff);
  // With both at 0 a read returns at once with whatever is there; the waiting is left to poll in
  // wait_for.
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  speed_t speed = speed_for(s.baud);
  cfsetispeed(&t, speed);
  cfsetospeed(&t, speed);
  return true;
}

SerialLine::~SerialLine() { close(); }

SerialLine::SerialLine(SerialLine&& other) noexcept { *this = std::move(other); }

SerialLine& SerialLine::operator=(SerialLine&& other) noexcept {
  if (this != &other) {
    close();
    // The source is left with -1, so its destructor does not close the descriptor now owned here.
    fd_ = std::exchange(other.fd_, -1);
    terminal_ = other.terminal_;
    pseudo_ = other.pseudo_;
    exclusive_ = other.exclusive_;
    speed_ = other.speed_;
    dtr_ = other.dtr_;
  }
  return *this;
}

int SerialLine::open(const std::string& path, bool existing_only, bool exclusive) {
  close();
  struct stat st {};
  bool exists = ::stat(path.c_str(), &st) == 0;
  if (!exists && existing_only) return ENOENT;
  if (exists && S_ISCHR(st.st_mode)) {
    // O_NONBLOCK keeps the open from waiting for a carrier and lets write see EAGAIN when the
    // device is full.
    fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  } else if (exists && S_ISFIFO(st.st_mode)) {
    // A spooler that stops reading must not end the program with SIGPIPE: the write fails instead.
    signal(SIGPIPE, SIG_IGN);
    // Without a reader this open fails with ENXIO instead of blocking until one comes.
    fd_ = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  } else {
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0660);
  }
  if (fd_ < 0) return errno;
  terminal_ = isatty(fd_);
  dtr_ = true;
  if (!terminal_) return 0;
  // Another program's open is refused by the terminal; the lock refuses root's and this program's too.
  if (exclusive && (flock(fd_, LOCK_EX | LOCK_NB) != 0 || ioctl(fd_, TIOCEXCL) != 0)) {
    int error = errno == EWOULDBLOCK ? EBUSY : errno;
    // exclusive_ is still false here, so close leaves the holder's exclusive mode alone. The error
    // is saved first because close may change errno.
    close();
    return error;
  }
  exclusive_ = exclusive;
  int lines = 0;
  pseudo_ = ioctl(fd_, TIOCMGET, &lines) != 0;
  termios t{};
  if (tcgetattr(fd_, &t) == 0) {
    // B0 may be left from an earlier hang-up. Keeping it would leave no usable speed to restore
    // when DTR rises.
    speed_ = cfgetospeed(&t) == B0 ? B9600 : cfgetospeed(&t);
    cfmakeraw(&t);
    t.c_cflag |= CLOCAL | CREAD;
    cfsetispeed(&t, speed_);
    cfsetospeed(&t, speed_);
    tcsetattr(fd_, TCSANOW, &t);
  }
  return 0;
}

void SerialLine::close() {
  if (fd_ < 0) return;
  // Exclusive mode belongs to the terminal rather than the descriptor, so it is lifted while the
  // descriptor is still open.
  if (exclusive_) ioctl(fd_, TIOCNXCL);
  ::close(fd_);
  fd_ = -1;
  terminal_ = pseudo_ = exclusive_ = false;
}

bool SerialLine::apply(const LineSettings& settings) {
  if (fd_ < 0 || !terminal_) return false;
  termios t{};
  if (tcgetattr(fd_, &t) != 0 || !set_termios(t, settings)) return false;
  // The wanted speed is noted before B0 may replace it: with DTR down, 2400 baud is stored in
  // speed_ while termios stays at B0, and set_dtr(true) brings B2400 back.
  speed_ = cfgetospeed(&t);
  if (pseudo_ && !dtr_) {
    cfsetispeed(&t, B0);
    cfsetospeed(&t, B0);
  }
  return tcsetattr(fd_, TCSANOW, &t) == 0;
}

long SerialLine::write(const void* data, std::size_t size, int millis) {
  if (fd_ < 0) {
    errno = EBADF;
    return -1;
  }
  const char* p = static_cast<const char*>(data);
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = ::write(fd_, p + done, size - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN && millis > 0 && wait_for(fd_, POLLOUT, millis)) {
      // Only one wait is allowed per call. If 60 of 100 bytes fit and the device fills again after
      // the wait, the loop ends and the count so far is returned.
      millis = 0;
      continue;
    }
    // A failure after some bytes were taken returns their count; a full device with nothing taken
    // returns 0.
    if (n < 0 && errno != EAGAIN && done == 0) return -1;
    break;
  }
  return static_cast<long>(done);
}

long SerialLine::read(void* data, std::size_t size, int millis) {
  if (fd_ < 0 || !terminal_) return 0;
  if (millis > 0 && !wait_for(fd_, POLLIN, millis)) return 0;
  ssize_t n;
  do n = ::read(fd_, data, size);
  while (n < 0 && errno == EINTR);
  if (n < 0) return errno == EAGAIN ? 0 : -1;
  return n;
}

bool SerialLine::readable(int millis) const {
  // wait_for is also true on a hang-up, so the byte count confirms that there is something to
  // read.
  return fd_ >= 0 && terminal_ && wait_for(fd_, POLLIN, millis) && waiting_input() > 0;
}

std::size_t SerialLine::waiting_input() const {
  int n = 0;
  if (fd_ < 0 || !terminal_ || ioctl(fd_, FIONREAD, &n) != 0 || n < 0) return 0;
  return static_cast<std::size_t>(n);
}

std::size_t SerialLine::waiting_output() const {
  int n = 0;
  if (fd_ < 0 || !terminal_ || ioctl(fd_, TIOCOUTQ, &n) != 0 || n < 0) return 0;
  return static_cast<std::size_t>(n);
}

ModemLines SerialLine::lines() const {
  if (fd_ < 0) return {};
  int lines = 0;
  // A file takes every byte, and the other end of a pseudo-terminal is there while it is open.
  if (!terminal_ || ioctl(fd_, TIOCMGET, &lines) != 0) return {true, true, terminal_, false};
  return {(lines & TIOCM_CTS) != 0, (lines & TIOCM_DSR) != 0, (lines & TIOCM_CD) != 0, (lines & TIOCM_RI) != 0};
}

void SerialLine::set_dtr(bool on) {
  if (fd_ < 0 || !terminal_) return;
  bool was = dtr_;
  dtr_ = on;
  if (!pseudo_) {
    int bit = TIOCM_DTR;
    ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &bit);
    return;
  }
  // An unchanged state leaves the termios alone; a real line above gets its modem bit set or
  // cleared on every call.
  if (was == on) return;
  termios t{};
  if (tcgetattr(fd_, &t) != 0) return;
  cfsetispeed(&t, on ? speed_ : B0);
  cfsetospeed(&t, on ? speed_ : B0);
  tcsetattr(fd_, TCSANOW, &t);
}

void SerialLine::set_rts(bool on) {
  if (fd_ < 0 || !terminal_ || pseudo_) return;
  int bit = TIOCM_RTS;
  ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &bit);
}

void SerialLine::set_break(bool on) {
  if (fd_ >= 0 && terminal_) ioctl(fd_, on ? TIOCSBRK : TIOCCBRK);
}

void SerialLine::flush_input() {
  if (fd_ >= 0 && terminal_) tcflush(fd_, TCIFLUSH);
}

void SerialLine::flush_output() {
  if (fd_ >= 0 && terminal_) tcflush(fd_, TCOFLUSH);
}

}  // namespace mrv::serial
