// The commands of the schedule views (WM_COMMAND numbers to a view): those of the daily view's menus
// (daily_popup.rc reads this header), its keys and its item pop-up menu, the frame's add and delete, which it
// sends every time view, the review's and the monthly view's people and resources.
#pragma once

namespace mrv::views {

inline constexpr int kViewCmdModify = 1010;
inline constexpr int kViewCmdOpen = 1011;  // "View"
inline constexpr int kViewCmdGuestList = 1012;
inline constexpr int kViewCmdDelete = 1013;  // asks first
inline constexpr int kViewCmdAdd = 1014;
inline constexpr int kViewCmdDone = 1015;
inline constexpr int kViewCmdAttachNote = 1016;
inline constexpr int kViewCmdForward = 1017;
inline constexpr int kViewCmdAddInRange = 1020;     // the range marked in the grid
inline constexpr int kViewCmdDeleteInRange = 1021;
inline constexpr int kViewCmdYes = 1031;
inline constexpr int kViewCmdNo = 1032;
inline constexpr int kViewCmdHelp = 1033;
inline constexpr int kViewCmdDropped = 1034;  // dropped on the trash: deleted unasked
inline constexpr int kReviewNext = 1040;      // done with the reviewed item
inline constexpr int kReviewSkip = 1045;      // "Next": the reviewed item stays in the list
inline constexpr int kViewCmdParticipate = 1050;
inline constexpr int kViewCmdEdit = 1800;
inline constexpr int kItemMenuFirst = 2500;  // the pop-up list's entries, 2500 to 2599
inline constexpr int kViewCmdMonthlyResources = 3030;  // the monthly view's "&Resources"
inline constexpr int kViewCmdMonthlyPeople = 3060;     // and "&People"
inline constexpr int kViewCmdPrintItem = 3100;
inline constexpr int kViewCmdMessageActive = 3150;
inline constexpr int kViewCmdMessageDone = 3160;

}  // namespace mrv::views
