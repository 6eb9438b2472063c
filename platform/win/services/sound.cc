/*
 * Turns sound requests into runs of an outside player program. Named sounds and beeps are looked
 * up in WIN.INI's [sounds] section and handed to sndPlaySound, which notes the request, finds the
 * file and starts the player. The player is looked up afresh on each call, so nothing about it is
 * cached here.
 */
#include "platform/win/services/sound.h"

#include <sys/stat.h>

#include <array>

#include "platform/win/dialogs/message_box.h"
#include "platform/win/services/profile.h"
#include "platform/win/services/program_services.h"
#include "platform/win/services/spawn.h"
#include "platform/win/core/system.h"

namespace mrv::win {
namespace {

// A bare name lies in the Windows directory, as the sounds that WIN.INI names do.
std::string wave_path(const std::string& file) { return profile_path(file); }

}  // namespace

std::string sound_player() {
  const std::string& set = sys().services().options.sound_player;
  if (set.empty()) return "";
  if (set != "auto") return find_on_path(set);
  for (const char* candidate : {"aplay", "paplay"})
    if (std::string found = find_on_path(candidate); !found.empty()) return found;
  return "";
}

BOOL sndPlaySound(LPCSTR file, UINT flags) {
  if (!file || (flags & SND_MEMORY)) return FALSE;
  // Noted before the file and the player are checked, so a request that ends in FALSE below is on
  // the list too.
  sys().services().sounds.push_back(file);
  std::string path = wave_path(file);
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return FALSE;
  std::string player = sound_player();
  if (player.empty()) return FALSE;
  std::vector<std::string> args;
  // The slash matches the whole file name: "/usr/bin/aplay" gets the option, a program called
  // "myaplay" does not.
  if (player.ends_with("/aplay")) args.push_back("-q");
  args.push_back(path);
  // Without SND_ASYNC this blocks until the player has ended. TRUE means only that it started; its
  // exit code is not looked at.
  return spawn_program(player, args, !(flags & SND_ASYNC)).error == 0 ? TRUE : FALSE;
}

UINT waveOutGetNumDevs() { return sound_player().empty() ? 0 : 1; }

BOOL play_named_sound(LPCSTR name, UINT) {
  if (!name) return FALSE;
  std::array<char, 260> entry{};
  if (GetProfileString("sounds", name, "", entry.data(), static_cast<int>(entry.size())) == 0) return FALSE;
  std::string file(entry.data());
  // "ding.wav,Ding" becomes "ding.wav"; without a comma the whole entry stays.
  file = file.substr(0, file.find(','));
  while (!file.empty() && file.back() == ' ') file.pop_back();
  return !file.empty() && sndPlaySound(file.c_str(), SND_ASYNC | SND_NODEFAULT);
}

bool play_beep_sound(UINT type) {
  if (sound_player().empty()) return false;
  const char* key = type == MB_ICONHAND          ? "SystemHand"
                    : type == MB_ICONQUESTION    ? "SystemQuestion"
                    : type == MB_ICONEXCLAMATION ? "SystemExclamation"
                    : type == MB_ICONASTERISK    ? "SystemAsterisk"
                                                 : "SystemDefault";
  return play_named_sound(key, 0) != FALSE;
}

}  // namespace mrv::win
