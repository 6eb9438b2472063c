// The DOS client's file layer: the one context (DosFiles) through which every file access of mrv goes. Its
// handle operations work on the handles that the engine's opener returns and are installed as the session's
// file rules, so the engine's routines that mrv runs follow them too. A seek or read is tried 11 times; a
// lasting failure fills FileErrorRecord and, unless failures are tolerated (reads and seeks only), ends in the
// fatal disk-error path, which shows its two boxes and throws; the handle's owner closes it as the exception
// unwinds. While LargeFileCheck is on, no seek may reach 128 MB, and a seek beyond the end of a file above
// 64 MB is refused.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "dos/runtime/notifier/notifier_client.h"
#include "dos/runtime/base/runtime.h"
#include "platform/common/le.h"
#include "store/base/errors.h"
#include "store/base/session.h"
#include "store/files/file_layer.h"
#include "store/files/file_rules.h"

namespace mrv::dos {

// Filled by every lasting failure before the fatal path runs.
struct FileErrorRecord {
  std::uint16_t ErrorCode = 0;     // the DOS error; for a write that DOS let pass short, the count it wrote
  std::uint16_t ErrorHandle = 0;   // the failing handle
  std::uint16_t ErrorIsNamed = 0;  // 1: it is the file the opener opened last, and the message shows its path
};

// The latest seek: the handle of the attempt and the position the latest successful one reached.
struct LastSeekRecord {
  std::int16_t handle = 0;
  std::uint32_t position = 0;
};

// The fatal disk-error path ended the user's operation; the start-up decides where it lands.
struct DiskFatalError : FatalStoreError {
  using FatalStoreError::FatalStoreError;
};

inline constexpr int kSeekReadAttempts = 11;
inline constexpr std::uint32_t kSeekLimit = 0x08000000;        // 128 MB: no position reaches it
inline constexpr std::uint32_t kBeyondEndLimit = 0x04000000;   // 64 MB: targets above it must lie in the file
inline constexpr std::uint16_t kOptionChangeToTarget = 0x100;  // the network wants the target directory current
inline constexpr int kKeyLineCount = 66;

class DosFiles final : public FileRules {
 public:
  // Makes the session a DOS client's and installs the rules in it for the context's lifetime. The runtime is
  // the program's on the stand-in (current directory, BIOS words, interrupts); none where only files matter.
  explicit DosFiles(Session& session, rt::Runtime* runtime = nullptr);
  // Takes the rules out again; a scratch group index still there is deleted, however the run ended.
  ~DosFiles() override;
  DosFiles(const DosFiles&) = delete;
  DosFiles& operator=(const DosFiles&) = delete;

  Session& session;
  rt::Runtime* runtime;
  FileErrorRecord error;
  std::uint16_t ToleratingFailures = 0;  // set through ToleratingScope
  std::uint16_t LargeFileCheck = 1;      // set through LargeFileCheckScope
  LastSeekRecord LastSeek;
  int last_attempts = 0;  // the attempts the latest seek or read made
  // The client's link to the resident notifier, once attached (ATTACH_NOTIFIER_LINK); none: there is no request
  // to take.
  rt::NotifierClientLink* notifier_link = nullptr;
  // The key lines' mark-up texts by number; entry 0 holds none.
  std::array<std::string, kKeyLineCount + 1> key_lines;

  FileCall read(dosfs::Handle h, std::span<std::uint8_t> buffer) override;
  FileCall write(dosfs::Handle h, std::span<const std::uint8_t> data) override;
  int seek(dosfs::Handle h, std::uint32_t* result, std::int32_t offset, int origin) override;
  int seek_text(dosfs::Handle h, std::uint32_t* result, std::int32_t offset, int origin) override;
  dosfs::Handle create_unique(std::string& directory, std::uint16_t attribute) override;

 private:
  FileRules* former_rules_;
  ClientFlavour former_flavour_;
};

// Sets ToleratingFailures for its lifetime and puts the old value back.
class ToleratingScope {
 public:
  explicit ToleratingScope(DosFiles& files) : files_(files), former_(files.ToleratingFailures) {
    files.ToleratingFailures = 1;
  }
  ~ToleratingScope() { files_.ToleratingFailures = former_; }
  ToleratingScope(const ToleratingScope&) = delete;
  ToleratingScope& operator=(const ToleratingScope&) = delete;

 private:
  DosFiles& files_;
  std::uint16_t former_;
};

// Sets LargeFileCheck for its lifetime (off for the runs that handle big files) and puts the old value back.
class LargeFileCheckScope {
 public:
  LargeFileCheckScope(DosFiles& files, bool on) : files_(files), former_(files.LargeFileCheck) {
    files.LargeFileCheck = on ? 1 : 0;
  }
  ~LargeFileCheckScope() { files_.LargeFileCheck = former_; }
  LargeFileCheckScope(const LargeFileCheckScope&) = delete;
  LargeFileCheckScope& operator=(const LargeFileCheckScope&) = delete;

 private:
  DosFiles& files_;
  std::uint16_t former_;
};

// A handle with its success flag; `error` holds the DOS error after a failure.
struct HandleResult {
  SharedFile file;
  bool ok = false;
  std::uint16_t error = 0;
};

// One DOS open, no retries.
HandleResult OPEN_HANDLE(DosFiles& files, std::string_view path, std::uint8_t mode);
// 1 when closed; 0 for no handle or a DOS error; never fatal. The owner is left empty either way.
int CLOSE_HANDLE(DosFiles& files, SharedFile& file);
// 1; 0 when it kept failing while failures are tolerated. Fills LastSeek and the result place.
int SEEK_HANDLE(DosFiles& files, dosfs::Handle h, std::uint32_t* result, std::int32_t offset, int method);
// As SEEK_HANDLE; -1, without moving, for a target above 64 MB beyond the file's end while the check is on.
int SEEK_WITHIN_FILE(DosFiles& files, dosfs::Handle h, std::uint32_t* result, std::int32_t offset, int method);
// The bytes read (a short read is no failure), ok; not ok only when it kept failing while tolerated.
FileCall READ_HANDLE(DosFiles& files, dosfs::Handle h, std::span<std::uint8_t> buffer);
// 1; a DOS error or fewer bytes than asked (none included) is fatal. A write of 0 bytes cuts the file.
int WRITE_HANDLE(DosFiles& files, dosfs::Handle h, std::span<const std::uint8_t> data);

// The fatal disk-error path over FileErrorRecord: a user being added is removed again, " FATAL ERROR: Cannot
// write to disk " with the path (when ErrorIsNamed) or the decimal handle, then "ERROR CODE:" with the code.
[[noreturn]] void ABORT_ON_WRITE_ERROR(DosFiles& files);

}  // namespace mrv::dos
