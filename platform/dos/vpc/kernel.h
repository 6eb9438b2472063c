// The DOS kernel services of one program of the session (one Linux process): memory blocks, the PSP and the
// environment, program execution and staying resident, vectors, files through dosfs with this process's own
// DOS handles, drives and directories, date and time from the machine's clock, and the console. The BIOS
// services and ports the library calls are reached from here too. Every routine answers as its DOS
// function does; DOS error codes come back in the results. As DOS, the services are not reentrant: an
// interrupt handler of the program must not use them while the program's own code may.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/dos/vpc/bios_clock.h"
#include "platform/dosfs/dosfs.h"
#include "platform/dos/vpc/interrupts.h"
#include "platform/dos/vpc/machine.h"
#include "platform/dos/vpc/memory_chain.h"

namespace mrv::vpc {

struct DosResult {
  std::uint32_t value = 0;
  std::uint16_t error = 0;
  bool ok() const { return error == 0; }
};

// DOS's 43-byte find-first/find-next record; the search state behind it stays in the process.
struct DosFindRecord {
  std::uint8_t reserved[21];
  std::uint8_t attribute;
  le16 time;
  le16 date;
  le32 size;
  std::uint8_t name[13];
};
static_assert(sizeof(DosFindRecord) == 43);
static_assert(offsetof(DosFindRecord, attribute) == 21 && offsetof(DosFindRecord, name) == 30);

// Return word of 4Dh: the termination type in the high byte.
enum TerminationType : std::uint8_t { kEndedNormally = 0, kEndedAbnormally = 1, kEndedResident = 3 };

class Kernel {
 public:
  // The program the session's host started: MRV_VPC_SESSION and MRV_VPC_PSP name it. nullptr outside a session.
  static std::unique_ptr<Kernel> from_environment();
  // A process that takes a slot of its own in a session without being started by its host (tests, tools).
  static std::unique_ptr<Kernel> start_detached(Machine machine, std::string_view dos_path);

  // The program of the slot at that index of the process table, kept for its life: its PSP may be another
  // program's once it has left.
  Kernel(Machine machine, std::uint16_t slot_index, bool detached);
  ~Kernel();
  Kernel(const Kernel&) = delete;
  Kernel& operator=(const Kernel&) = delete;

  Machine& machine() { return machine_; }
  std::uint16_t psp() const { return psp_; }
  ProgramSegmentPrefix& psp_record() { return machine_.record_at<ProgramSegmentPrefix>(psp_); }

  // 30h: major version in the low byte.
  std::uint16_t dos_version() const;
  // 48h, 49h, 4Ah; 52h's first memory control block. As in DOS, freeing the block of another program that
  // stays resident (its PSP) removes that program: its process ends, and the call returns once the host has
  // freed its blocks and unhooked its handlers.
  ChainResult allocate_memory(std::uint16_t paragraphs);
  ChainResult free_memory(std::uint16_t segment);
  ChainResult resize_memory(std::uint16_t segment, std::uint16_t paragraphs);
  std::uint16_t first_mcb_segment() const;
  // 50h, 51h/62h.
  std::uint16_t current_psp() const { return current_psp_; }
  void set_current_psp(std::uint16_t psp) { current_psp_ = psp; }
  // 33h: Ctrl-Break checking.
  bool break_check() const;
  void set_break_check(bool on);

  // 35h/25h. Vectors 22h-24h are the program's own (kept in its PSP); every other one is the machine's.
  FarPtr get_vector(std::uint8_t number);
  void set_vector(std::uint8_t number, FarPtr pointer);
  // A handler of this program, as a far pointer the vector table can hold.
  FarPtr add_interrupt_handler(InterruptHandler handler);
  // A software interrupt through the vector chain; returns the handlers' registers. Int 21h is this
  // program's own kernel (dos_call).
  Registers raise(std::uint8_t number, Registers registers);
  // A far call of an entry point the machine provides (the XMS driver's); registers in and out.
  void call_far(FarPtr entry, Registers& registers);
  // Int 21h with registers, for the library's CALL_DOS gate: the pointers (DS:DX, ES:BX, DS:SI, ES:DI) are
  // addresses in the machine's memory. Carry and AX report errors; an unknown function of DOS's own range
  // answers carry and error 1, one beyond it (a network shell's) AL = 0, as DOS without the shell does.
  void dos_call(Registers& registers);
  // 44h: device information (00h, 01h), input and output status (06h, 07h), removable and remote drive
  // (08h, 09h: fixed, local), remote handle (0Ah), sharing retries (0Bh).
  void ioctl(Registers& registers);
  // E3h, request 16h: the NetWare connection's object name, when the session has the shell.
  std::uint8_t connection_information(Registers& registers);

  std::uint16_t environment_segment() { return psp_record().environment_segment; }
  // The program's full DOS path behind the environment strings ("C:\DIR\NAME.EXE").
  std::string program_path();
  // The command tail from the PSP (at most 127 characters).
  std::string command_tail();

  // 4B00h: runs a program and waits for it to end or stay resident; the value is the 4Dh return word.
  // 2 when the program does not exist, 3 for a bad path, 8 when memory runs short, 11 for a command tail
  // longer than the 126 characters a PSP holds (refused rather than cut).
  DosResult exec(std::string_view program, std::string_view tail, std::uint16_t environment = 0);
  std::uint16_t child_return_word() const { return child_return_word_; }  // 4Dh
  // 4Ch: ends the program with the exit code.
  [[noreturn]] void terminate(std::uint8_t code);
  // 31h: keeps `paragraphs` of the program's block, lets the parent go on, and stays as an interrupt-driven
  // resident until a handler of its own calls end_resident().
  [[noreturn]] void stay_resident(std::uint8_t code, std::uint16_t paragraphs);
  // From a handler: the resident process ends once the interrupt has been answered.
  void end_resident();
  // Stops the program that holds the console and takes the screen for a pop-up; give_back() resumes it.
  // False when there is none, and when it is inside a DOS file service (try again a little later, as a
  // resident program waits for the InDOS flag to clear).
  bool hold_foreground();
  void give_back_foreground();

  // Files, by DOS handle of this process (0-4 are the standard devices).
  DosResult open_file(std::string_view path, std::uint8_t mode);                   // 3Dh
  DosResult create_file(std::string_view path, std::uint16_t attributes);          // 3Ch
  DosResult create_new_file(std::string_view path, std::uint16_t attributes);      // 5Bh
  DosResult create_unique_file(std::string& directory, std::uint16_t attributes);  // 5Ah, appends the name
  DosResult close_file(std::uint16_t handle);                                      // 3Eh
  DosResult read_file(std::uint16_t handle, std::span<std::uint8_t> buffer);       // 3Fh
  DosResult write_file(std::uint16_t handle, std::span<const std::uint8_t> data);  // 40h
  DosResult seek_file(std::uint16_t handle, std::int32_t offset, int origin);      // 42h
  DosResult lock_region(std::uint16_t handle, std::uint32_t offset, std::uint32_t length, bool lock);  // 5Ch
  DosResult get_file_time(std::uint16_t handle);                        // 5700h: date high word, time low word
  DosResult set_file_time(std::uint16_t handle, std::uint32_t packed);  // 5701h
  DosResult delete_file(std::string_view path);                         // 41h
  DosResult rename_file(std::string_view from, std::string_view to);    // 56h
  DosResult get_attributes(std::string_view path);                      // 4300h
  DosResult find_first(std::string_view pattern, std::uint16_t attributes, DosFindRecord& record);  // 4Eh
  DosResult find_next(DosFindRecord& record);                                                       // 4Fh
  DosResult make_directory(std::string_view path);                                                  // 39h
  DosResult remove_directory(std::string_view path);                                                // 3Ah
  DosResult change_directory(std::string_view path);                                                // 3Bh
  // 47h: drive 0 = current, 1 = A; the path without drive and leading backslash.
  DosResult get_current_directory(std::uint8_t drive, std::string& path);
  // 4400h: the device information word of a handle (bit 7 a device; for a file its drive, 0 = A).
  DosResult device_information(std::uint16_t handle);
  // 4406h: 0xFF when the handle has input waiting (a key, or a file not at its end), else 0.
  DosResult input_status(std::uint16_t handle);
  // 4408h: 1 for a fixed drive (0 = current, 1 = A); 15 for a drive that is not mapped.
  DosResult drive_is_fixed(std::uint8_t drive);
  // The drives that are mapped: bit n for drive n (0 = A).
  std::uint32_t mapped_drives() const;
  std::uint8_t current_drive() const;                  // 19h: 0 = A
  std::uint8_t set_current_drive(std::uint8_t drive);  // 0Eh: answers the number of drive letters

  // 2Ah and 2Ch, from the machine's clock.
  ClockDate get_date() const;
  ClockTime get_time() const;

  // The console: output through the BIOS teletype (and the session's transcript), line input with echo.
  void write_console(std::string_view bytes);
  // What a program drew on the screen itself, as console text: the transcript, and standard output in a
  // session without a terminal.
  void record_console_output(std::string_view bytes);
  std::string read_console_line(std::size_t max);

  // BIOS keyboard (int 16h), video (int 10h) and ports.
  std::uint16_t read_key(bool enhanced);
  std::optional<std::uint16_t> peek_key(bool enhanced);
  std::uint8_t shift_flags();
  void video_bios(Registers& registers);
  std::uint8_t port_in(std::uint16_t port);
  void port_out(std::uint16_t port, std::uint8_t value);

 private:
  enum class Device { kClosed, kConsole, kNull, kFile, kExpandedMemory };
  struct HandleEntry {
    Device device = Device::kClosed;
    dosfs::Handle file = 0;
    std::uint8_t drive = 0;  // 0 = A
  };
  ProcessSlot& slot();
  // Ends the resident program whose PSP is `segment`; true once the host has released it.
  bool end_resident_at(std::uint16_t segment);
  DosResult add_file_handle(dosfs::Result<dosfs::Handle> opened, int drive);
  // Int 24h for a read or write fault: the program's critical-error handler answers (ignore, retry, fail);
  // without one of its own, "fail".
  std::uint8_t critical_error(bool writing, std::uint8_t drive, std::uint16_t error);
  template <typename Transfer>
  DosResult transfer_with_critical_errors(const HandleEntry& e, bool writing, Transfer transfer);
  HandleEntry* entry(std::uint16_t handle);
  void close_all_files();
  void wait_for_console();

  Machine machine_;
  std::uint16_t slot_index_;
  std::uint16_t psp_;
  bool detached_;
  std::uint16_t current_psp_;
  std::uint16_t child_return_word_ = 0;
  bool echo_to_stdout_ = false;
  std::array<HandleEntry, 20> handles_{};
  std::map<std::uint16_t, dosfs::FindData> searches_;
  std::uint16_t next_search_ = 1;
  std::uint16_t held_psp_ = 0;  // the program a pop-up of this one holds: its PSP, id and parent
  std::uint32_t held_pid_ = 0;
  std::uint16_t held_parent_ = 0;
  FarPtr dta_;
  InterruptServer server_;
};

}  // namespace mrv::vpc
