// The import and export dialog's controls and private messages, read by its template and its procedure.
#pragma once

namespace mrv::accessories {

inline constexpr int kXfOption = 100;
inline constexpr int kXfAction = 110;
inline constexpr int kXfLevel = 111;
inline constexpr int kXfPort = 200;  // 200-210: the organiser's group
inline constexpr int kXfLineLength = 201;
inline constexpr int kXfFormat = 202;
inline constexpr int kXfMemory = 203;
inline constexpr int kXfAlarm = 204;
inline constexpr int kXfWizardLast = 210;
inline constexpr int kXfAppointments = 211;
inline constexpr int kXfTasks = 212;
inline constexpr int kXfENotes = 213;
inline constexpr int kXfPeople = 214;
inline constexpr int kXfFyi = 215;
inline constexpr int kXfFileName = 218;
inline constexpr int kXfFileLabel = 219;
inline constexpr int kXfStartDate = 220;
inline constexpr int kXfEndDate = 221;
inline constexpr int kXfStartLabel = 222;
inline constexpr int kXfEndLabel = 223;
inline constexpr int kXfStatus = 500;
inline constexpr int kXfMonth = 519;

inline constexpr unsigned kXfApplyRules = 1054;   // the enabling rules of the current option
inline constexpr unsigned kXfReadControls = 1055;  // the controls into the current entry
inline constexpr unsigned kXfShowEntry = 1056;     // the current entry into the controls
inline constexpr unsigned kXfStoreEntry = 1057;    // the current entry into the record

}  // namespace mrv::accessories
