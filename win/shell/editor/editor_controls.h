// The item editor's control numbers, which its resource script (item_editor.rc) reads too.
#pragma once

namespace mrv::shell {

// A dialog finds its controls by these numbers, so two controls of the editor must not share one.
inline constexpr int kEdStartDate = 100;
inline constexpr int kEdStartTime = 101;
inline constexpr int kEdEndTime = 102;  // tasks: the priority digit
inline constexpr int kEdLeadTime = 103;
inline constexpr int kEdEndDate = 104;
inline constexpr int kEdDoneBox = 114;
inline constexpr int kEdPrivateBox = 115;
inline constexpr int kEdKindCombo = 120;
inline constexpr int kEdDescription = 140;
// These five lie 100 above the field of the same name: 200 goes with kEdStartDate at 100, 204 with
// kEdEndDate at 104.
inline constexpr int kEdStepStartDate = 200;
inline constexpr int kEdStepStartTime = 201;
inline constexpr int kEdStepEndTime = 202;
inline constexpr int kEdStepLeadTime = 203;
inline constexpr int kEdStepEndDate = 204;
inline constexpr int kEdEndsLabel = 52;
inline constexpr int kEdDescriptionLabel = 55;
inline constexpr int kEdOriginatorLabel = 56;
inline constexpr int kEdOriginator = 57;
inline constexpr int kEdOwnersDescription = 58;  // the item's text above an attached note
inline constexpr int kEdRepeatShown = 59;
inline constexpr int kEdOverlayFrame = 61;
inline constexpr int kEdTelephone = 70;
inline constexpr int kEdExtension = 71;
inline constexpr int kEdAttach = 501;
inline constexpr int kEdOkNew = 502;
inline constexpr int kEdDelete = 503;
inline constexpr int kEdOkNext = 505;
inline constexpr int kEdForward = 506;
// The graph opened here hands its selected times back to kEdStartTime and kEdEndTime.
inline constexpr int kEdGraph = 513;
inline constexpr int kEdSuggest = 514;
inline constexpr int kEdRepeat = 515;
inline constexpr int kEdOverlay = 516;
inline constexpr int kEdPeople = 517;
// In the demo test the picker behind this button is the one that yields Room A, while persons and
// $SALES come from kEdPeople.
inline constexpr int kEdGroupMembers = 518;
inline constexpr int kEdMonth = 519;
inline constexpr int kEdSelectTime = 520;
inline constexpr int kEdRemoteGuests = 521;
inline constexpr int kEdTaskAppt = 522;
inline constexpr int kEdOkDone = 528;
inline constexpr int kEdOkActive = 529;
inline constexpr int kEdGuestsChanged = 530;
inline constexpr int kEdOkNewTwin = 602;
inline constexpr int kEdHelp = 998;
inline constexpr int kEdAnswerYes = 1110;
inline constexpr int kEdAnswerNo = 1111;
inline constexpr int kEdInfoOnly = 1112;
// Shows text such as "6 Guests", a count that takes in the booking user and a room.
inline constexpr int kEdGuestCount = 1201;
inline constexpr int kEdGuestCountFrame = 1202;
// Filled with the weekday of the start date, for example "Friday".
inline constexpr int kEdStartWeekday = 10011;
inline constexpr int kEdEndWeekday = 10111;

}  // namespace mrv::shell
