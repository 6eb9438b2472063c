/*
 * Finds cards by walking a B-tree index and testing the entry behind each key. FIND_FIRST_CARD
 * chooses the index from the criteria, places itself at the prefix and lets walk run until
 * CARD_MATCHES accepts a card; STEP_CARD returns to the saved key and walks on from there.
 * CardSearch carries the state between calls: criteria, index, current key and card, and the end
 * mark by which CARD_MATCHES tells walk to stop. The tree is opened and closed within each call,
 * so the key's text and record are the only position kept.
 */
#include "store/cards/card_search.h"

#include <algorithm>
#include <cctype>

#include "store/cards/card_fields.h"
#include "store/cards/card_index.h"
#include "store/directory/dirstr.h"
#include "store/files/file_layer.h"
#include "store/index/btree.h"
#include "store/users/access_rights.h"
#include "store/users/name_lookup.h"

namespace mrv {
namespace {

// A criterion's two parts: the prefix before "..", the text after it.
struct Parts {
  std::string prefix, inside;
};
// "SM..JO" gives the prefix SM and the inside text JO. Without dots the whole criterion is the
// prefix; "..JO" leaves the prefix empty.
Parts parts_of(const std::string& criterion) {
  const auto dots = criterion.find("..");
  if (dots == std::string::npos) return {card_upper(card_trimmed(criterion)), {}};
  return {card_upper(card_trimmed(criterion.substr(0, dots))), card_upper(card_trimmed(criterion.substr(dots + 2)))};
}

// Here and in holds only the card's text is upper-cased; the other argument must already be upper
// case. An empty one fits any text.
bool begins(const std::string& text, const std::string& prefix) { return card_upper(text).rfind(prefix, 0) == 0; }
bool holds(const std::string& text, const std::string& part) {
  return part.empty() || card_upper(text).find(part) != std::string::npos;
}

// A personal card is seen by its creator and by those whose access word for the creator (the viewer
// granting) has the card-file bit.
bool creator_grants(Session& session, const DirEntry& card, const std::string& viewer_name, bool guest) {
  const std::string creator = card_text(card, kCardCreator);
  // A guest does not pass by name alone; he goes on to the access word below.
  if (!guest && card_upper(creator) == card_upper(viewer_name)) return true;
  const int creator_user = creator.empty() ? 0 : FIND_USER_BY_NAME(session, creator);
  return creator_user > 0 &&
         (GET_ACCESS_RIGHTS(session, session.client.current_user, creator_user) & kRightCardFile) != 0;
}

bool read_card(Session& session, std::uint32_t id, DirEntry& card) {
  if (id == 0) return false;
  card = DirEntry{};
  // An entry flagged free counts as no card, so walk passes over a key that still points to it.
  return READ_DIR_ENTRY(session, 0, id, card) > 0 && !(card.flags.get() & kDirFree);
}

IndexKind kind_of(int index) {
  switch (index) {
    case kCardNameIndexNumber: return IndexKind::kCardNameIndex;
    case kCardCompanyIndexNumber: return IndexKind::kCardCompanyIndex;
    case kCardServerIndexNumber: return IndexKind::kServerNameIndex;
    default: return IndexKind::kNameIndex;
  }
}

// Walks the open index from its position in the direction until a card matches, the index ends or the end
// mark is set; true with the match as the current card and key.
// A walk that steps from a card leaves that card's own key out.
bool walk(Session& session, CardSearch& search, BTreeIndex& tree, IndexKey key, bool positioned, int direction) {
  // Each step overwrites `key`, so the starting text and record are kept aside for the comparison
  // in the loop.
  const std::string from_text(key.key_text());
  const std::uint32_t from_record = positioned ? 0 : key.record.get();
  // When `positioned`, the key under the cursor is tested before any move; otherwise the loop
  // begins with a step. A result of -2 ends the walk, and anything else but 1 is stepped over.
  for (int got = positioned ? 1 : 0;; got = direction > 0 ? GET_NEXT_KEY(key, tree) : GET_PREV_KEY(key, tree)) {
    if (got == -2) return false;
    if (got != 1) continue;
    // Both parts are compared, since another card with the same text is a valid next match.
    if (from_record != 0 && key.record.get() == from_record && key.key_text() == from_text) continue;
    DirEntry card{};
    if (read_card(session, key.record.get(), card) && CARD_MATCHES(session, search, card)) {
      search.card = card;
      search.card_id = key.record.get();
      search.key = std::string(key.key_text());
      search.key_record = key.record.get();
      return true;
    }
    // Looked at only after a card failed, so a match is still returned first.
    if (search.end_mark) return false;
  }
}

}  // namespace

bool is_card_manager(const CardSearch& s) { return s.viewer_name == "NAMBOX" || s.viewer_name == "MRVMGR"; }

bool CARD_MATCHES(Session& session, CardSearch& search, const DirEntry& card) {
  const CardFindCriteria& c = search.criteria;
  const Parts name = parts_of(c.name), company = parts_of(c.company);
  const std::string card_name = card_text(card, kCardName), card_company = card_text(card, kCardCompany);
  if (search.search_mode) {
    if ((!name.prefix.empty() && !begins(card_name, name.prefix)) ||
        (!company.prefix.empty() && !begins(card_company, company.prefix))) {
      // Makes walk give up instead of reading on: with the prefix SM on the name index, TOM sorts
      // after the SM names, and so does each key behind it.
      search.end_mark = true;
      return false;
    }
  }
  if (!holds(card_text(card, kCardCategory), card_upper(card_trimmed(c.category)))) return false;
  if (!card_trimmed(c.notes).empty()) {
    const std::string notes = card_upper(card_trimmed(c.notes));
    // One of the five note lines must hold the whole text; a phrase split over two lines is not
    // found.
    if (std::none_of(std::begin(kCardNotes), std::end(kCardNotes),
                     [&](CardField f) { return holds(card_text(card, f), notes); }))
      return false;
  }
  // In the print state the prefixes filter cards without setting the end mark, so the walk
  // continues past a misfit.
  if (search.state == 'P' && (!begins(card_name, name.prefix) || !begins(card_company, company.prefix))) return false;
  if (!holds(card_name, name.inside) || !holds(card_company, company.inside)) return false;
  const std::uint8_t type = card_kind(card);
  // "U" tests the entry's flag, not its type letter. For the other letters a card whose type is
  // blank or zero passes too.
  if (c.type == 'U') {
    if (!(card.flags.get() & kCardDirectoryUser)) return false;
  } else if (c.type != 'A' && type >= '!' && type != static_cast<std::uint8_t>(c.type)) {
    return false;
  }
  // Past this line come personal cards and unlisted type letters, which are shown only through
  // their creator.
  if (is_card_manager(search) || type == 0 || type == ' ' || type == kCorporateCard || type == kServerCard) return true;
  return creator_grants(session, card, search.viewer_name, session.client.guest_access);
}

bool CAN_EDIT_CARD(Session& session, const CardSearch& search, const DirEntry& card) {
  const std::uint16_t flags = card.flags.get();
  if ((flags & kCardOwnEntry) && card.user.get() == session.client.current_user) return true;
  if (is_card_manager(search) || session.client.holiday_mode) return true;
  // Comes before the type and site option tests, so neither of them can open another directory
  // user's entry.
  if ((flags & kCardDirectoryUser) && !(flags & kCardOwnEntry)) return false;
  if (card_kind(card) == kPersonalCard) return creator_grants(session, card, search.viewer_name, false);
  // Corporate, server and untyped cards all depend on the site option alone.
  return (session.directory.header.options_c.get() & kOptionEveryoneEditsCards) != 0;
}

bool FIND_FIRST_CARD(Session& session, CardSearch& search) {
  const CardFindCriteria& c = search.criteria;
  const Parts name = parts_of(c.name), company = parts_of(c.company);
  std::string text;
  // Name goes before company, and company before system name. "..JO" has no prefix but still
  // selects the name index, with the walk placed by an empty text.
  if (!name.prefix.empty() || !card_trimmed(c.name).empty()) {
    search.index = kCardNameIndexNumber;
    text = name.prefix;
  } else if (!card_trimmed(c.company).empty()) {
    search.index = kCardCompanyIndexNumber;
    text = company.prefix;
  } else {
    search.index = kCardSystemIndexNumber;
    text = card_upper(card_trimmed(c.system_name));
  }
  search.end_mark = false;
  bool found = false;
  const std::string path = card_index_path(session, search.index);
  BTreeIndex tree;
  if (FILE_EXISTS(path) && OPEN_INDEX(session, path, tree, kind_of(search.index)) == 1) {
    IndexKey key{};
    key.set_text(text);
    const int at = FIND_KEY_AT_OR_AFTER(key, tree);
    search.search_mode = true;
    found = at != -2 && walk(session, search, tree, key, true, 1);
    // Switched off again so that a later STEP_CARD is not ended by the prefixes; the texts after
    // the dots, category, notes and type still filter.
    search.search_mode = false;
    CLOSE_INDEX(tree);
  }
  search.active = true;
  if (!found) {
    search.card = DirEntry{};
    search.card_id = 0;
    search.state = 'F';
    return false;
  }
  search.state = 'V';
  return true;
}

bool STEP_CARD(Session& session, CardSearch& search, int direction) {
  if (!search.active || search.key.empty() || search.index == 0) return false;
  const CardSearch saved = search;
  const std::string path = card_index_path(session, search.index);
  BTreeIndex tree;
  bool found = false;
  if (FILE_EXISTS(path) && OPEN_INDEX(session, path, tree, kind_of(search.index)) == 1) {
    IndexKey key{};
    key.set_text(search.key);
    key.record = search.key_record;
    // If the current key is no longer in the index, the tree is placed by its text alone.
    if (FIND_EXACT_KEY(key, tree) != 1) {
      key.set_text(search.key);
      FIND_KEY_AT_OR_AFTER(key, tree);
    }
    // The lookups may have changed `key`, and walk takes the card to leave out from it, so text
    // and record are put back.
    key.set_text(search.key);
    key.record = search.key_record;
    search.end_mark = false;
    found = walk(session, search, tree, key, false, direction);
    CLOSE_INDEX(tree);
  }
  if (!found) {
    // The old card and key stay current, so a step the other way can start from them.
    search = saved;
    search.end_mark = true;
    return false;
  }
  search.end_mark = false;
  search.state = 'V';
  return true;
}

std::optional<std::uint32_t> FIND_CARD_FOR_MESSAGE(Session& session, CardSearch& search, int direction,
                                                   const std::string& name, const std::string& company,
                                                   bool by_name, std::uint32_t linked) {
  // With default criteria CARD_MATCHES tests only whether the viewer may see the card.
  search.criteria = CardFindCriteria{};
  search.index = by_name ? kCardNameIndexNumber : kCardCompanyIndexNumber;
  // Stepping needs the linked card to be the search's current one. Otherwise the search starts
  // afresh from the text, even with direction 1 or -1.
  if (direction != 0 && linked != 0 && search.card_id == linked && !search.key.empty()) {
    if (!STEP_CARD(session, search, direction)) return std::nullopt;
    return search.card_id;
  }
  if (!find_card_from(session, search, card_upper(card_trimmed(by_name ? name : company)))) return std::nullopt;
  return search.card_id;
}

bool find_card_from(Session& session, CardSearch& search, const std::string& text) {
  const std::string path = card_index_path(session, search.index);
  BTreeIndex tree;
  if (search.index == 0 || !FILE_EXISTS(path) || OPEN_INDEX(session, path, tree, kind_of(search.index)) != 1)
    return false;
  // The walk writes its match and marks into a copy, which replaces `search` only on success.
  CardSearch probe = search;
  IndexKey key{};
  key.set_text(text);
  const int at = FIND_KEY_AT_OR_AFTER(key, tree);
  probe.search_mode = false;
  probe.end_mark = false;
  // The text only sets the starting point: "voss" with no such card gives the next visible one,
  // say WALTERS.
  const bool found = at != -2 && walk(session, probe, tree, key, true, 1);
  CLOSE_INDEX(tree);
  if (!found) return false;
  search = probe;
  search.active = true;
  search.end_mark = false;
  search.state = 'V';
  return true;
}

}  // namespace mrv
