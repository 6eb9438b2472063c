#include "dos/store/files/dos_files.h"

#include <string>

#include "dos/store/files/unique_files.h"
#include "store/base/texts.h"
#include "store/exchange/remote_guest_index.h"
#include "store/users/accounts.h"

namespace mrv::dos {

namespace {

constexpr int kTextFatalWrite = 498;  // " FATAL ERROR: Cannot write to disk "
constexpr std::string_view kErrorCodeText = "ERROR CODE:";
constexpr std::string_view kSeekCheckText = "128 Meg Seek Check";
constexpr std::string_view kSeekCheckSecondLine = " !!";

// The first attempt and up to ten more while DOS reports an error, with the session's pause between them.
template <typename Call>
auto with_retries(DosFiles& files, Call call) {
  auto r = call();
  files.last_attempts = 1;
  while (!r.ok() && files.last_attempts < kSeekReadAttempts) {
    pause_between_attempts(files.session);
    r = call();
    ++files.last_attempts;
  }
  return r;
}

// Fills FileErrorRecord; 0 when the caller may go on (a tolerated seek or read), else the fatal path.
int lasting_failure(DosFiles& files, dosfs::Handle h, std::uint16_t code, bool tolerable) {
  const dosfs::Handle opened_last = *files.session.opener.opened_last;
  files.error.ErrorCode = code;
  files.error.ErrorHandle = static_cast<std::uint16_t>(h);
  files.error.ErrorIsNamed = opened_last > 0 && opened_last == h ? 1 : 0;
  if (tolerable && files.ToleratingFailures) return 0;
  ABORT_ON_WRITE_ERROR(files);
}

}  // namespace

DosFiles::DosFiles(Session& s, rt::Runtime* rt)
    : session(s), runtime(rt), former_rules_(s.file_layer.rules), former_flavour_(s.flavour) {
  session.file_layer.rules = this;
  session.flavour = ClientFlavour::kDos;
}

DosFiles::~DosFiles() {
  GroupFileState& g = session.group_files;
  if (g.guest_index_exists) {
    g.guest_index_kept = false;
    try {
      DISCARD_GUEST_INDEX(session);
    } catch (...) {
      // The run is over; a file that cannot go now is left for the next run's manager.
    }
  }
  session.file_layer.rules = former_rules_;
  session.flavour = former_flavour_;
}

FileCall DosFiles::read(dosfs::Handle h, std::span<std::uint8_t> buffer) { return READ_HANDLE(*this, h, buffer); }

FileCall DosFiles::write(dosfs::Handle h, std::span<const std::uint8_t> data) {
  WRITE_HANDLE(*this, h, data);
  const auto n = static_cast<std::uint32_t>(data.size());
  return {true, static_cast<std::uint16_t>(n), n};
}

int DosFiles::seek(dosfs::Handle h, std::uint32_t* result, std::int32_t offset, int origin) {
  return SEEK_HANDLE(*this, h, result, offset, origin);
}

int DosFiles::seek_text(dosfs::Handle h, std::uint32_t* result, std::int32_t offset, int origin) {
  return SEEK_WITHIN_FILE(*this, h, result, offset, origin);
}

dosfs::Handle DosFiles::create_unique(std::string& directory, std::uint16_t attribute) {
  HandleResult made = CREATE_UNIQUE_FILE(*this, directory, attribute);
  return made.ok ? made.file.release() : 0;
}

HandleResult OPEN_HANDLE(DosFiles& files, std::string_view path, std::uint8_t mode) {
  const FileCall r = OPEN_FILE(path, mode);
  if (!r.ok) return {{}, false, r.value};
  const auto h = static_cast<dosfs::Handle>(r.value);
  // The number is free again, so the opener's file of that number is closed: it must not be named for this one.
  if (dosfs::Handle& last = *files.session.opener.opened_last; last == h) last = 0;
  return {SharedFile(h), true, 0};
}

int CLOSE_HANDLE(DosFiles& files, SharedFile& file) {
  if (!file) return 0;
  if (dosfs::Handle& last = *files.session.opener.opened_last; last == file.handle()) last = 0;
  return file.close() == 0 ? 1 : 0;
}

int SEEK_HANDLE(DosFiles& files, dosfs::Handle h, std::uint32_t* result, std::int32_t offset, int method) {
  files.LastSeek.handle = h;
  const auto r = with_retries(files, [&] { return dosfs::seek(h, offset, method); });
  if (!r.ok()) return lasting_failure(files, h, r.error, true);
  if (files.LargeFileCheck && r.value >= kSeekLimit)
    SHOW_FATAL_ERROR(files.session, kSeekCheckText, kSeekCheckSecondLine);
  files.LastSeek.position = r.value;
  if (result) *result = r.value;
  return 1;
}

int SEEK_WITHIN_FILE(DosFiles& files, dosfs::Handle h, std::uint32_t* result, std::int32_t offset, int method) {
  if (files.LargeFileCheck && offset > static_cast<std::int32_t>(kBeyondEndLimit)) {
    const auto size = dosfs::file_size(h);
    if (size.ok() && size.value < static_cast<std::uint32_t>(offset)) return -1;
  }
  return SEEK_HANDLE(files, h, result, offset, method);
}

FileCall READ_HANDLE(DosFiles& files, dosfs::Handle h, std::span<std::uint8_t> buffer) {
  const auto r = with_retries(files, [&] { return dosfs::read(h, buffer); });
  if (!r.ok()) return {lasting_failure(files, h, r.error, true) != 0, 0, 0};
  return {true, static_cast<std::uint16_t>(r.value), r.value};
}

int WRITE_HANDLE(DosFiles& files, dosfs::Handle h, std::span<const std::uint8_t> data) {
  const auto r = dosfs::write(h, data);
  if (r.ok() && r.value >= data.size()) return 1;
  // A short write that DOS reports as such gives its error; one it lets pass gives the count it wrote.
  return lasting_failure(files, h, r.ok() ? static_cast<std::uint16_t>(r.value) : r.error, false);
}

void ABORT_ON_WRITE_ERROR(DosFiles& files) {
  Session& session = files.session;
  if (const int n = session.client.user_being_created) {
    session.client.user_being_created = 0;
    DELETE_NAME(session, n);
  }
  const std::string where = files.error.ErrorIsNamed ? session.opener.opened_last_path
                                                     : std::to_string(files.error.ErrorHandle);
  const std::string code = std::to_string(files.error.ErrorCode);
  session.ui.show_message(text_by_number(kTextFatalWrite), where, MessageKind::kError);
  session.ui.show_message(kErrorCodeText, code, MessageKind::kError);
  throw DiskFatalError("cannot write to disk: " + where + ", error " + code);
}

}  // namespace mrv::dos
