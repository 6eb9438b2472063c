// The guests' part of a save, one guest at a time, on the threads that the session's parallel_fan_out asks
// for. With one thread it is the plain loop in guest order on the caller's session.
//
// With more, the workers are kept for the session (FanOutSettings::crew): the first save that fans out makes
// a Session for each (by make_session) and starts a thread for each but the first, whose guests the caller's
// thread writes; later saves start no thread and build no session. Before its first guest of a save a
// worker's session is renewed: the state a guest's write reads (the client state, the user directory, the
// opener's and file layer's settings, the retry rules) is copied in, and what the last save left in it (the
// day-index cache, the header copies, the opener's last words) is put back as made, since other clients may
// have written every file since. Each worker takes the next guest in guest order; a worker holds one guest's
// files at a time, as the loop does, so two saves can never wait on each other in a ring. After the join the
// caller is given what the loop would have left it, in guest order: the messages each guest's write showed
// (replayed through the caller's UI), the books found damaged, the opens counted, and the opener's and
// activity file's last words. No guest is begun more than kGuestsAheadPerWorker times the workers' count
// after the first one not yet done (a tighter bound holds every worker up behind one that the system has
// paused). A guest whose write fails (a book held too long by another client, a failed write) stops the
// workers taking further guests; once the messages of the guests before it and its own are replayed, its
// error is raised again, as the loop raises it. Guests after it that other workers had already begun (fewer
// than that bound) are finished, not replayed: only the order in which different guests' files are written
// is the loop's no longer.
#pragma once

#include <cstddef>
#include <functional>

#include "store/base/session.h"

namespace mrv {

constexpr std::size_t kGuestsAheadPerWorker = 4;

// The save's own choice (FanOutSettings::workers 0): below kAutoFanOutFrom guests the loop on the caller's
// session, from there kAutoWorkers threads. Waking the kept workers and waiting for the last of them costs
// more than ten guests' writes on a loaded machine; from some fifty guests the threads pay for it (the save
// benchmark's fan-out rows, which time the loop in the same rounds).
constexpr std::size_t kAutoFanOutFrom = 50;
constexpr int kAutoWorkers = 4;

// Calls write(session, i) for every i from 0 to count - 1: in order on the caller's session, or on the
// workers' sessions when the session asks for more than one thread, the count is above one and no client
// file rules are installed. Results that write() keeps by index are the caller's to read after the call.
void for_each_guest(Session& session, std::size_t count, const std::function<void(Session&, std::size_t)>& write);

// Whether for_each_guest would give that many guests to workers.
bool fans_out(const Session& session, std::size_t count);

}  // namespace mrv
