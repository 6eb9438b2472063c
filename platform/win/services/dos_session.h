// WinExec of a DOS program: a ".PIF" (the program, title, start-up directory and parameters it names) or a
// DOS program of the stand-in (a file beside its host, vpchost) starts in a DOS session of its own.
//
// The session's drives are made from the host paths: drive C is the start-up directory (else the program's
// directory) and the current one; every other host path in the command tail (a word, or a switch's value
// such as "/D/srv/data") becomes a path on a further drive, D on, made of its directory, so that
// "/D/srv/data" reaches the program as "/DD:\DATA". The session's COM ports are the devices [Ports] of
// Marovane.ini names, as for the windowed programs. The command reaches the session through its host's
// environment, never its command line, so a password in it does not show in the process list.
//
// On a live desktop the session runs in a terminal window of its own titled as the PIF says: the terminal
// emulator of [DOS] Terminal= in Marovane.ini (an xterm-like one that takes -T and -e; "xterm" by default),
// kept by the stand-in's `vpcwindow`, which puts the window among the user's windows in the desktop registry,
// raises the terminal when it is activated or restored from another program, and leaves when the session
// ends. Without a display the session is headless (the tests reach it with vpcctl by the name the journal
// tells), and the DOS box is a window of the starter's own desktop until the session ends.
//
// Failures answer as WinExec does: 2 when the PIF, its program, the stand-in or the terminal emulator is
// missing (the journal names which), 11 for a PIF that is none, 8 when the system has no room for a process.
#pragma once

#include <string>

#include "platform/win/core/types.h"

namespace mrv::win {

// `program`: the host file of the PIF or the DOS program; `tail`: the rest of WinExec's line.
UINT start_dos_program(const std::string& program, const std::string& tail, UINT show);
// Whether a host program file is a DOS program of the stand-in rather than a Linux one.
bool is_dos_program(const std::string& host_path);

}  // namespace mrv::win
