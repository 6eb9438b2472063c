// The profile calls of Windows 3.1: WIN.INI (GetProfileString and its kin) and private profile files such as
// "Marovane.ini", both kept in the Windows directory of the Unix user (by default "marovane" under the XDG
// config directory) unless a private file is named with a directory. A name with a backslash is a DOS path
// (the host directory up to the first backslash, DOS names after it, as every program of the system names
// files); one with a slash is a host path. The file semantics are those of profile_file.h.
#pragma once

#include <string>

#include "platform/win/core/types.h"

namespace mrv::win {

// The length copied (at most size - 1, with a zero byte); the default when the key is missing. A null key
// gives every key of the section, each ended by a zero byte, with one more zero byte at the end.
int GetProfileString(LPCSTR section, LPCSTR key, LPCSTR default_value, LPSTR buffer, int size);
int GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR default_value, LPSTR buffer, int size, LPCSTR file);
// The decimal number the value starts with (after blanks), 0 when it starts otherwise; the default when missing.
UINT GetProfileInt(LPCSTR section, LPCSTR key, int default_value);
UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int default_value, LPCSTR file);
// A null value removes the key, a null key the whole section.
BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value);
BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file);
UINT GetWindowsDirectory(LPSTR buffer, UINT size);

// Helpers for the layer's own code.
std::string windows_directory();  // made when missing
std::string profile_path(const std::string& name);

}  // namespace mrv::win
