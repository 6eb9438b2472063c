// DataFileType: the code by which every shared or per-user file is named; the opener turns it into a path.
#pragma once

namespace mrv {

enum DataFileType : int {
  kAppointmentBook = 1,
  kTaskBook = 2,
  kInTray = 3,
  kNameFile = 4,            // namestr.dat
  kGroupDirectory = 5,      // path only
  kGroupFile = 6,
  kNameIndex = 7,           // path only
  kTextHeap = 8,
  kWorkDirectory = 10,      // path only
  kLogFile = 11,
  kPostOffices = 12,
  kPostUsers = 13,
  kIncomingDirectory = 14,  // path only
  kAvailUpdateLog = 15,
  kActivityFile = 16,
  kBackupNameIndex = 17,    // path only
  kWanConfig = 18,
  kCardIndex1 = 19,         // path only
  kCardIndex2 = 20,         // path only
  kAvailRecords = 21,
  kAvailIndex = 22,         // path only
  kRestrictFile = 23,       // the DOS client's only
  kSyncIn = 24,
  kSyncOut = 25,
  kDirectoryFile = 64,      // dirstr.dat
  kENoteBook = 256,
  kHelpFile = 1024,
  kUserSettings = 4096,     // c.001
  kUserDirectory = 8192,    // path only
  kNetNames = 16384,
  kTransferFile = 32768,
};

}  // namespace mrv
