// Status codes: an item's or guest's answer state as one of 27 codes (shown as its key letter). A guest's copy
// shows its own answer; the originator's record shows what its counters say of all guests (everyone answered,
// someone declined, a resource declined, still waiting); a done or reopened task, an information-only copy and
// a special day have codes of their own. Phone messages and remote guests' entries have their own readings.
#pragma once

#include <cstdint>
#include <string_view>

#include "store/books/book_format.h"
#include "store/base/session.h"
#include "store/base/user_set.h"

namespace mrv {

enum StatusCode : int {
  kStatusAccepted = 0,
  kStatusDeclined = 1,
  kStatusAnsweredOverlap = 2,
  kStatusOriginatorOnly = 3,
  kStatusDone = 4,
  kStatusInformation = 5,
  kStatusReopened = 7,
  kStatusRead = 9,
  kStatusResourceDeclined = 11,
  kStatusSomeDeclined = 12,
  kStatusWaiting = 13,
  kStatusUnansweredOverlap = 14,
  kStatusUnanswered = 15,
  kStatusAttention = 16,
  kStatusPhoneMarked = 17,
  kStatusPhoneHandled = 26,
};

// The answer kinds that the status parts give.
enum AnswerKind : std::uint16_t {
  kAnswerAccepted = 0x01,  // for the originator: all answered
  kAnswerDeclined = 0x02,  // for the originator: a person declined
  kAnswerNone = 0x04,
  kAnswerResourceDeclined = 0x08,
  kAnswerDone = 0x20,
  kAnswerReopened = 0x40,
  kAnswerInformation = 0x80,
  kAnswerOriginatorOnly = 0x100,
};

struct StatusParts {
  bool overlap = false;
  std::uint16_t answer_kind = kAnswerNone;
  bool note = false;          // a guest's copy with a personal note
  std::uint8_t attention = 0;  // the originator's attention byte
};

// OWNER_STATUS_PARTS: the parts of the current user's own local item, from the guests its counters show.
StatusParts OWNER_STATUS_PARTS(Session& session, const ItemRecord& record);
// GET_ITEM_STATUS_PARTS: the parts of any record (the owner's own through OWNER_STATUS_PARTS).
StatusParts GET_ITEM_STATUS_PARTS(Session& session, const ItemRecord& record);

// GET_GUEST_STATUS: the record's status code; its transient flag is cleared, and set again for an
// information-only code while the current kind shows new items only. The parts go to `parts` when given.
int GET_GUEST_STATUS(Session& session, ItemRecord& record, StatusParts* parts = nullptr);
char GET_GUEST_STATUS_LETTER(Session& session, ItemRecord& record, StatusParts* parts = nullptr);
// GET_LIST_STATUS: the code of GET_GUEST_STATUS, or 16 for the current user's own record whose attention byte
// is set.
int GET_LIST_STATUS(Session& session, ItemRecord& record, bool* note = nullptr);

// GET_RESPONSE_CODE: the status code of a phone message from its line text: the code whose letter the text
// begins with (15 when it begins with none), 26 for a handled message (a mark, not a blank, at position 55),
// 17 for the user's own message marked with letter 17 at position 27.
int GET_RESPONSE_CODE(Session& session, const ItemRecord& record, std::string_view text);

// GET_DISPLAY_STATUS: the status code of a remote guest's state bits.
int GET_DISPLAY_STATUS(Session& session, std::uint16_t state);

// HAS_RESOURCE_GUEST: a member 1 to 1345 of the item's guest set is a resource. SET_HAS_RESOURCE: a member
// 1 to 1346 of the set is.
bool HAS_RESOURCE_GUEST(Session& session, const ItemRecord& record);
bool SET_HAS_RESOURCE(Session& session, const UserSet& set);

}  // namespace mrv
