// Importing item messages for one user (the in-tray, a gateway file, a laptop
// synchronisation record). The whole file is read and checked first
// (message_reader.h); a file refused by the check, or one that cannot be
// applied, goes into the "BAD" directory beside it with a line in that
// directory's BAD.LOG, and leaves every book as it was. A checked message is
// applied body by body: new items are added (a resource answers at once), a
// cancellation leaves a notice and removes the copy, a change replaces it, an
// answer is recorded in the originator's counters and the guest's copy, an
// answer-state update rewrites the copy.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "store/base/session.h"
#include "store/exchange/message_reader.h"

namespace mrv {

// What an import met that the DOS client enters in its log.
enum class ImportEvent { kShortHeader, kAvailabilityTooLong, kAvailabilityCopyError, kGuestListTruncated };

struct ImportOutcome {
  int result = 1;                    // IMPORT_INCOMING's: 0 when the message could not be applied
  std::optional<std::string> fault;  // why the file was refused or not applied
  int added = 0;                     // copies added to books
  int removed = 0;                   // copies removed
  bool not_found = false;            // the in-tray does not exist (text 327 shown)
  std::vector<ImportEvent> events;
};

struct ImportOptions {
  int mode = 0;  // StartCommand: 8 laptop synchronisation, 6 the organiser's
                 // import, else an ordinary import
};

// IMPORT_INCOMING on a file (empty path: the user's in-tray). A missing file
// shows text 327 and gives 1; a file that exists but cannot be opened gives 0
// and is kept. The file itself is left where it is unless refused. An
// availability file (told by its header alone, whatever its size) is renamed
// into D\avail\in under its own name, else copied there; one of more than
// kLargestAvailability bytes keeps only its first kAvailabilityBadPart bytes,
// in D\T\AVAILIN.BAD.
inline constexpr std::uint32_t kLargestAvailability = 16000000, kAvailabilityBadPart = 10240;
ImportOutcome IMPORT_INCOMING(Session &session, int user, const std::string &path = {},
                              const ImportOptions &options = {});

// The import of a message already read and checked; no file is touched.
ImportOutcome apply_item_message(Session &session, int user, const ItemMessage &message,
                                 const ImportOptions &options = {});

// IMPORT_INCOMING for a file given by a caller that owns it: deleted when
// imported, moved to BAD when refused or not applied, kept when it could not be
// opened.
ImportOutcome import_message_file(Session &session, int user, const std::string &path);

// MOVE_TO_BAD_DIR: the file into the "BAD" sub-directory of its own directory
// (a unique name when one of its name is there), and a line "date time name:
// reason" in BAD.LOG there. False when it could not be moved.
bool MOVE_TO_BAD_DIR(Session &session, const std::string &path, const std::string &reason);
// Bytes kept as a file of the BAD directory of `directory`, with the log line.
void keep_in_bad_dir(Session &session, const std::string &directory, const std::string &name,
                     std::span<const std::uint8_t> bytes, const std::string &reason);

// What the receiving end is for the reader: the installed range and this
// server's time zone.
ReceivingEnd receiving_end(const Session &session);

// FIND_MATCHING_ITEM: the user's record on the record's date with the same
// times (appointments) whose description begins like the text (its first 20
// characters at most).
std::optional<ItemRecord> FIND_MATCHING_ITEM(Session &session, const ItemRecord &record,
                                             std::span<const std::uint8_t> text, int user);

// IS_PRIMARY_USER: this installation is the laptop's single-user copy (one
// person in use).
bool IS_PRIMARY_USER(Session &session);

// ADD_CHANGE_NOTICE: the "CANCELLED: ", "CHANGED: " or "COMPLETED: " notice of
// the copy in the current user's book.
void ADD_CHANGE_NOTICE(Session &session, const ItemRecord &copy, const OriginatorBlock &block,
                       const TransferHeader &header);

}  // namespace mrv
