/*
 * Creates files whose names DOS picks and, where the system option asks for it, makes the target
 * directory current meanwhile. The directory guard translates a dosfs path to the program's drive
 * letter, remembers both drives' directories, and restores them when destroyed. Without a runtime
 * or a matching drive the guard does nothing, and the creation goes ahead all the same.
 */
#include "dos/store/files/unique_files.h"

#include <cctype>

#include "platform/dos/vpc/dos_paths.h"

namespace mrv::dos {

std::optional<std::string> dos_path_of(const rt::Runtime& runtime, std::string_view dosfs_path) {
  for (int drive = 0; drive < 26; ++drive) {
    const std::string host = vpc::drive_directory(runtime.machine, drive);
    if (host.empty() || dosfs_path.substr(0, host.size()) != host) continue;
    const std::string_view rest = dosfs_path.substr(host.size());
    // The prefix must end at a path boundary: with D mapped to C:\DATA, C:\DATAX\GROUPS begins
    // with the same text but lies outside the drive.
    if (!rest.empty() && rest.front() != '\\') continue;
    std::string dos(1, static_cast<char>('A' + drive));
    dos += ':';
    dos += rest.empty() ? std::string_view("\\") : rest;
    return dos;
  }
  return std::nullopt;
}

CurrentDirectoryChange::CurrentDirectoryChange(rt::Runtime* runtime, std::string_view dosfs_directory) {
  if (!runtime) return;
  std::string target(dosfs_directory);
  while (!target.empty() && target.back() == '\\') target.pop_back();
  const std::optional<std::string> dos = dos_path_of(*runtime, target);
  if (!dos) return;
  vpc::Kernel& kernel = runtime->kernel;
  drive_ = kernel.current_drive();
  target_drive_ = static_cast<std::uint8_t>(std::toupper(static_cast<unsigned char>((*dos)[0])) - 'A');
  // Directory queries count 0 as the current drive and 1 as A, while target_drive_ counts A as 0;
  // for D that is 3, so 4 is passed.
  if (!kernel.get_current_directory(0, directory_).ok() ||
      !kernel.get_current_directory(static_cast<std::uint8_t>(target_drive_ + 1), target_directory_).ok())
    return;
  // Set only once both directories are known; the destructor takes a null runtime_ as nothing to
  // restore.
  runtime_ = runtime;
  kernel.set_current_drive(target_drive_);
  (void)kernel.change_directory(dos->size() > 3 ? std::string_view(*dos).substr(2) : std::string_view("\\"));
}

// The target drive's directory goes back first, while that drive is still current, because the
// paths carry no drive letter.
CurrentDirectoryChange::~CurrentDirectoryChange() {
  if (!runtime_) return;
  vpc::Kernel& kernel = runtime_->kernel;
  (void)kernel.change_directory("\\" + target_directory_);
  kernel.set_current_drive(drive_);
  (void)kernel.change_directory("\\" + directory_);
}

HandleResult CREATE_UNIQUE_FILE(DosFiles& files, std::string& directory, std::uint16_t attribute) {
  const std::string saved = directory;
  if (files.runtime) files.runtime->control.LastDosError = 0;
  std::optional<CurrentDirectoryChange> change;
  if (files.session.file_layer.system_options & kOptionChangeToTarget) change.emplace(files.runtime, saved);
  dosfs::Result<dosfs::Handle> r;
  for (int tries = 0; tries < kUniqueFileTries; ++tries) {
    directory = saved;  // DOS appends the name it chose
    r = dosfs::create_unique(directory, attribute);
    if (r.ok()) break;
  }
  change.reset();
  if (!r.ok()) {
    directory = saved;
    if (files.runtime) files.runtime->control.LastDosError = r.error;
    return {{}, false, r.error};
  }
  // DOS may reuse a number the opener still remembers; clearing it keeps a later failure from
  // being reported under the old file's path.
  if (dosfs::Handle& last = *files.session.opener.opened_last; last == r.value) last = 0;
  return {SharedFile(r.value), true, 0};
}

// Makes a single attempt and, unlike CREATE_UNIQUE_FILE, leaves LastDosError as it was on success.
HandleResult CREATE_TEMP_FILE(DosFiles& files, std::string& directory) {
  const std::string saved = directory;
  auto r = dosfs::create_unique(directory, dosfs::kAttrNormal);
  if (!r.ok()) {
    directory = saved;
    if (files.runtime) files.runtime->control.LastDosError = r.error;
    return {{}, false, r.error};
  }
  if (dosfs::Handle& last = *files.session.opener.opened_last; last == r.value) last = 0;
  return {SharedFile(r.value), true, 0};
}

}  // namespace mrv::dos
