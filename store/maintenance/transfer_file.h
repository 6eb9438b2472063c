// The transfer file e.001 of the import and export accessory: a message header (kind 34, the date range, the
// current user's name) and one body for every item of a user's appointments, tasks and e-notes of the range,
// kind after kind, each in date order. It is written under a temporary name and put in place only when every
// byte is written, so a failed write leaves the former file. And the re-filing of records that lie on another
// day than their own: each is put again under its own date and taken off the wrong day only once it stands on
// the right one, so no record is lost whatever fails, and a pending in-tray is never touched.
#pragma once

#include "store/dates/dos_date.h"
#include "store/base/session.h"

namespace mrv {

// WRITE_TRANSFER_FILE: true when the file was written; false under guest access (the refusal shown) or when a
// write failed (the former file stays).
bool WRITE_TRANSFER_FILE(Session& session, int user, const DosDate& first, const DosDate& last);

// RESEND_MISFILED_ITEMS: the records of the user's book of the current kind from first to last that lie on a
// day not theirs, filed again under their own dates. The records moved.
int RESEND_MISFILED_ITEMS(Session& session, int user, const DosDate& first, const DosDate& last);

// RESEND_TO_OWN_QUEUES: every active user's books re-filed, appointments, tasks and e-notes; refused under
// guest access. The current item kind, as it was before.
int RESEND_TO_OWN_QUEUES(Session& session);

}  // namespace mrv
