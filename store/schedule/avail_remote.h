// Reading what other servers published: a remote guest's busy maps, his published items of a day, one
// published record behind a listed item, and whether he has answered an invitation. A remote guest is a
// directory entry; his records lie in the \avail files of his server. Missing files make him free and without
// items.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/dosfs/dosfs.h"
#include "store/schedule/avail_format.h"
#include "store/index/btree.h"
#include "store/books/day_list.h"
#include "store/files/file_layer.h"
#include "store/base/session.h"

namespace mrv {

// What the availability readers take from a directory entry.
struct DirGuest {
  int user = 0;            // the local user or resource whose entry it is, 0 for a remote person
  std::string name;        // the name his records are published under
  std::string server;      // his server's gateway name: the name of its \avail files
  std::uint16_t flags = 0;  // the entry's flags (0x0020 a resource)
};

// READ_DIR_GUEST: the entry's user number, name, server and flags from dirstr.dat (READ_DIR_ENTRY, whose
// open has the opener's bounded retries); nothing for id 0 or an entry without a name.
std::optional<DirGuest> READ_DIR_GUEST(Session& session, std::uint32_t id);

// OPEN_AVAIL_FILES and CLOSE_AVAIL_FILES: a server's record file and its index, open while this lives.
class AvailFiles {
 public:
  // Nothing is shown when the files are missing: the result is simply not open.
  AvailFiles(Session& session, const std::string& server);
  explicit operator bool() const { return data_ && index_.is_open(); }
  std::optional<AvailRecord> record(std::uint32_t number) const;
  BTreeIndex& index() { return index_; }

 private:
  Session& session_;
  SharedFile data_;
  BTreeIndex index_;
};

// BUILD_REMOTE_BUSY_MAP: one map per day from first to last, each slot moved by the difference between the
// publisher's time-zone hours and this server's (four slots an hour, slots that leave the day dropped); with
// the non-work mode the weekday's published pattern is added.
std::vector<SlotMap> BUILD_REMOTE_BUSY_MAP(Session& session, std::uint32_t id, const DosDate& first,
                                           const DosDate& last, bool with_nonwork = false);

// LOAD_REMOTE_ITEMS: the guest's live published items of the date from the time on, in key order, as item
// records of the current user (start in local time, second flag 0x0400, description offset = the record's
// place in the file, the entry id at offset 28). The list is reset first.
int LOAD_REMOTE_ITEMS(Session& session, std::uint32_t id, const DosDate& date, HourMinute from, int maximum,
                      DayList& list);

// READ_AVAIL_RECORD: the published record behind an item that LOAD_REMOTE_ITEMS listed.
std::optional<AvailRecord> READ_AVAIL_RECORD(Session& session, const ItemRecord& item);

// GET_REMOTE_RSVP_STATUS: 0 no answer, 2 accepted, 4 declined. A guest on another server answers through his
// published record of the item's start and originator name; a local user's entry through his own copy.
int GET_REMOTE_RSVP_STATUS(Session& session, std::uint32_t id, const ItemRecord& item, const std::string& name);

// Where the entry id of a published remote item (second flag kItem2Published) is kept in the record.
std::uint32_t published_entry_id(const ItemRecord& item);

}  // namespace mrv
