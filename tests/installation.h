// A fresh installation for one test: the data directory MRVDAT inside a temporary directory (where the second
// and third data trees MRVDA1 and MRVDA2 go too), its namestr.dat as the installer makes it, and clients on it
// whose header is loaded (which makes the directory store). Retries do not pause, and the clock stands at a
// fixed time.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/dosfs/dosfs.h"
#include "store/users/add_user.h"
#include "store/files/file_check.h"
#include "store/users/new_installation.h"
#include "store/files/opener.h"
#include "store/base/session.h"
#include "store/users/system_header.h"
#include "tests/temp_dir.h"

namespace mrv::testing {

inline constexpr DosDateTime kTestNow{{0, 0, 0, 10}, {10, 3, 2025}};  // 10 March 2025, 10:00

struct Client {
  explicit Client(const std::string& data) : session(make_session({data, ui, clock})) {
    session.retry.pause = {};
  }
  ScriptedUi ui;
  FixedClock clock{kTestNow};
  Session session;
};

class Installation {
 public:
  Installation() {
    if (!dosfs::make_directory(data).ok() || create_name_file(session, {1, 1, 2025}, false) != 0) std::abort();
    LOAD_SYSTEM_HEADER(session);
  }

  // Another client on the same data directory, its header loaded.
  std::unique_ptr<Client> another_client() const {
    auto client = std::make_unique<Client>(data);
    LOAD_SYSTEM_HEADER(client->session);
    return client;
  }

  // Adds a person (or resource) as the manager does, without questions; the new number.
  int add(const std::string& name, int number = 0, bool resource = false) {
    AddUserOptions options;
    options.name = name;
    options.quiet = true;
    options.number = number;
    options.resource = resource;
    return ADD_USER(session, options);
  }

  std::string path(int type, int user) { return BUILD_DATA_PATH(session, type, user); }

  TempDir temp;
  std::string data = temp.path() + "/MRVDAT";
  Client main{data};
  Session& session = main.session;
  ScriptedUi& ui = main.ui;
};

// The bytes of a file, empty when it is missing.
inline std::vector<std::uint8_t> file_bytes(const std::string& path) {
  return read_whole_file(path).value_or(std::vector<std::uint8_t>{});
}

// Writes bytes into a file at an offset, as damage or another program would.
inline void patch_file(const std::string& path, std::uint32_t offset, std::span<const std::uint8_t> bytes) {
  auto h = dosfs::open(path, 0x42);
  if (!h.ok() || !dosfs::seek(h.value, static_cast<std::int32_t>(offset), dosfs::kFromStart).ok() ||
      !dosfs::write(h.value, bytes).ok())
    std::abort();
  dosfs::close(h.value);
}

// A record of a file, read at its offset.
template <typename Record>
Record record_at(const std::string& path, std::uint32_t offset) {
  Record r{};
  const auto bytes = file_bytes(path);
  if (bytes.size() >= offset + sizeof r) std::memcpy(&r, bytes.data() + offset, sizeof r);
  return r;
}

template <typename Record>
void put_record(const std::string& path, std::uint32_t offset, const Record& r) {
  patch_file(path, offset, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(&r), sizeof r));
}

}  // namespace mrv::testing
