/*
 * Passes printer bytes either straight to a serial line object or, for a "cups:" destination, into
 * a temporary file that lp gets when the job ends. The first write of a job creates the file;
 * end_job, close or the idle watcher thread finishes it through end_job_locked. The writer and the
 * watcher share the job's state under mutex_, and close joins the watcher before it clears the
 * queue's name.
 */
#include "platform/printer/printer_device.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <vector>

extern char** environ;

namespace mrv::printer {
namespace {

std::string spool_directory() {
  const char* dir = std::getenv("TMPDIR");
  return dir && *dir ? dir : "/tmp";
}

}  // namespace

bool valid_queue_name(std::string_view name) {
  if (name.empty() || name.size() > 127 || name.front() == '-') return false;
  // Plain ranges keep the check free of the locale. Dots pass but a slash does not, so "../x" is
  // refused.
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                    c == '_' || c == '.';
    if (!ok) return false;
  }
  return true;
}

std::chrono::milliseconds idle_time_out() {
  const char* text = std::getenv("MRV_LPT_IDLE_SECONDS");
  // Text that starts with no number gives 0, and 0 or a negative value falls back to 30.
  const long seconds = text && *text ? std::strtol(text, nullptr, 10) : 30;
  return std::chrono::seconds(seconds > 0 ? seconds : 30);
}

bool send_raw_job(const std::string& queue, const std::string& file) {
  std::vector<std::string> words = {"lp", "-d", queue, "-o", "raw", "--", file};
  std::vector<char*> argv;
  // argv points into the strings of words, so words must not change before the spawn.
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, "lp", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

PrinterDevice::~PrinterDevice() { close(); }

int PrinterDevice::open(const std::string& destination) {
  // An earlier watcher must be joined first: assigning to a joinable std::thread ends the program.
  close();
  if (destination.rfind(kCupsPrefix, 0) != 0) {
    const int error = line_.open(destination, false, false);
    if (error == 0) destination_ = destination;
    return error;
  }
  const std::string queue = destination.substr(kCupsPrefix.size());
  if (!valid_queue_name(queue)) return EINVAL;
  std::lock_guard<std::mutex> lock(mutex_);
  destination_ = destination;
  queue_ = queue;
  stopping_ = false;
  watcher_ = std::thread([this] { watch_idle(); });
  return 0;
}

void PrinterDevice::close() {
  if (watcher_.joinable()) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
      end_job_locked();
    }
    // The join is done without the lock, since the watcher needs the mutex to leave its wait and
    // see stopping_.
    wake_.notify_all();
    watcher_.join();
  }
  line_.close();
  queue_.clear();
  destination_.clear();
}

bool PrinterDevice::is_open() const { return line_.is_open() || !queue_.empty(); }

long PrinterDevice::write(const void* data, std::size_t size, int millis) {
  if (queue_.empty()) return line_.is_open() ? line_.write(data, size, millis) : -1;
  std::lock_guard<std::mutex> lock(mutex_);
  if (job_fd_ < 0) {
    // mkostemp fills in the X's in place, so the name is kept only once it has succeeded.
    std::string path = spool_directory() + "/mrvlpt-XXXXXX";
    job_fd_ = mkostemp(path.data(), O_CLOEXEC);
    if (job_fd_ < 0) return -1;
    job_path_ = path;
  }
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(job_fd_, static_cast<const char*>(data) + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return -1;
    done += static_cast<std::size_t>(n);
  }
  last_write_ = std::chrono::steady_clock::now();
  wake_.notify_all();
  return static_cast<long>(done);
}

bool PrinterDevice::end_job() {
  std::lock_guard<std::mutex> lock(mutex_);
  return end_job_locked();
}

bool PrinterDevice::end_job_locked() {
  if (job_fd_ < 0) return true;
  ::close(job_fd_);
  job_fd_ = -1;
  const bool sent = send_raw_job(queue_, job_path_);
  std::error_code ec;
  // The file goes whether or not lp succeeded, so a job is tried once. With ec a failed removal
  // does not throw, which matters in the destructor and the watcher thread.
  std::filesystem::remove(job_path_, ec);
  job_path_.clear();
  return sent;
}

void PrinterDevice::watch_idle() {
  const auto idle = idle_time_out();
  std::unique_lock<std::mutex> lock(mutex_);
  while (!stopping_) {
    if (job_fd_ < 0) {
      wake_.wait(lock);
      continue;
    }
    // Each completed write moves the deadline: with 30 seconds idle, writes at 0 and 20 put the
    // end at 50. The clock is compared again after a time-out because a write may have got the
    // lock first.
    const auto due = last_write_ + idle;
    if (wake_.wait_until(lock, due) == std::cv_status::timeout && job_fd_ >= 0 &&
        std::chrono::steady_clock::now() >= last_write_ + idle)
      end_job_locked();
  }
}

}  // namespace mrv::printer
