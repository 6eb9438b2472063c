// Placeholder until the DOS file services land: every call answers "invalid function".
#include "platform/dos/dosfs.h"

namespace mrv::dosfs {

// The value comes first and the error second, so ok() is false. The value 0 is also never a valid
// handle, which keeps a caller from taking it for an open file.
Result<Handle> open(std::string_view, std::uint8_t) { return {0, kInvalidFunction}; }
Result<Handle> create(std::string_view, std::uint16_t) { return {0, kInvalidFunction}; }
Result<Handle> create_new(std::string_view, std::uint16_t) { return {0, kInvalidFunction}; }
// `directory` is left as it was; no name is appended.
Result<Handle> create_unique(std::string&, std::uint16_t) { return {0, kInvalidFunction}; }
Status create_whole(std::string_view, std::span<const std::uint8_t>) { return {kInvalidFunction}; }
Status close(Handle) { return {kInvalidFunction}; }
// The buffer is not filled. A count of 0 comes with an error here, so callers must look at ok()
// and not at the count alone.
Result<std::uint32_t> read(Handle, std::span<std::uint8_t>) { return {0, kInvalidFunction}; }
Result<std::uint32_t> write(Handle, std::span<const std::uint8_t>) { return {0, kInvalidFunction}; }
Result<std::uint32_t> seek(Handle, std::int32_t, int) { return {0, kInvalidFunction}; }
Status lock(Handle, std::uint32_t, std::uint32_t) { return {kInvalidFunction}; }
Status unlock(Handle, std::uint32_t, std::uint32_t) { return {kInvalidFunction}; }
Result<std::uint32_t> get_file_time(Handle) { return {0, kInvalidFunction}; }
Status set_file_time(Handle, std::uint32_t) { return {kInvalidFunction}; }
Result<std::uint32_t> file_size(Handle) { return {0, kInvalidFunction}; }
Status make_directory(std::string_view) { return {kInvalidFunction}; }
Status remove_directory(std::string_view) { return {kInvalidFunction}; }
Status remove(std::string_view) { return {kInvalidFunction}; }
Status rename(std::string_view, std::string_view) { return {kInvalidFunction}; }
// The FindData is not touched and keeps what the caller had in it.
Status find_first(std::string_view, std::uint16_t, FindData&) { return {kInvalidFunction}; }
Status find_next(FindData&) { return {kInvalidFunction}; }
Result<std::string> host_path(std::string_view) { return {{}, kInvalidFunction}; }
// Answers with a status and does not throw, so a caller has to check the result.
Status validate_data_directory(std::string_view) { return {kInvalidFunction}; }
// The settings are dropped: no write is counted, and clear_faults has nothing to undo.
void set_faults(const Faults&) {}
void clear_faults() {}

}  // namespace mrv::dosfs
