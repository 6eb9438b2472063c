// The guest fixture with helpers for item messages: an item added to the
// owner's book, a message of it built by the writer, a file of bytes imported,
// and the remote-guest blocks of an item stored in its owner's heap.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "store/books/text_heap.h"
#include "store/directory/dir_edit.h"
#include "store/directory/group_files.h"
#include "store/exchange/import_incoming.h"
#include "store/exchange/remote_guest_index.h"
#include "store/items/save_item.h"
#include "tests/directory_support.h"
#include "store/exchange/message_writer.h"
#include "store/files/file_layer.h"
#include "store/items/add_item.h"
#include "tests/guest_fixture.h"

namespace mrv::testing {

class ExchangeFixture : public GuestFixture {
 public:
  ExchangeFixture() {
    session.client.current_user = kOwner;
    MAKE_DIRECTORY_PATH(inst.data + "\\T");
  }

  // An item of the owner in the book of the kind, with guests when given.
  ItemRecord add_item(const std::string &text, int kind = kAppointments, const UserSet *guests = nullptr,
                      std::uint16_t mark_kind = 0, const DosDate &last = kToday) {
    session.client.item_kind = kind;
    NewItem item;
    item.owner = kOwner;
    item.date = kToday;
    item.second_date = last;
    item.first_date = kToday;
    item.start_hour = kind == kAppointments ? 10 : 0;
    item.duration = kind == kAppointments ? 4 : 0;
    item.flags = guests ? kItemHasGuests : 0;
    if (mark_kind) item.flags |= kItemDayMark;
    item.guests = guests;
    const auto description = bytes_of(text);
    item.description = description;
    item.serial = NEXT_ITEM_SERIAL(session, kOwner);
    AddResult added = ADD_ITEM_TO_BOOK(session, item);
    EXPECT_EQ(added.status, AddStatus::kAdded);
    if (mark_kind) {
      added.record.mark_kind = mark_kind;
      REWRITE_ITEM_HEADER(session, kOwner, added.record);
    }
    return added.record;
  }

  // A directory entry of a person on another server.
  std::uint32_t remote(const std::string &name, std::uint16_t flags = kDirPeerUser, const std::string &at = "FAR") {
    DirEntry e = named_entry(name, flags, at);
    DirHeader header{};
    return ADD_DIR_ENTRY(session, 0, e, header);
  }

  // A new appointment of the owner, with Ann as his local guest, saved with these entries as remote guests; its
  // stored record.
  ItemRecord save_with(const std::vector<std::uint32_t> &ids, const std::string &text = "Review") {
    OPEN_GUEST_INDEX(session);
    for (std::uint32_t id : ids) ADD_DIR_GUEST_TO_INDEX(session, id);
    edit_new(set_of({kOwner, kAnn}), {}, text);
    std::memcpy(session.edit.item.record.layout_mark, "W1", 2);
    EXPECT_TRUE(SAVE_ITEM(session));
    DISCARD_GUEST_INDEX(session);
    return copy_of(kOwner);
  }

  // Remote guests "REMOTE n" stored as the item's list, 27 to a block.
  void add_remote_guests(ItemRecord &item, int count) {
    for (int first = 0; first < count; first += kGuestsPerBlock) {
      const int n = std::min(kGuestsPerBlock, count - first);
      std::vector<std::uint8_t> block(kGuestListHeadLength + n * kRemoteGuestLength);
      GuestListHead head{};
      head.length = kGuestListHeadLength;
      head.entry_size = kRemoteGuestLength;
      head.entries = static_cast<std::uint16_t>(n);
      head.people = static_cast<std::uint16_t>(n);
      std::memcpy(block.data(), &head, sizeof head);
      for (int i = 0; i < n; ++i) {
        RemoteGuest g{};
        const std::string name = "REMOTE " + std::to_string(first + i);
        std::memcpy(g.name, name.data(), name.size());
        g.length = kRemoteGuestLength;
        g.dir_id = 100 + first + i;
        g.state = kGuestSent | kGuestAnswerNotTaken;
        std::memcpy(g.address, "r@peer", 6);
        std::memcpy(block.data() + kGuestListHeadLength + i * kRemoteGuestLength, &g, sizeof g);
      }
      ASSERT_TRUE(ADD_REMOTE_GUEST_BLOCK(session, item, block));
    }
  }

  // A message of one item: header and body.
  std::vector<std::uint8_t> message_of(const ItemRecord &item, std::uint16_t kind, std::uint16_t notice,
                                       const std::string &to, BodyOptions options = {}) {
    options.notice_code = options.notice_code ? options.notice_code : notice;
    const TransferHeader h = BUILD_MESSAGE_HEADER(session, &item, kind, notice, to);
    std::vector<std::uint8_t> bytes(reinterpret_cast<const std::uint8_t *>(&h),
                                    reinterpret_cast<const std::uint8_t *>(&h) + sizeof h);
    const auto body = WRITE_ITEM_BODY(session, session.client.current_user, item, options);
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
  }

  std::string in_file(const std::string &name = "MSG.001") { return inst.data + "\\T\\" + name; }

  ImportOutcome import(int user, const std::vector<std::uint8_t> &bytes, const std::string &name = "MSG.001") {
    EXPECT_TRUE(dosfs::create_whole(in_file(name), bytes).ok());
    return import_message_file(session, user, in_file(name));
  }

  std::map<std::string, std::vector<std::uint8_t>> books() { return snapshot(inst.data); }
};

}  // namespace mrv::testing
