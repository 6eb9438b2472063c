// One change of namestr.dat under an exclusive open: the header and the initials list read fresh, records
// linked into and out of their name bucket and the initials chain, then both written back and the NameTable
// relinked. Every link met is checked, so a damaged file is reported instead of walked forever.
#pragma once

#include <string_view>

#include "store/files/file_layer.h"
#include "store/users/namestr_file.h"
#include "store/base/session.h"

namespace mrv {

class NameFileEdit {
 public:
  // Opens namestr.dat in mode 0x12 and reads the header and the initials list fresh into the session's copies
  // (and relinks the NameTable on them, so the tables follow the file even when the change is given up).
  explicit NameFileEdit(Session& session);

  dosfs::Handle handle() const { return file_.handle(); }
  SystemHeader& header() { return header_; }

  // Takes the record of user n out of its name bucket; false when it is not in it.
  bool unlink_from_bucket(int n, const UserRecord& record);
  // True when user n is in the initials chain.
  bool in_initials_chain(int n);
  void unlink_from_initials(int n);
  // Puts the record at the head of its bucket (its next field is set) and user n at his alphabetical place in
  // the initials chain.
  void link(int n, UserRecord& record);

  // Writes the header and the initials list and makes them the session's copies; relinks the NameTable.
  void commit();

 private:
  int check_link(int n, int& steps);  // n itself, or a fatal report when it cannot be a user in use
  int initials_predecessor(int n, bool& found);

  Session& session_;
  SharedFile file_;
  SystemHeader header_;
  InitialsList initials_;
};

}  // namespace mrv
