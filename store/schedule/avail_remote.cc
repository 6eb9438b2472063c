/*
 * Answers questions about people on other servers from the files those servers' data is kept in:
 * when they are busy, which items they have and how they replied. A directory entry number leads
 * through READ_DIR_GUEST to a name and server, the server selects a data file with its index, and
 * the name and date form the index key. Published times are in the publisher's zone, so they are
 * shifted on the way in, and shifted back where a local item is looked up. Items built here carry
 * the entry number and record position, by which READ_AVAIL_RECORD finds the source again.
 */
#include "store/schedule/avail_remote.h"

#include <algorithm>
#include <cstring>

#include "store/base/bitmap.h"
#include "store/dates/calendar.h"
#include "store/files/data_file_type.h"
#include "store/dates/dates.h"
#include "store/directory/dir_keys.h"
#include "store/directory/dirstr.h"
#include "store/books/item_lookup.h"
#include "store/files/opener.h"

namespace mrv {

namespace {

// The head of an entry holds what the availability readers look at: number, name, flags and gateway.
constexpr std::uint32_t kDirGuestLength = offsetof(DirEntry, chain_previous);

int local_zone(const Session& session) { return session.directory.settings.time_zone_hours; }

std::string trimmed(std::string_view text) {
  const auto end = text.find_last_not_of(' ');
  return std::string(end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1));
}

// Calls `visit` with each record whose key has exactly this text, in key order, until it returns false.
template <typename F>
void for_each_keyed(AvailFiles& files, const std::string& text, F&& visit) {
  IndexKey key{};
  key.set_text(text);
  // The search stops at the first key not below the text, so an equal text must be tested even for
  // the first hit. Several records may share a key and are visited in turn; one that cannot be
  // read is passed over.
  for (int r = FIND_KEY_AT_OR_AFTER(key, files.index()); r != -2 && key.key_text() == text;
       r = GET_NEXT_KEY(key, files.index())) {
    auto record = files.record(key.record);
    if (record && !visit(*record, key.record)) return;
  }
}

// The day's published busy map, moved into local time.
std::optional<SlotMap> published_map(Session& session, AvailFiles& files, const DosDate& date,
                                     const std::string& name) {
  std::optional<SlotMap> found;
  for_each_keyed(files, avail_key_text(date, name, kDayMapKey), [&](const AvailRecord& r, std::uint32_t) {
    // Returning true goes on to the next record with this key, so a withdrawn map does not hide a
    // valid one behind it.
    if (!(r.flags & kAvailMapPresent) || (r.flags & (kAvailDeclined | kAvailWithdrawn))) return true;
    // Four slots to the hour. With the publisher's zone at 2 and the local one at 1 the shift is
    // 4, and slot 40 (10:00) becomes 36 (9:00).
    const int shift = 4 * (r.zone_hours - local_zone(session));
    SlotMap local{};
    for (int slot = 0; slot < kSlotsPerDay; ++slot) {
      // Slots that the shift moves past either end of the day are dropped.
      const int to = slot - shift;
      if (TEST_BIT(r.busy.bits, slot) && to >= 0 && to < kSlotsPerDay) set_bit(local.bits, to);
    }
    found = local;
    return false;
  });
  return found;
}

DosDate weekly_pattern_date(const DosDate& date) {
  // A weekday number of 3 gives 4 January 2199, the date under which that day's pattern is filed.
  return DosDate{static_cast<std::uint8_t>(GET_WEEKDAY(date) + 1), 1, 2199};
}

}  // namespace

// Bytes 28 to 31 hold the directory entry only in items made by LOAD_REMOTE_ITEMS; callers test
// kItem2Published first.
std::uint32_t published_entry_id(const ItemRecord& item) {
  le32 id;
  std::memcpy(&id, record_bytes(item).data() + 28, sizeof id);
  return id;
}

std::optional<DirGuest> READ_DIR_GUEST(Session& session, std::uint32_t id) {
  // The product is taken in 64 bits, since a large number would wrap in 32 and pass the limit.
  if (id == 0 || std::uint64_t{id} * kDirEntrySize > kMaxFilePosition) return std::nullopt;
  DirEntry entry{};
  DirReadOptions head;
  // Only the head is read, so the fields from chain_previous on stay zero in entry.
  head.length = kDirGuestLength;
  if (READ_DIR_ENTRY(session, 0, id, entry, nullptr, head) == 0 || dir_name(entry).empty()) return std::nullopt;
  DirGuest guest;
  guest.user = entry.user;
  guest.name = std::string(dir_name(entry));
  guest.server = std::string(field_text(entry.gateway));
  guest.flags = entry.flags;
  return guest;
}

AvailFiles::AvailFiles(Session& session, const std::string& server) : session_(session) {
  if (server.empty()) return;
  // The server name reaches the opener through the session and not as an argument, so it is set
  // before each of the two uses.
  session.opener.avail_file_name = server;
  data_ = OPEN_DATA_FILE(session, kAvailRecords, 0, dosfs::kReadWrite | dosfs::kDenyNone,
                         OpenOptions{.may_be_missing = true});
  if (!data_) return;
  session.opener.avail_file_name = server;
  const std::string index_path = BUILD_DATA_PATH(session, kAvailIndex, 0);
  // Records are found through the index alone, so without it the data file is closed again.
  if (!dosfs::host_path(index_path).ok() || !OPEN_INDEX(session, index_path, index_, IndexKind::kAvailabilityIndex))
    data_.close();
}

std::optional<AvailRecord> AvailFiles::record(std::uint32_t number) const {
  AvailRecord r;
  // Record numbers count from 0: number 3 starts at byte 324.
  const std::uint64_t at = std::uint64_t{number} * kAvailRecordSize;
  if (at > kMaxFilePosition || !read_at(session_, data_.handle(), static_cast<std::uint32_t>(at), record_bytes(r)))
    return std::nullopt;
  return r;
}

// Gives one map for each day from first to last, at most 1024. If the person is unknown or the
// files do not open, the maps are still returned but empty, so an empty map can also mean that
// nothing is known.
std::vector<SlotMap> BUILD_REMOTE_BUSY_MAP(Session& session, std::uint32_t id, const DosDate& first,
                                           const DosDate& last, bool with_nonwork) {
  std::vector<SlotMap> maps;
  auto guest = READ_DIR_GUEST(session, id);
  std::optional<AvailFiles> files;
  if (guest) files.emplace(session, guest->server);
  const bool open = files && *files;
  for (DosDate day = first; COMPARE_DATES(day, CompareMode::kAtMost, last) && maps.size() < 1024; ADD_DAYS(day, 1)) {
    SlotMap map{};
    if (open) {
      if (auto busy = published_map(session, *files, day, guest->name)) map = *busy;
      if (with_nonwork)
        if (auto pattern = published_map(session, *files, weekly_pattern_date(day), guest->name))
          for (std::size_t i = 0; i < sizeof map.bits; ++i) map.bits[i] |= pattern->bits[i];
    }
    maps.push_back(map);
  }
  return maps;
}

int LOAD_REMOTE_ITEMS(Session& session, std::uint32_t id, const DosDate& date, HourMinute from, int maximum,
                      DayList& list) {
  list.reset();
  auto guest = READ_DIR_GUEST(session, id);
  if (!guest) return 0;
  AvailFiles files(session, guest->server);
  if (!files) return 0;
  const std::string prefix = avail_key_prefix(date, guest->name);
  IndexKey key{};
  // The prefix alone sorts before the longer keys that begin with it, so the search lands on the
  // person's first record of the day.
  key.set_text(prefix);
  for (int r = FIND_KEY_AT_OR_AFTER(key, files.index()); r != -2 && list.size() < maximum && !list.full();
       r = GET_NEXT_KEY(key, files.index())) {
    if (key.key_text().substr(0, prefix.size()) != prefix) break;
    auto record = files.record(key.record);
    // The key holds at most 16 characters of the name, so the record's own name and date are
    // compared as well; a mismatch ends the list.
    if (!record || !(record->date == date) || trimmed(field_text(record->name)) != guest->name) break;
    if (!record->is_live_item() || record->key == kDayMapKey) continue;
    const int shift = record->zone_hours - local_zone(session);
    // The key's high byte is the hour and its low byte the minute: 0x0A1E is 10:30, and with a
    // shift of 1 it becomes 9:30.
    int hour = (record->key >> 8) - shift;
    int minute = record->key & 0xFF;
    int duration = std::max<int>(1, record->duration);
    // An item moved out of the day stays in the list at its edge: at 0:00 with its duration, or at
    // 23:30 for one quarter hour.
    if (hour < 0) hour = minute = 0;
    if (hour > 23) {
      hour = 23;
      minute = 30;
      duration = 1;
    }
    const int start_slot = hour * 4 + minute / 15;
    // Keeps the end at or before the day's last slot. With 96 slots, a start at 92 and a duration
    // of 8 are cut to 95 - 92 = 3.
    if (start_slot + duration > kSlotsPerDay - 1) duration = std::max(1, kSlotsPerDay - 1 - start_slot);
    // Compared after the shift, because from is a local time.
    if (make_hour_minute(hour, minute) < from) continue;
    ItemRecord item{};
    NORMALIZE_ITEM_RECORD(item, kAppointments);
    item.owner = static_cast<std::uint16_t>(session.client.current_user);
    item.date = item.first_date = item.second_date = date;
    item.start_hour = static_cast<std::uint8_t>(hour);
    item.start_minute = static_cast<std::uint8_t>(minute);
    item.duration = static_cast<std::uint16_t>(duration);
    if (!(record->flags & kAvailNotAnswered)) item.flags |= kItemAccepted;
    item.description_length = static_cast<std::uint16_t>(kAvailDescriptionLength);
    // The record's byte position stands in for a text offset; READ_AVAIL_RECORD divides it by the
    // record size to get the number back.
    item.description_offset = key.record * kAvailRecordSize;
    item.flags2 |= kItem2Published;
    item.day_sequence = record->day_sequence;
    const le32 entry(id);
    std::memcpy(record_bytes(item).data() + 28, &entry, sizeof entry);
    list.append(item);
  }
  return list.size();
}

std::optional<AvailRecord> READ_AVAIL_RECORD(Session& session, const ItemRecord& item) {
  if (!(item.flags2 & kItem2Published)) return std::nullopt;
  auto guest = READ_DIR_GUEST(session, published_entry_id(item));
  if (!guest) return std::nullopt;
  AvailFiles files(session, guest->server);
  if (!files) return std::nullopt;
  return files.record(item.description_offset / kAvailRecordSize);
}

// Returns 4 for declined, 2 for accepted and 0 for no answer or nothing found. An entry with a
// user number is answered from that user's copy of the item, the others from the published files.
int GET_REMOTE_RSVP_STATUS(Session& session, std::uint32_t id, const ItemRecord& item, const std::string& name) {
  auto guest = READ_DIR_GUEST(session, id);
  if (!guest) return 0;
  if (guest->user != 0) {
    auto copy = FIND_REMOTE_ITEM_COPY(session, guest->user, item);
    if (!copy) return 0;
    if (copy->flags & kItemDeclined) return 4;
    return (copy->flags & kItemAccepted) ? 2 : 0;
  }
  AvailFiles files(session, guest->server);
  if (!files) return 0;
  // The publisher's zone is taken from the day's busy-map record. Without one the start cannot be
  // converted and the answer is 0.
  std::optional<int> shift;
  for_each_keyed(files, avail_key_text(item.date, guest->name, kDayMapKey), [&](const AvailRecord& r, std::uint32_t) {
    shift = r.zone_hours - local_zone(session);
    return false;
  });
  if (!shift || *shift < -24 || *shift > 24) return 0;
  // Added here, where reading subtracts it, because a local start is turned into the publisher's
  // time. A start that leaves the day is given up, as the key is built with the item's own date.
  const int hour = item.start_hour + *shift;
  if (hour < 0 || hour > 23) return 0;
  const HourMinute start = make_hour_minute(hour, item.start_minute);
  int status = 0;
  for_each_keyed(files, avail_key_text(item.date, guest->name, start), [&](const AvailRecord& r, std::uint32_t) {
    // Several items can start at the same time, so records of another originator are passed over,
    // as are withdrawn ones.
    if (!(r.date == item.date) || trimmed(field_text(r.originator)) != name) return true;
    if (r.flags & kAvailWithdrawn) return true;
    status = (r.flags & kAvailDeclined) ? 4 : (r.flags & kAvailNotAnswered) ? 0 : 2;
    return false;
  });
  return status;
}

}  // namespace mrv
