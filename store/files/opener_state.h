// The opener's and the file layer's module words, kept per session.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "platform/dos/dosfs.h"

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
  void reset() {
    if (handle_ > 0) dosfs::close(handle_);
    handle_ = 0;
  }

 private:
  dosfs::Handle handle_ = 0;
};

struct OpenerState {
  std::string data_path;  // DataPathBuffer: the path of the last open or built path
  std::uint16_t last_open_error = 0;  // LastOpenError
  bool open_created = false;  // OpenCreated
  int last_open_attempts = 0;  // attempts the last OPEN_DATA_FILE made
  std::string group_file_name = "\\FILENAME.EXT";  // current group file for code 6
  std::string index_group_file_name = "\\FILENAME.EXT";  // for codes 7 and 17
  bool keep_extension = false;  // the keep-extension mark, cleared by every BUILD_DATA_PATH
  bool use_sname_index = false;  // UseSNameIndex
  int selected_group = 0;  // SELECT_GROUP_NUMBER's choice for the name index, 0 = none
  std::string avail_file_name;  // AvailFileName, for codes 21 and 22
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
};

}  // namespace mrv
