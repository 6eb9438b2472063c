// Writing item bodies: the record (its flags set for the journey), the originator block, the text and the
// guest list (the owner, the local people and resources with their answers, then the remote guests of the
// stored list with the answers they published). The message header, the transfer file and the re-filing write
// through these; one body is written at the file's position.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/dos/dosfs.h"
#include "store/books/book_format.h"
#include "store/base/session.h"
#include "store/base/user_set.h"
#include "store/exchange/message_format.h"
#include "store/users/namestr_file.h"

namespace mrv {

// BUILD_MESSAGE_HEADER: the header for the item (its date and class) or for none, of the kind and notice code,
// for the user name given (18 bytes as stored).
MessageHeader BUILD_MESSAGE_HEADER(Session& session, const ItemRecord* item, std::uint16_t kind,
                                   std::uint16_t notice_code, const std::uint8_t (*user_name)[18]);

// WRITE_LOCAL_GUEST_ENTRY: one 80-byte entry for a local user (his record's name, his directory entry's id and
// address) or, without a record, for the directory entry `dir_id`. False when the write failed.
bool WRITE_LOCAL_GUEST_ENTRY(Session& session, dosfs::Handle file, const UserRecord* user, std::uint32_t dir_id,
                             std::uint16_t state);

struct BodyOptions {
  std::uint16_t notice_code = 0;
  std::uint32_t addressee_dir_id = 0;  // originator block offset 80
};

// WRITE_ITEM_BODY: the item with the guest set (the owner alone without one). False when a write failed.
bool WRITE_ITEM_BODY(Session& session, dosfs::Handle file, const ItemRecord& item, const UserSet* guests,
                     const BodyOptions& options = {});

}  // namespace mrv
