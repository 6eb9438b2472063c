// The card file's dialogs and their controls, read by their templates and procedures.
#pragma once

namespace mrv::accessories {

// The card: edits 100-128 (the field of each in card_controls.h), the caption of label n at 400 + n.
inline constexpr int kNbName = 100;
inline constexpr int kNbCompany = 103;
inline constexpr int kNbVoice = 110;
inline constexpr int kNbCategory = 121;
inline constexpr int kNbType = 122;
inline constexpr int kNbAssistant = 123;
inline constexpr int kNbSystemName = 126;
inline constexpr int kNbGateway = 127;
inline constexpr int kNbEmail = 128;
inline constexpr int kNbLastEdit = 128;
inline constexpr int kNbCaptions = 400;  // + the label number

inline constexpr int kNbFind = 300;
inline constexpr int kNbNext = 301;
inline constexpr int kNbPrevious = 302;
inline constexpr int kNbPrint = 303;
inline constexpr int kNbDial = 304;
inline constexpr int kNbHistory = 305;
inline constexpr int kNbAdd = 306;
inline constexpr int kNbDelete = 307;
inline constexpr int kNbDuplicate = 309;
inline constexpr int kNbCopy = 310;
inline constexpr int kNbSave = 311;
inline constexpr int kNbExit = 312;
inline constexpr int kNbCancel = 313;
inline constexpr int kNbHelp = 998;

// The find dialog.
inline constexpr int kNfName = 600;
inline constexpr int kNfCompany = 601;
inline constexpr int kNfCategory = 602;
inline constexpr int kNfNotes = 603;
inline constexpr int kNfSystemName = 604;
inline constexpr int kNfType = 605;
inline constexpr int kNfAddCard = 410;

// The print options.
inline constexpr int kNpThisCard = 200;
inline constexpr int kNpSelected = 201;
inline constexpr int kNpPhoneList = 202;
inline constexpr int kNpPrivateList = 203;
inline constexpr int kNpPrinterSetup = 180;

// The history.
inline constexpr int kNhCreator = 100;
inline constexpr int kNhCreated = 101;
inline constexpr int kNhChanged = 102;
inline constexpr int kNhCardNumber = 103;
inline constexpr int kNhGateway = 104;

}  // namespace mrv::accessories
