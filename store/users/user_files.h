// The per-user files of a new user (his directory, three empty books, the text heap, the activity file, the
// group file with his access table) and user 0's directory and group file for a fresh installation.
#pragma once

#include "store/base/session.h"

namespace mrv {

// Directory, books 1, 2 and 256, text heap, activity file (forced), group file, in that order.
void CREATE_USER_FILES(Session& session, int n);
// The same files for a returning user, each made only when it is missing; a file that is there keeps what it
// holds (his group file, and with it his access table, included).
void CREATE_MISSING_USER_FILES(Session& session, int n);
void CREATE_USER_DIRECTORY(Session& session, int n);
// Type 1 gives a.001, 256 m.001, any other t.001: 2048 bytes, a day index of 1024 words 0xFFFF.
void CREATE_BOOK_FILE(Session& session, int type, int n);
// d.001 with 4 zero bytes.
void CREATE_TEXT_HEAP(Session& session, int n);
// n.001 of 512 bytes: the header with unset options and a free chain of 15 nodes. Forced, it replaces the
// file; otherwise it is made only when there is none (never over a file that is merely busy).
void CREATE_ACTIVITY_FILE(Session& session, int n, bool forced);
// User 0 (and -1, no user) gets the 22,704-byte system group file with "$[DIRECTORY]", made only when it is
// missing; any other user 6540 zero bytes, then his access tables: his own copied from the default table, and
// his grant to every user in use (and his default grant) set to the installation's default word.
void CREATE_GROUP_FILE(Session& session, int n);

}  // namespace mrv
