/*
 * Packs and unpacks the 12 key-field bytes of an index key. The setters and getters share one set
 * of offsets and go through put16 and get16, so both directions agree on the layout. make_dir_key
 * starts from a zeroed key; entry_key derives the flags and owner from an entry and the current
 * user, and key_visible later judges a key by that stored owner.
 */
#include "store/directory/dir_keys.h"

#include "store/base/session.h"

namespace mrv {

namespace {

// Key-field places (the entry's offsets 8 to 19, counted from the key fields' start).
constexpr std::size_t kAnswerOffsetField = 0;
constexpr std::size_t kAnswerLengthField = 4;
constexpr std::size_t kFlagsField = 6;
constexpr std::size_t kOwnerField = 8;
constexpr std::size_t kUserNumberField = 10;

// Low byte first: bytes 0x34 and 0x12 give 0x1234.
std::uint16_t get16(const IndexKey& key, std::size_t at) {
  return static_cast<std::uint16_t>(key.key_fields[at] | key.key_fields[at + 1] << 8);
}
void put16(IndexKey& key, std::size_t at, std::uint16_t v) {
  key.key_fields[at] = static_cast<std::uint8_t>(v);
  key.key_fields[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

}  // namespace

void CLEAR_KEY(IndexKey& key) { key = IndexKey{}; }

IndexKey make_dir_key(std::string_view name, std::uint32_t id, std::uint16_t flags, std::uint16_t owner) {
  IndexKey key{};
  CLEAR_KEY(key);
  key.set_text(name);
  key.record = id;
  set_key_flags(key, flags);
  set_key_owner(key, owner);
  return key;
}

std::string_view dir_name(const DirEntry& entry) { return field_text(entry.name); }

std::uint32_t key_answer_offset(const IndexKey& key) {
  // The halves are widened to unsigned 32 bits before the shift, since an upper half of 0x8000 or
  // more would not fit a signed int.
  return static_cast<std::uint32_t>(get16(key, kAnswerOffsetField)) |
         static_cast<std::uint32_t>(get16(key, kAnswerOffsetField + 2)) << 16;
}
std::uint16_t key_answer_length(const IndexKey& key) { return get16(key, kAnswerLengthField); }
std::uint16_t key_flags(const IndexKey& key) { return get16(key, kFlagsField); }
std::uint16_t key_owner(const IndexKey& key) { return get16(key, kOwnerField); }
std::uint16_t key_user_number(const IndexKey& key) { return get16(key, kUserNumberField); }

void set_key_answer(IndexKey& key, std::uint32_t offset, std::uint16_t length) {
  put16(key, kAnswerOffsetField, static_cast<std::uint16_t>(offset));
  put16(key, kAnswerOffsetField + 2, static_cast<std::uint16_t>(offset >> 16));
  put16(key, kAnswerLengthField, length);
}
void set_key_flags(IndexKey& key, std::uint16_t flags) { put16(key, kFlagsField, flags); }
void set_key_owner(IndexKey& key, std::uint16_t owner) { put16(key, kOwnerField, owner); }
void set_key_user_number(IndexKey& key, std::uint16_t user) { put16(key, kUserNumberField, user); }

IndexKey entry_key(const Session& session, const DirEntry& entry, std::uint32_t id) {
  // No other entry flag is carried over, so a resource that is not a local user is keyed with
  // flags 0.
  const std::uint16_t flags = (entry.flags & kDirLocalUser) ? kKeyLocalUser : 0;
  const int user = session.client.current_user;
  // Owner 0 marks a key that key_visible shows to everyone, which is also what a private card gets
  // without a current user.
  const std::uint16_t owner =
      card_kind(entry) == kPrivateCard && user > 0 ? static_cast<std::uint16_t>(user) : std::uint16_t{0};
  return make_dir_key(dir_name(entry), id, flags, owner);
}

bool key_visible(const Session& session, const IndexKey& key) {
  const std::uint16_t owner = key_owner(key);
  return owner == 0 || owner == session.client.current_user || session.client.holiday_mode;
}

}  // namespace mrv
