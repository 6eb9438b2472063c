// Changing the card file: the system name a new card gets, saving a changed card (keys, rename, entry),
// adding a card and deleting one. Every change holds the directory's whole-file lock from its first look at a
// key to its last write, so two clients never key one name twice nor leave a card with keys it does not have.
// The card record routines every client uses (the card file, import and export) are these.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "store/base/session.h"
#include "store/cards/card_search.h"
#include "store/directory/dir_format.h"

namespace mrv {

enum class CardChange {
  kDone,
  kRefused,      // no edit right, or a user's or resource's entry that may not go
  kNameTaken,    // the system name is another entry's
  kNameInvalid,  // the system name cannot be keyed
  kFailed,       // the directory or an index refused; everything is as it was
};

// MAKE_SYSTEM_NAME: the typed system name, or else the name (the company when the name is empty) upper-cased
// and cut to 16; a text that is a key of the directory's name index gets a number ("01".."99", then three and
// four digits) in its last places. Empty when there is nothing to make it from.
std::string MAKE_SYSTEM_NAME(Session& session, std::string_view typed, std::string_view name,
                             std::string_view company);

// The rules a saved or added card follows: a user's entry is corporate, an unset creator becomes the current
// user's name, an empty mail address takes the e-mail address.
void apply_card_rules(Session& session, DirEntry& card);

// SAVE_CARD: the card as edited (the loaded card with the controls read in) replaces the current card of the
// search: its keys, a new system name, the entry. On a refusal or failure nothing has changed. The search is
// then positioned as the card file shows it (see show_card_at).
CardChange SAVE_CARD(Session& session, CardSearch& search, DirEntry edited);

// ADD_CARD: a new card (cleared, the controls read in) under a system name made under the lock, so that a
// name in use is numbered on and no entry is ever written over. The new card's id in `added`.
CardChange ADD_CARD(Session& session, CardSearch& search, DirEntry card, std::uint32_t* added = nullptr);

// DELETE_CARD: the current card of the search goes (its keys and its entry), unless it is a user's or a
// resource's entry or the user lacks the edit right.
CardChange DELETE_CARD(Session& session, CardSearch& search);

// After a change: the search's index positioned on the first key not less than the text, and the first card
// the user may see from there becomes the current card. False when there is none (the find opens again).
bool show_card_at(Session& session, CardSearch& search, const std::string& text);

// The key text of the card in the search's current index (the name, the company key, or the system name).
std::string card_key_in_index(const DirEntry& card, int index);

// A user's own entry or a resource's: never deleted by the card file.
bool is_user_entry(const DirEntry& card);

}  // namespace mrv
