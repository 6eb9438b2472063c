// The opener's and the file layer's module words, kept per session.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/dosfs/dosfs.h"
#include "store/files/file_rules.h"

namespace mrv {

// A handle kept open for the session's whole life (its slot in the connection table), closed with it.
class HeldHandle {
 public:
  HeldHandle() = default;
  explicit HeldHandle(dosfs::Handle h) : handle_(h) {}
  HeldHandle(HeldHandle&& o) noexcept : handle_(std::exchange(o.handle_, 0)) {}
  HeldHandle& operator=(HeldHandle&& o) noexcept {
    if (this != &o) {
      reset();
      handle_ = std::exchange(o.handle_, 0);
    }
    return *this;
  }
  ~HeldHandle() { reset(); }
  dosfs::Handle get() const { return handle_; }
  dosfs::Handle release() { return std::exchange(handle_, 0); }
  void reset() {
    if (handle_ > 0) dosfs::close(handle_);
    handle_ = 0;
  }

 private:
  dosfs::Handle handle_ = 0;
};

// A program's own rule for failed opens (the monitor's), in place of the clients': a fixed number of attempts,
// its own fatal text ("%s" takes the path), quiet opens that show nothing, and a watchdog on a single attempt
// that takes too long (a file server that does not answer), which stops the retries.
struct OpenPolicy {
  int attempts = 0;  // 0: the clients' rule
  std::string fatal_format;  // empty: text 337 and the path
  bool quiet = false;  // a failed open shows nothing (it still abandons the operation)
  std::function<std::int64_t()> ticks;  // clock ticks, for the watchdog
  std::int64_t watchdog_ticks = 0;  // 0: no watchdog
  std::function<void()> on_watchdog;  // called once when an attempt ran over
};

struct OpenerState {
  OpenPolicy policy;
  std::string data_path;  // DataPathBuffer: the path of the last open or built path
  // The handle of the file the opener opened last (0 once that file is closed, so that a number given again
  // to another file is never taken for it); its owner forgets it when it closes.
  std::shared_ptr<dosfs::Handle> opened_last = std::make_shared<dosfs::Handle>(0);
  std::string opened_last_path;  // its full path
  std::uint16_t last_open_error = 0;  // LastOpenError
  bool open_created = false;  // OpenCreated
  int last_open_attempts = 0;  // attempts the last OPEN_DATA_FILE made
  std::string group_file_name = "\\FILENAME.EXT";  // current group file for code 6
  std::string index_group_file_name = "\\FILENAME.EXT";  // for codes 7 and 17
  bool keep_extension = false;  // the keep-extension mark, cleared by every BUILD_DATA_PATH
  bool use_sname_index = false;  // UseSNameIndex
  int selected_group = 0;  // SELECT_GROUP_NUMBER's choice for the name index, 0 = none
  std::string avail_file_name;  // AvailFileName, for codes 21 and 22
  std::string program_directory;  // the program's own folder, where the help file lies; "" = the data directory
};

struct FileLayerState {
  std::int16_t last_seek_handle = 0;  // LastSeekHandle
  std::int32_t last_seek_offset = 0;  // LastSeekOffset
  int dir_result = 0;  // DirResult
  int netware_connection = 0;  // NetWareConnection
  bool vines_present = false;  // VinesPresent
  int local_drive_limit = 2;  // LocalDriveLimit
  std::uint16_t system_options = 0;  // the SystemHeader's options word, for option 0x100
  // The data directory lies on network storage (NFS or SMB), which stands for a network shell found at start;
  // none until the first create asks the file system.
  std::optional<bool> network_storage;
  // GET_CONNECTION_NUMBER's answer: this session's slot in the installation's connection table, 0 until asked.
  int connection_number = 0;
  HeldHandle connection_slot;
  FileRules* rules = nullptr;  // a client's own read, write and seek rules; none: this layer's
};

}  // namespace mrv
