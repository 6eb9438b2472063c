// Kernel services of a program: starting another program (WinExec), the error mode, the DOS environment,
// testing for a file (OpenFile with OF_EXIST), the Windows flags, and help requests (WinHelp).
//
// WinExec runs the program named by the first word of the command line directly, never through a shell: the
// rest of the line after one blank, the command tail, reaches it unchanged as its one argument, so ";", "$(...)"
// or quotes in it mean nothing. The name is looked up as a host path, as a DOS path, then on PATH, with ".EXE"
// and without. A ".PIF", or a DOS program of the stand-in, starts in a DOS session instead (dos_session.h).
// The result is a handle-like number of 32 or more, or below 32 on failure (2 file not found, 3 path not
// found, 8 out of memory, 11 not a program).
//
// WinHelp keeps every request; when a help viewer is set and the help file is there, the viewer is started with
// the file, the command and its data as three arguments. A missing file is named in a message box, as is a
// missing viewer; the call then answers FALSE.
#pragma once

#include <string>

#include "platform/win/core/types.h"

namespace mrv::win {

inline constexpr UINT SEM_FAILCRITICALERRORS = 0x0001;
inline constexpr UINT SEM_NOOPENFILEERRORBOX = 0x8000;

inline constexpr UINT OF_READ = 0x0000;
inline constexpr UINT OF_PARSE = 0x0100;
inline constexpr UINT OF_DELETE = 0x0200;
inline constexpr UINT OF_EXIST = 0x4000;
inline constexpr int HFILE_ERROR = -1;

inline constexpr DWORD WF_PMODE = 0x0001;
inline constexpr DWORD WF_CPU386 = 0x0004;
inline constexpr DWORD WF_STANDARD = 0x0010;
inline constexpr DWORD WF_ENHANCED = 0x0020;
inline constexpr DWORD WF_80x87 = 0x0400;

inline constexpr UINT HELP_CONTEXT = 0x0001;
inline constexpr UINT HELP_QUIT = 0x0002;
inline constexpr UINT HELP_INDEX = 0x0003;
inline constexpr UINT HELP_CONTENTS = 0x0003;
inline constexpr UINT HELP_HELPONHELP = 0x0004;
inline constexpr UINT HELP_KEY = 0x0101;

struct OFSTRUCT {
  BYTE cBytes = 0;
  BYTE fFixedDisk = 0;
  UINT nErrCode = 0;
  BYTE reserved[4] = {};
  char szPathName[128] = {};
};

UINT WinExec(LPCSTR command_line, UINT show);

// WinExec for a starter that must hand the program a secret (a password): the program inherits a descriptor
// from which it reads the secret, and the environment variable `variable` holds its number; the secret is never
// on a command line. The started program's process comes back too (0 for a DOS session, which gets no secret:
// its command reaches it through its host's environment alone).
struct ExecStarted {
  UINT result = 0;
  int pid = 0;
};
struct HandedSecret {
  std::string variable;
  std::string value;
};
ExecStarted exec_program(const std::string& command_line, UINT show, const HandedSecret& secret = {});
UINT SetErrorMode(UINT mode);  // the previous mode
LPSTR GetDOSEnvironment();     // "NAME=value" strings, each ended by a zero byte, a second zero byte at the end
// OF_EXIST and OF_PARSE: the full name in szPathName; 1 when the file exists (OF_EXIST), HFILE_ERROR with
// nErrCode 2 when not. Opening files is dosfs's work: any other style is refused with nErrCode 5.
int OpenFile(LPCSTR name, OFSTRUCT* info, UINT style);
DWORD GetWinFlags();  // 386 enhanced mode with a coprocessor
BOOL WinHelp(HWND hwnd, LPCSTR help_file, UINT command, DWORD data);

// Helpers for the layer's own code: the running program's file, as set or as Linux knows it.
std::string program_file();

}  // namespace mrv::win
