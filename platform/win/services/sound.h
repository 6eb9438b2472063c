// The sound library (MMSYSTEM.DLL): sndPlaySound plays a WAV file through the system's audio, with the player
// that the settings name ("auto": aplay, else paplay, when installed); every sound asked for is kept, so tests
// see them without a player. waveOutGetNumDevs counts 1 device when there is a player, else 0.
#pragma once

#include <string>

#include "platform/win/core/types.h"

namespace mrv::win {

inline constexpr UINT SND_SYNC = 0x0000;
inline constexpr UINT SND_ASYNC = 0x0001;
inline constexpr UINT SND_NODEFAULT = 0x0002;
inline constexpr UINT SND_MEMORY = 0x0004;
inline constexpr UINT SND_LOOP = 0x0008;
inline constexpr UINT SND_NOSTOP = 0x0010;

BOOL sndPlaySound(LPCSTR file, UINT flags);  // FALSE when the file is missing or no player started
UINT waveOutGetNumDevs();

// Helpers for the layer's own code: the player's host path, "" for none.
std::string sound_player();
// The companion library's PlaySound: the sound of WIN.INI's [sounds] entry of that name (its file before the
// comma). FALSE when the entry is missing or nothing plays.
BOOL play_named_sound(LPCSTR name, UINT mode);
// MessageBeep's sound: WIN.INI's [sounds] entry for the beep's kind (SystemHand, SystemQuestion,
// SystemExclamation, SystemAsterisk, else SystemDefault) when there is a player and the entry names a file;
// false when the speaker is to beep instead.
bool play_beep_sound(UINT type);

}  // namespace mrv::win
