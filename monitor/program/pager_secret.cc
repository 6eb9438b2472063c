/*
 * Turns a pager password into printable text and back, with libsodium's secretbox under a key read
 * from a file. Sealed text is the mark, then the hex of nonce, authentication tag and ciphertext,
 * in that order. Sealing may make the key file; opening only reads it, as a new key could not open
 * old text.
 */
#include "monitor/program/pager_secret.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <vector>

namespace mrv::monitor {
namespace {

using Key = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

// One read may bring fewer bytes than asked, so it repeats until the size is met; end of file or
// an error before that fails.
bool read_exactly(int fd, unsigned char* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = read(fd, data + done, size - done);
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// The user's key, made when missing; a key file others may read is not used.
std::optional<Key> user_key(const std::string& directory, bool make) {
  if (sodium_init() < 0) return std::nullopt;
  const std::string path = directory + "/mrvwin.key";
  Key key{};
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd >= 0) {
    struct stat st {};
    // Checked on the open descriptor, so the answers concern the very file that is read. Mode 0600
    // passes, 0640 fails.
    bool ok = fstat(fd, &st) == 0 && st.st_uid == geteuid() && (st.st_mode & 077) == 0 &&
              read_exactly(fd, key.data(), key.size());
    close(fd);
    if (ok) return key;
    // An unfit key file is not replaced: text sealed under the old key would be lost.
    return std::nullopt;
  }
  if (!make) return std::nullopt;
  crypto_secretbox_keygen(key.data());
  // O_EXCL fails if another process made the file since the open above, so its key is not
  // overwritten.
  fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return std::nullopt;
  bool ok = write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size());
  ok = close(fd) == 0 && ok;
  // A short key file would be refused from then on; removing it lets a later call start again.
  if (!ok) {
    unlink(path.c_str());
    return std::nullopt;
  }
  return key;
}

}  // namespace

bool is_sealed(const std::string& stored) { return stored.rfind(kSealedMark, 0) == 0; }

std::optional<std::string> seal_pager_secret(const std::string& plain, const std::string& key_directory) {
  std::optional<Key> key = user_key(key_directory, true);
  if (!key) return std::nullopt;
  std::vector<unsigned char> box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size());
  randombytes_buf(box.data(), crypto_secretbox_NONCEBYTES);
  crypto_secretbox_easy(box.data() + crypto_secretbox_NONCEBYTES,
                        reinterpret_cast<const unsigned char*>(plain.data()), plain.size(), box.data(), key->data());
  // The extra byte is for the closing zero of sodium_bin2hex, taken off again below.
  std::string hex(box.size() * 2 + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), box.data(), box.size());
  hex.pop_back();
  sodium_memzero(key->data(), key->size());
  return kSealedMark + hex;
}

std::string open_pager_secret(const std::string& stored, const std::string& key_directory) {
  if (!is_sealed(stored)) return stored;
  std::string hex = stored.substr(std::char_traits<char>::length(kSealedMark));
  std::vector<unsigned char> box(hex.size() / 2);
  std::size_t length = 0;
  // The length test keeps the subtractions below from wrapping round.
  if (sodium_hex2bin(box.data(), box.size(), hex.data(), hex.size(), nullptr, &length, nullptr) != 0 ||
      length < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)
    return {};
  std::optional<Key> key = user_key(key_directory, false);
  if (!key) return {};
  std::string plain(length - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, '\0');
  int failed = crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()),
                                          box.data() + crypto_secretbox_NONCEBYTES,
                                          length - crypto_secretbox_NONCEBYTES, box.data(), key->data());
  sodium_memzero(key->data(), key->size());
  return failed ? std::string() : plain;
}

}  // namespace mrv::monitor
