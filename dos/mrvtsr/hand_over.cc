/*
 * Carries settings from a second start to the resident copy through one fixed record in the copy's
 * data segment. HAND_OVER builds the new record aside and returns early on an error, so a refused
 * start leaves the old record as it was. It then writes the record with interrupts off and raises
 * the serial. take_hand_over compares that serial with the last one it saw and applies a record
 * once. A zero field means no change, while a user list replaces the former one whole or, if its
 * set-up fails, not at all.
 */
#include "dos/mrvtsr/hand_over.h"

#include <algorithm>
#include <cstring>

#include "dos/mrvtsr/watched_users.h"
#include "dos/runtime/keys/hot_keys.h"
#include "dos/runtime/notifier/notifier_link.h"
#include "platform/dos/vpc/machine.h"
#include "store/users/name_lookup.h"

namespace mrv::mrvtsr {
namespace {

// The copy's data directory: its path text up to the user's part.
std::string data_directory_of(vpc::Machine& m, std::uint16_t copy) {
  // Both path fields are offsets in the same segment, so their difference is the length of the
  // directory part: text at 0x100 with the cut at 0x109 gives at most 9 characters. A cut that is
  // not beyond the text gives an empty directory, and 0x60 bounds the scan for the closing zero.
  const auto& link = m.record_at<rt::NotifierLink>(copy, rt::kNotifierLinkOffset);
  const auto& block = m.record_at<rt::NotifierSharedBlock>(link.block_segment, link.block_offset);
  const char* text = &m.record_at<char>(link.block_segment, block.path_text);
  const std::size_t cut = block.path_cut > block.path_text ? block.path_cut - block.path_text : 0;
  return std::string(text, strnlen(text, std::min<std::size_t>(cut, 0x60)));
}

}  // namespace

std::string HAND_OVER(rt::Runtime& rt, std::uint16_t copy, const NotifierSettings& s) {
  const auto& header = rt.machine.record_at<rt::RtHeader>(copy, rt::kImageOffset);
  HandOver& h = rt.machine.record_at<HandOver>(header.data_segment, kHandOverOffset);
  HandOver next{};
  // An unset option becomes 0 and so leaves the copy's state alone. The no-repeat mode can be
  // switched on this way but not off.
  next.popups = s.popups ? (*s.popups ? 1 : 2) : 0;
  next.no_repeat = s.no_repeat ? 1 : 0;
  next.in_out = s.in_out == InOut::kIn ? 1 : s.in_out == InOut::kOut ? 2 : 0;
  std::vector<UserSwitch> users;
  // Entries without a name are dropped before the count is checked, so they do not use up the
  // limit.
  for (const UserSwitch& u : s.users) {
    if (!u.name.empty()) users.push_back(u);
  }
  if (users.size() > kMaxUsers) return "Error: Too many MRVTSR users specified (max=10).";
  if (!users.empty()) {
    // This notifier serves the lookup alone; the names are checked in the directory the resident
    // copy uses, not in that of the new start.
    ResidentNotifier lookup(rt);
    lookup.data_dir = data_directory_of(rt.machine, copy);
    if (!OPEN_ENGINE(lookup)) return "Cannot find file: " + lookup.data_dir + "NAMESTR.DAT";
    for (std::size_t i = 0; i < users.size(); ++i) {
      if (find_logon_user(*lookup.session, users[i].name) <= 0) return "Cannot find user name: " + users[i].name;
      HandedUser& out = next.users[i];
      // A name of 16 bytes fills the field without a closing zero; a shorter one ends in the zeros
      // of next{}. The reader therefore has to bound its scan by the field's size.
      std::memcpy(out.name, users[i].name.data(), std::min<std::size_t>(users[i].name.size(), sizeof out.name));
      out.watch_mask = users[i].watch_mask;
      out.no_fyi = users[i].no_fyi ? 1 : 0;
      out.key_count = static_cast<std::uint8_t>(std::min<std::size_t>(users[i].keys.size(), 2));
      for (std::size_t k = 0; k < out.key_count; ++k) out.keys[k] = users[i].keys[k];
    }
    next.user_count = static_cast<std::uint16_t>(users.size());
  }
  {
    std::lock_guard<std::mutex> interrupts_off(rt.interrupts);
    // The old serial is kept because the assignment overwrites it with the 0 of next{}. Wrapping
    // from 0xFFFF to 0 does no harm, as the reader tests only for a difference.
    const std::uint16_t serial = h.serial;
    h = next;
    vpc::atomic_word(h.serial).store(static_cast<std::uint16_t>(serial + 1));
  }
  if (s.popups) return *s.popups ? "MRVTSR notification Pop-Up is ON." : "MRVTSR notification Pop-Up is OFF.";
  return "The resident MRVTSR was enabled.";
}

void take_hand_over(ResidentNotifier& n) {
  HandOver& h = n.rt.data<HandOver>(kHandOverOffset);
  const std::uint16_t serial = vpc::atomic_word(h.serial).load();
  if (serial == n.serial_seen) return;
  // Noted before anything is applied, so a record whose users cannot be set up is not tried again
  // at each step.
  n.serial_seen = serial;
  if (h.popups != 0) n.popups = h.popups == 1;
  if (h.no_repeat != 0) n.settings.no_repeat = true;
  if (h.in_out != 0) {
    n.in_out = h.in_out;
    if (!n.users.empty()) n.users.front().read_now = true;
  }
  // A count of 0 keeps the present users; one above the array's size is refused before it can
  // index past the end.
  if (h.user_count == 0 || h.user_count > kMaxUsers) return;
  std::vector<UserSwitch> switches;
  for (std::uint16_t i = 0; i < h.user_count; ++i) {
    const HandedUser& in = h.users[i];
    UserSwitch u;
    u.name.assign(in.name, strnlen(in.name, sizeof in.name));
    u.watch_mask = in.watch_mask;
    u.no_fyi = in.no_fyi != 0;
    for (std::uint8_t k = 0; k < std::min<std::uint8_t>(in.key_count, 2); ++k) u.keys.push_back(in.keys[k]);
    switches.push_back(u);
  }
  // The former users and switches are moved aside, not dropped, because SET_UP_USERS works on the
  // live notifier and may fail. Its empty result means success.
  std::vector<WatchedUser> before = std::move(n.users);
  std::vector<UserSwitch> switches_before = std::move(n.settings.users);
  n.users.clear();
  n.settings.users = switches;
  bool set_up = false;
  {
    std::lock_guard<std::mutex> one_step(n.engine_use);
    set_up = SET_UP_USERS(n).empty();
  }
  if (!set_up) {
    n.users = std::move(before);
    n.settings.users = std::move(switches_before);
    return;
  }
  // The old index could lie past the end of a shorter list. The timings depend on the number of
  // users, so they and the step period are worked out again.
  n.current = 0;
  n.timings = user_timings(n.settings.timings, static_cast<int>(n.users.size()));
  n.step.period = n.timings.step;
  std::lock_guard<std::mutex> interrupts_off(n.rt.interrupts);
  for (const WatchedUser& u : n.users) {
    for (std::uint16_t k : u.keys) rt::ADD_HOT_KEY(n.rt, k);
  }
}

}  // namespace mrv::mrvtsr
