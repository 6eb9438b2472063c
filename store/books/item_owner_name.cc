/*
 * Picks the owner's name from the first source that applies: the fixed system text, the originator
 * block in the owner's text heap, then the user record in namestr.dat. A block that is too short
 * or cannot be read falls through to the user record.
 */
#include "store/books/item_owner_name.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "store/base/texts.h"
#include "store/books/originator_block.h"
#include "store/books/text_heap.h"
#include "store/files/data_file_type.h"
#include "store/files/file_layer.h"
#include "store/files/opener.h"
#include "store/users/namestr_file.h"
#include "store/users/user_records.h"

namespace mrv {

namespace {

constexpr int kSystemText = 399;

// A name that fills its field has no terminating zero, so the length is bounded by the field size.
std::string name_of(const std::uint8_t* field, std::size_t size) {
  const char* text = reinterpret_cast<const char*>(field);
  return std::string(text, strnlen(text, size));
}

}  // namespace

std::string GET_ITEM_OWNER_NAME(Session& session, const ItemRecord& item, dosfs::Handle namestr) {
  if (item.flags & kItemSystemWide) return std::string(text_by_number(kSystemText));
  if (item.originator_offset != 0 && item.originator_length != 0) {
    std::vector<std::uint8_t> block(std::min<std::size_t>(item.originator_length, sizeof(OriginatorBlock)));
    constexpr std::size_t at = offsetof(OriginatorBlock, owner_name);
    constexpr std::size_t size = sizeof(OriginatorBlock::owner_name);
    // The name occupies bytes 12 to 29, so a stored block under 30 bytes cannot supply it.
    if (block.size() >= at + size && READ_ITEM_TEXT_SCRAMBLED(session, item.owner, item.originator_offset, block))
      return name_of(block.data() + at, size);
  }
  const int whose = (item.flags & kItemNotice) ? item.former_owner.get() : item.owner.get();
  if (whose < 1 || whose > kLastUserNumber) return {};
  // Declared outside the branch so that a file opened here stays open until the record is read; a
  // handle passed in is never owned by it.
  SharedFile own;
  if (namestr <= 0) {
    own = OPEN_DATA_FILE(session, kNameFile, 0, dosfs::kRead | dosfs::kDenyNone);
    namestr = own.handle();
  }
  UserRecord record{};
  READ_USER_RECORD(session, whose, record, namestr);
  return name_of(record.name, sizeof record.name);
}

}  // namespace mrv
