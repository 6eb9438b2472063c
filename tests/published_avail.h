// Another server's published availability as the exchange leaves it here: the remote guests' entries in
// dirstr.dat and the server's \avail record file with its index over the records.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/dosfs/dosfs.h"
#include "store/directory/dir_format.h"
#include "store/files/data_file_type.h"
#include "store/files/file_layer.h"
#include "store/files/opener.h"
#include "store/index/btree.h"
#include "store/schedule/avail_format.h"
#include "tests/installation.h"

namespace mrv::testing {

// A directory entry of a person or resource on another server.
inline void put_remote_entry(Session& session, std::uint32_t id, const char* name, const char* server,
                             std::uint16_t flags) {
  DirEntry e{};
  put_field_text(e.name, name);
  put_field_text(e.gateway, server);
  e.flags = flags;
  put_record(BUILD_DATA_PATH(session, kDirectoryFile, 0), GET_DIR_ENTRY_OFFSET(id), e);
}

// A day's published busy map, in the publisher's time zone.
inline AvailRecord published_day_map(const DosDate& date, const char* name, const SlotMap& busy, int zone) {
  AvailRecord r{};
  r.date = date;
  put_field_text(r.name, name);
  r.key = kDayMapKey;
  r.busy = busy;
  r.flags = kAvailMapPresent;
  r.zone_hours = static_cast<std::int16_t>(zone);
  return r;
}

// Writes the server's record file and builds its index over the records.
inline void publish_avail(Session& session, const char* server, const std::vector<AvailRecord>& records) {
  session.opener.avail_file_name = server;
  const std::string data = BUILD_DATA_PATH(session, kAvailRecords, 0);
  MAKE_DIRECTORY_PATH(data.substr(0, data.rfind('\\')));
  std::vector<std::uint8_t> bytes(records.size() * sizeof(AvailRecord));
  if (!bytes.empty()) std::memcpy(bytes.data(), records.data(), bytes.size());
  auto h = dosfs::create(data);
  ASSERT_TRUE(h.ok());
  dosfs::write(h.value, bytes);
  dosfs::close(h.value);
  session.opener.avail_file_name = server;
  BTreeIndex index;
  ASSERT_EQ(CREATE_INDEX(session, BUILD_DATA_PATH(session, kAvailIndex, 0), index, IndexKind::kAvailabilityIndex), 1);
  for (std::uint32_t n = 0; n < records.size(); ++n) {
    IndexKey key{};
    key.record = n;
    key.set_text(avail_key_text(records[n].date, field_text(records[n].name), records[n].key));
    ASSERT_EQ(INSERT_KEY(key, index), 1);
  }
  CLOSE_INDEX(index);
}

}  // namespace mrv::testing
