// The phone-message dialog's controls, read by its template and its procedure.
#pragma once

namespace mrv::accessories {

// Numbers the phone-message dialog's controls; pinkpad.cc relies on two runs of consecutive
// values, 111-114 and 200-206, which it reaches by adding an index to the first.
inline constexpr int kPpReceived = 100;
inline constexpr int kPpTakenBy = 101;
inline constexpr int kPpCompleted = 102;
inline constexpr int kPpForUser = 110;
// field_procs in pinkpad.cc is indexed by id minus this one: 113 gives slot 2.
inline constexpr int kPpFrom = 111;
inline constexpr int kPpCompany = 112;
inline constexpr int kPpPhone = 113;
inline constexpr int kPpExt = 114;
inline constexpr int kPpMessage = 115;
inline constexpr int kPpNotes = 116;
inline constexpr int kPpCalled = 200;  // 200-206: the flags 1 to 0x40 in this order
// The last of the run, for bit 6: 200 + 6.
inline constexpr int kPpUrgent = 206;
inline constexpr int kPpDone = 155;
inline constexpr int kPpActive = 133;
inline constexpr int kPpForward = 154;
inline constexpr int kPpPrint = 156;
inline constexpr int kPpDial = 150;
inline constexpr int kPpSearch = 105;
inline constexpr int kPpNext = 106;
inline constexpr int kPpPrevious = 107;
inline constexpr int kPpAddCard = 152;
inline constexpr int kPpChat = 523;
inline constexpr int kPpFindNext = 60;
inline constexpr int kPpBarCaption = 120;
inline constexpr int kPpBar = 1100;
inline constexpr int kPpHourMarks = 53;
inline constexpr int kPpHourLabels = 54;

}  // namespace mrv::accessories
