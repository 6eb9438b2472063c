// Finding cards: the find criteria (name and company as "prefix..text"), the test a card must pass to be
// shown (CARD_MATCHES: criteria, card type, who may see a personal card), the first card of a find and the
// steps to the next or previous one along the index the find chose, and the phone message's search by the
// caller's name or company. Reads take no lock.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "store/base/session.h"
#include "store/directory/dir_format.h"
#include "store/index/btree_format.h"

namespace mrv {

struct CardFindCriteria {
  std::string name;         // 30: "prefix..text"
  std::string company;      // 30: "prefix..text"
  std::string category;     // 15
  std::string notes;        // 30
  std::string system_name;  // 16
  char type = 'A';          // A all, U users, C corporate, S server, P personal
};

// The card file's search state.
struct CardSearch {
  CardFindCriteria criteria;
  char state = 'F';           // CardState: F find, V view, M modify, A add, P print
  bool active = false;        // a search is active
  bool end_mark = false;      // the walk hit its end
  bool search_mode = false;   // the prefix tests are on (FIND_FIRST_CARD's walk)
  int index = 0;              // the current index (1-4)
  std::string key;            // the current key's text
  std::uint32_t key_record = 0;
  DirEntry card{};            // the current card
  std::uint32_t card_id = 0;
  std::string viewer_name;    // the current user's name ("NAMBOX" or "MRVMGR": manager mode)
};

// Manager mode: every visibility and edit test lifted.
bool is_card_manager(const CardSearch& search);

// CARD_MATCHES: the card meets the criteria and the current user may see it.
bool CARD_MATCHES(Session& session, CardSearch& search, const DirEntry& card);

// CAN_EDIT_CARD: whether the current user may change the card.
bool CAN_EDIT_CARD(Session& session, const CardSearch& search, const DirEntry& card);

// FIND_FIRST_CARD: the first card at or after the criteria's key that matches; false (the card cleared) when
// none does. A match becomes the current card in state "V".
bool FIND_FIRST_CARD(Session& session, CardSearch& search);
// STEP_CARD: the next (direction 1) or previous (-1) matching card along the current index; false when there
// is none (the card and key stay, the end mark is set).
bool STEP_CARD(Session& session, CardSearch& search, int direction);

// The first card the user may see from the first key not less than the text in the search's index (no prefix
// tests): the current card and key, in state "V". False when there is none (the search unchanged).
bool find_card_from(Session& session, CardSearch& search, const std::string& text);

// FIND_CARD_FOR_MESSAGE: the phone message's search. Direction 0 (Search Nambox), or 1/-1 without a linked
// card: the first visible card at or after the name (by index 1 when `by_name`) or the company (index 2);
// 1/-1 with a linked card: the next visible card from it. The card's id, nothing when none.
std::optional<std::uint32_t> FIND_CARD_FOR_MESSAGE(Session& session, CardSearch& search, int direction,
                                                   const std::string& name, const std::string& company,
                                                   bool by_name, std::uint32_t linked);

}  // namespace mrv
