/*
 * Changes directory entries together with the index keys that point at them. A save takes the old
 * keys out, renames if needed, puts the new keys in and writes the entry last; an add writes the
 * entry first, because its keys need the new id; a delete takes the keys out before the entry.
 * When a directory write fails after keys were touched, the earlier steps are undone. The search
 * is moved to a card only after the change is complete.
 */
#include "store/cards/card_edit.h"

#include <cstdio>
#include <cstring>

#include "store/base/kept_value.h"
#include "store/cards/card_fields.h"
#include "store/cards/card_index.h"
#include "store/directory/dir_edit.h"
#include "store/directory/dir_keys.h"
#include "store/directory/dir_lock.h"
#include "store/directory/dirstr.h"
#include "store/files/data_file_type.h"
#include "store/files/file_layer.h"
#include "store/files/opener.h"
#include "store/index/btree.h"
#include "store/users/user_records.h"

namespace mrv {
namespace {

// The entry of another id keyed under that text in the directory's name index (any owner's), 0 when none.
std::uint32_t name_holder(Session& session, std::string_view text, std::uint32_t except) {
  const std::string path = card_index_path(session, kCardSystemIndexNumber);
  if (!FILE_EXISTS(path)) return 0;
  BTreeIndex tree;
  if (OPEN_INDEX(session, path, tree, IndexKind::kNameIndex) != 1) return 0;
  IndexKey key{};
  key.set_text(text);
  std::uint32_t holder = 0;
  // Several entries can share one key text, so the walk passes over the excepted entry and goes on
  // while the text stays equal. Ids start at 1, so an except of 0 leaves nobody out.
  for (int got = FIND_KEY(key, tree); got == 1 && key.key_text() == text; got = GET_NEXT_KEY(key, tree))
    if (key.record.get() != except) {
      holder = key.record.get();
      break;
    }
  CLOSE_INDEX(tree);
  return holder;
}

// The text numbered on until no entry holds it.
std::string numbered_free_name(Session& session, std::string base) {
  if (base.empty() || name_holder(session, base, 0) == 0) return base;
  // Padding to 16 first puts the number in the last columns: "VOSS" becomes "VOSS", ten blanks and
  // "01". From 100 on the number takes one more column from the text.
  base.resize(16, ' ');
  for (int n = 1; n < 10000; ++n) {
    const int digits = n < 100 ? 2 : n < 1000 ? 3 : 4;
    char number[8];
    std::snprintf(number, sizeof number, "%0*d", digits, n);
    const std::string candidate = base.substr(0, 16 - digits) + number;
    if (name_holder(session, candidate, 0) == 0) return candidate;
  }
  // Reached when the numbers up to 9999 are all taken.
  return {};
}

// An empty path means no department key: the option is off, the card is personal, or its category
// gives no file name. add_keys and remove_keys both test for that.
std::string department_path(Session& session, const DirEntry& card) {
  if (!(session.directory.header.options_a.get() & kOptionDepartments) || card_kind(card) == kPersonalCard) return {};
  const std::string file = department_file_name(card_text(card, kCardCategory));
  return file.empty() ? std::string() : BUILD_DATA_PATH(session, kGroupDirectory, 0) + file;
}

// The card's own keys: index 1, index 2 and its department's.
struct CardKeys {
  std::string name, company, department_path, system;
};
// The keys are worked out from the card's fields, so the keys to remove must come from the card as
// it was stored, not as edited.
CardKeys keys_of(Session& session, const DirEntry& card) {
  return {card_name_key(card), card_company_key(card), department_path(session, card), std::string(dir_name(card))};
}

void add_keys(Session& session, const CardKeys& k, std::uint32_t id) {
  ADD_CARD_KEY(session, card_index_path(session, kCardNameIndexNumber), k.name, id);
  ADD_CARD_KEY(session, card_index_path(session, kCardCompanyIndexNumber), k.company, id);
  if (!k.department_path.empty()) {
    // The folder has to exist before a list can be created in it.
    MAKE_DIRECTORY_PATH(BUILD_DATA_PATH(session, kGroupDirectory, 0));
    ADD_CARD_KEY(session, k.department_path, k.system, id);
  }
}

void remove_keys(Session& session, const CardKeys& k, std::uint32_t id) {
  REMOVE_CARD_KEY(session, card_index_path(session, kCardNameIndexNumber), k.name, id);
  REMOVE_CARD_KEY(session, card_index_path(session, kCardCompanyIndexNumber), k.company, id);
  if (!k.department_path.empty()) REMOVE_CARD_KEY(session, k.department_path, k.system, id);
}

std::string current_user_name(Session& session) {
  UserRecord r{};
  READ_USER_NAME(session, session.client.current_user, &r, false);
  return std::string(field_text(r.name));
}

// The entry chain takes corporate cards only; the adder keys no card index of its own.
struct CardFileSwitches {
  CardFileSwitches(Session& session, const DirEntry& card)
      : on_add(session.dirstore.chain_on_add, card_kind(card) == kCorporateCard),
        on_update(session.dirstore.chain_on_update, card_kind(card) == kCorporateCard),
        card_index(session.dirstore.card_index_on_add, false) {}
  KeptValue<bool> on_add, on_update, card_index;
};

}  // namespace

bool is_user_entry(const DirEntry& card) {
  return (card.flags.get() & kCardNotDeletable) || card.user.get() != 0;
}

std::string card_key_in_index(const DirEntry& card, int index) {
  switch (index) {
    case kCardNameIndexNumber: return card_name_key(card);
    case kCardCompanyIndexNumber: return card_company_key(card);
    default: return card_upper(std::string(dir_name(card)));
  }
}

std::string MAKE_SYSTEM_NAME(Session& session, std::string_view typed, std::string_view name,
                             std::string_view company) {
  const std::string own = card_trimmed(typed);
  // A typed name is returned without looking whether it is taken; only a name made from the card
  // or its company is numbered on.
  if (!own.empty()) return card_upper(own).substr(0, 16);
  std::string base = card_trimmed(name);
  if (base.empty()) base = card_trimmed(company);
  return numbered_free_name(session, card_upper(base).substr(0, 16));
}

void apply_card_rules(Session& session, DirEntry& card) {
  // The kind is settled here because the department path, the chain switches and the key owner all
  // follow from it.
  if ((card.flags.get() & kCardOwnEntry) || card.user.get() != 0) card.kind = kCorporateCard;
  const std::string creator = card_text(card, kCardCreator);
  // Two fixed names and a leading blank count as unset too.
  if (creator.empty() || creator == "NAMBOX" || creator == "MRVMGR" || creator[0] == ' ')
    set_card_text(card, kCardCreator, current_user_name(session));
  if (card.address[0] == 0) put_field_text(card.address, card_text(card, kCardEmail).c_str());
}

CardChange SAVE_CARD(Session& session, CardSearch& search, DirEntry edited) {
  const std::uint32_t id = search.card_id;
  const DirEntry old = search.card;
  if (id == 0 || !CAN_EDIT_CARD(session, search, old)) return CardChange::kRefused;
  // Taken before anything changes, so that the search goes back to the place the card had in the
  // index.
  const std::string old_key = card_key_in_index(old, search.index);
  // A user's entry keeps the name the system knows him by.
  if (old.user.get() != 0) std::memcpy(edited.name, old.name, sizeof edited.name);
  std::string new_name = card_upper(card_trimmed(std::string(dir_name(edited))));
  put_field_text(edited.name, new_name.c_str());
  // Both sides are compared after trimming and capitals, so typing "voss" for "VOSS" is no rename.
  // A stored name with small letters does become one.
  const bool renaming = new_name != dir_name(old);
  if (renaming && !VALID_DIR_NAME(edited.name)) return CardChange::kNameInvalid;
  apply_card_rules(session, edited);

  DirFile file(session, 0);
  // The lock comes before the look at the name, or another client could take the name between the
  // look and the rename.
  DirLock lock(session, file.handle());
  if (renaming && name_holder(session, new_name, id) != 0) return CardChange::kNameTaken;
  CardFileSwitches switches(session, edited);
  // Both sets are made before any index changes, so a failure further down can restore the old
  // keys exactly.
  const CardKeys old_keys = keys_of(session, old), new_keys = keys_of(session, edited);
  remove_keys(session, old_keys, id);
  DirEntry stored = old;
  if (renaming) {
    if (RENAME_DIR_ENTRY(session, file.handle(), id, new_name, stored) != 1) {
      add_keys(session, old_keys, id);
      return CardChange::kFailed;
    }
    REKEY_GROUP_INDEXES(session, dir_name(old), id, new_name);
    // The update below writes the whole entry. Without this copy it would put back the former name
    // from before the rename.
    std::memcpy(edited.former_name, stored.former_name, sizeof edited.former_name);
  }
  add_keys(session, new_keys, id);
  if (!UPDATE_DIR_ENTRY(session, file.handle(), id, edited)) {
    // Undoes the steps in turn: new keys out, the old name back, then the old keys in. The group
    // indexes are keyed back only if the entry really got its old name again.
    remove_keys(session, new_keys, id);
    if (renaming && RENAME_DIR_ENTRY(session, file.handle(), id, dir_name(old), stored) == 1)
      REKEY_GROUP_INDEXES(session, new_name, id, dir_name(old));
    add_keys(session, old_keys, id);
    return CardChange::kFailed;
  }
  // A personal card's key belongs to the current user; a corporate card's has owner 0.
  const std::uint16_t owner =
      card_kind(edited) == kPersonalCard ? static_cast<std::uint16_t>(session.client.current_user) : 0;
  SET_KEY_OWNER(session, file.handle(), nullptr, id, dir_name(edited), owner);
  lock.release();
  search.card = edited;
  // If no card can be shown from the old place on, the saved card itself stays current.
  if (!show_card_at(session, search, old_key)) {
    search.card = edited;
    search.card_id = id;
  }
  return CardChange::kDone;
}

CardChange ADD_CARD(Session& session, CardSearch& search, DirEntry card, std::uint32_t* added) {
  apply_card_rules(session, card);
  DirFile file(session, 0);
  DirLock lock(session, file.handle());
  // The name is made again under the lock: another client may have added the same one since it was shown.
  std::string base(dir_name(card));
  if (card_trimmed(base).empty()) base = card_text(card, kCardName);
  // The wanted name goes in as the card's name, not as a typed one, so that it is numbered when
  // taken: "USER 4" in use gives "USER 4", eight blanks and "01".
  const std::string name = MAKE_SYSTEM_NAME(session, "", base, card_text(card, kCardCompany));
  put_field_text(card.name, name.c_str());
  if (!VALID_DIR_NAME(card.name)) return CardChange::kNameInvalid;
  // The card may be a copy of an entry read earlier, flags included; it must not arrive marked as
  // free.
  card.flags = static_cast<std::uint16_t>(card.flags.get() & ~kDirFree);
  CardFileSwitches switches(session, card);
  DirHeader header{};
  DirAddOptions options;
  options.always_new = true;
  const std::uint32_t id = ADD_DIR_ENTRY(session, file.handle(), card, header, options);
  if (id == 0) return CardChange::kFailed;
  add_keys(session, keys_of(session, card), id);
  lock.release();
  if (added) *added = id;
  search.card = card;
  search.card_id = id;
  return CardChange::kDone;
}

CardChange DELETE_CARD(Session& session, CardSearch& search) {
  const std::uint32_t id = search.card_id;
  const DirEntry card = search.card;
  if (id == 0 || is_user_entry(card) || !CAN_EDIT_CARD(session, search, card)) return CardChange::kRefused;
  const std::string at = card_key_in_index(card, search.index);
  {
    DirFile file(session, 0);
    DirLock lock(session, file.handle());
    DirEntry stored{};
    // The card in the search may be out of date. The entry is read again under the lock, tested
    // again, and its keys are taken from what is stored now.
    READ_DIR_ENTRY(session, file.handle(), id, stored);
    if ((stored.flags.get() & kDirFree) || is_user_entry(stored)) return CardChange::kRefused;
    const CardKeys keys = keys_of(session, stored);
    remove_keys(session, keys, id);
    DirHeader header{};
    if (!DELETE_DIR_ENTRY(session, file.handle(), id, stored, header)) {
      add_keys(session, keys, id);
      return CardChange::kFailed;
    }
  }
  search.key.clear();
  if (!show_card_at(session, search, at)) {
    search.card = DirEntry{};
    search.card_id = 0;
    search.state = 'F';
  }
  return CardChange::kDone;
}

bool show_card_at(Session& session, CardSearch& search, const std::string& text) {
  if (search.index == 0) return false;
  // The find works on a copy, so when it fails the caller's search is untouched, as the fallbacks
  // in SAVE_CARD and DELETE_CARD expect.
  CardSearch probe = search;
  if (!find_card_from(session, probe, text)) return false;
  search.card = probe.card;
  search.card_id = probe.card_id;
  search.key = probe.key;
  search.key_record = probe.key_record;
  search.end_mark = false;
  search.state = 'V';
  return true;
}

}  // namespace mrv
