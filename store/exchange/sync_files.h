// Laptop synchronisation: with the option on (options word A bit 0x0200), every
// change that reaches a user's book is appended to his outgoing file as a
// header and one body; at start the records the other side left in his incoming
// file are imported, one body per header, in the laptop mode of the import. A
// record the import refuses is kept in the BAD directory beside the file, with
// a log line, before the file is emptied.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "store/base/session.h"
#include "store/base/user_set.h"
#include "store/users/namestr_file.h"

namespace mrv {

// Activity codes of the records.
enum SyncActivity : std::uint16_t {
  kSyncActivityNew = 0x4400,
  kSyncActivityChanged = 0x4800,
  kSyncActivityCancelled = 0x5000,
  kSyncActivityAccepted = 0x4100,
  kSyncActivityDeclined = 0x4200,
};

// WRITE_SYNC_RECORD: one record of the item into user a's outgoing file.
void WRITE_SYNC_RECORD(Session &session, int user, const ItemRecord &record,
                       std::optional<std::span<const std::uint8_t>> text, std::uint16_t activity,
                       const UserSet *guests = nullptr);

// QUEUE_SYNC_ITEM: the record for a change of user a's copy of the item (his
// own copy looked up when he is not its owner).
void QUEUE_SYNC_ITEM(Session &session, int user, const ItemRecord &record,
                     std::optional<std::span<const std::uint8_t>> text = std::nullopt, const UserSet *guests = nullptr);

struct SyncImport {
  int imported = 0;  // records applied
  int kept = 0;      // records kept in the BAD directory
};

// IMPORT_SYNC_FILE: the current user's incoming file, imported and emptied.
SyncImport IMPORT_SYNC_FILE(Session &session);

}  // namespace mrv
