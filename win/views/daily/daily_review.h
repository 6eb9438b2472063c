// The daily view's walk through the user's news: the new-activity button (2809) starts it while news waits and
// stops it again. It walks the activity lists of appointments, then tasks, then e-notes: each item's day is
// shown, the item found in its pane, selected and brought into sight (an appointment with rows no longer than
// itself), and its status icon flashes. "Next" (1045) leaves the item in its list, "OK Next" (1040) and every
// command that finishes an item take the review on; an information-only copy or a notice leaves its list once
// seen, and an item its owner deleted meanwhile leaves it when it is not found. Each step reads the list anew
// from its head and skips what this review has already shown, since other clients change the file meanwhile.
// A guest without the right to answer removes nothing from the owner's lists. The end returns to the day or
// the view the user came from, with the panes and rows he had.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/win/core/types.h"
#include "store/dates/dos_date.h"

namespace mrv::views {

struct DailyViewState;

inline constexpr win::UINT MSG_REVIEW_STAGE = 1555;
inline constexpr win::UINT MSG_LOCATE_APPOINTMENT = 1552, MSG_LOCATE_TASK = 1553, MSG_LOCATE_MESSAGE = 1558,
                           MSG_LOCATE_MESSAGE_ANY = 1554;
inline constexpr int kReviewOff = 0, kReviewStarting = 255;  // else the pane under review
inline constexpr int kNotLocated = 255, kLocatedHandled = 256;

struct ReviewedNode {
  int list = 0;  // the activity list (0 appointments, 1 tasks, 2 e-notes)
  int owner = 0;
  std::uint32_t description_offset = 0;
  bool operator==(const ReviewedNode&) const = default;
};

struct DailyReview {
  int kind = kReviewOff;
  int reviewed = kNotLocated;  // the reviewed item's place in its pane after the last locate
  ReviewedNode node{};         // the node under review
  DosDate node_date{};
  std::vector<ReviewedNode> seen;  // shown (or removed) by this review: not shown again
  int saved_quarters = 4;
  int saved_entries = -1;  // the display entry before a stage showed both panes, or -1
  DosDate saved_date{};
  int flash_count = 0;
};

// 2809: starts the review while new activity is flagged, stops one that runs.
void TOGGLE_DAILY_REVIEW(DailyViewState& s);
void STOP_DAILY_REVIEW(DailyViewState& s);
// 1555: the next kind's stage (the first while starting).
void DAILY_REVIEW_STAGE(DailyViewState& s);
// 1040 (done: an information-only copy or a notice leaves its list) and 1045 (next, the item stays).
void DAILY_REVIEW_NEXT(DailyViewState& s, bool done, win::LPARAM lParam);
// 1552, 1553, 1558, 1554: the item's place in its pane (kNotLocated, kLocatedHandled), selected and shown.
int LOCATE_DAILY_ITEM(DailyViewState& s, win::UINT message, int owner, std::uint32_t description_offset);
// The tick's flash of the reviewed item's status icon.
void FLASH_REVIEWED_ITEM(DailyViewState& s);

// 2809, 1555, 1040, 1045 and the locate messages; false for another message.
bool daily_review_message(DailyViewState& s, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);

}  // namespace mrv::views
