/*
 * Checks the password functions from the single field up to the log-on decision. The helpers
 * stored() and matches() wrap making a field and testing an answer, so that a test can change one
 * salt ingredient at a time. The later tests fill a UserDirectory or a header and record by hand
 * and need no files.
 */
#include "store/users/passwords.h"

#include <gtest/gtest.h>

#include <cstring>

namespace mrv {
namespace {

constexpr std::uint8_t kInstallation[10] = {7, 1, 2, 3, 4, 5, 6, 7, 8, 9};
// Differs from kInstallation in the first byte only, so a refusal shows that even one changed byte
// counts.
constexpr std::uint8_t kOtherInstallation[10] = {8, 1, 2, 3, 4, 5, 6, 7, 8, 9};

// A wrapper, because a plain array cannot be returned by value.
struct Stored {
  std::uint8_t field[kPasswordFieldSize];
};

Stored stored(std::string_view clear, int key, PasswordField which, const std::uint8_t (&installation)[10]) {
  Stored s;
  SCRAMBLE_PASSWORD(s.field, ClearPassword(clear), key, which, installation);
  return s;
}

bool matches(const Stored& s, std::string_view typed, int key, PasswordField which,
             const std::uint8_t (&installation)[10] = kInstallation) {
  return PASSWORD_MATCHES(s.field, ClearPassword(typed), key, which, installation);
}

TEST(Passwords, AStoredPasswordIsAMarkedHashNeverTheClearOrScrambledText) {
  const Stored s = stored("SECRET", 5, PasswordField::kUser, kInstallation);
  EXPECT_EQ(s.field[0], kPasswordHashV1);
  const std::string_view bytes(reinterpret_cast<const char*>(s.field), sizeof s.field);
  EXPECT_EQ(bytes.find("SECRET"), std::string_view::npos);
  // Not the clear text combined with any one key byte either.
  for (int k = 0; k < 256; ++k) {
    bool all_same = true;
    // A text scrambled with one repeated key byte would give the same XOR result at all six
    // positions; for each k, at least one position must differ.
    for (int i = 0; i < 6; ++i) all_same = all_same && (s.field[i] ^ "SECRET"[i]) == k;
    EXPECT_FALSE(all_same) << k;
  }
}

TEST(Passwords, TheRightPasswordPassesAndEveryOtherFails) {
  const Stored s = stored("SECRET", 5, PasswordField::kUser, kInstallation);
  // The stored field stays the same throughout; each check below changes just one thing, the text,
  // the user number, the field kind or the installation.
  EXPECT_TRUE(matches(s, "SECRET", 5, PasswordField::kUser));
  EXPECT_FALSE(matches(s, "secret", 5, PasswordField::kUser));  // a user's password keeps its case
  EXPECT_FALSE(matches(s, "SECRE", 5, PasswordField::kUser));
  EXPECT_FALSE(matches(s, "", 5, PasswordField::kUser));
  // The salt binds the field to its user, its field and its installation.
  EXPECT_FALSE(matches(s, "SECRET", 6, PasswordField::kUser));
  EXPECT_FALSE(matches(s, "SECRET", 5, PasswordField::kGuest));
  EXPECT_FALSE(matches(s, "SECRET", 5, PasswordField::kUser, kOtherInstallation));
}

TEST(Passwords, AnEmptyPasswordIsAZeroFieldThatOnlyAnEmptyAnswerMatches) {
  const Stored s = stored("", 5, PasswordField::kGuest, kInstallation);
  for (std::uint8_t b : s.field) EXPECT_EQ(b, 0);
  EXPECT_TRUE(matches(s, "", 5, PasswordField::kGuest));
  EXPECT_FALSE(matches(s, "X", 5, PasswordField::kGuest));
}

TEST(Passwords, APasswordIsCutToNineCharacters) {
  // Eleven letters go in and nine are hashed, so the first nine alone are a full match.
  const Stored s = stored("ABCDEFGHIJK", 1, PasswordField::kUser, kInstallation);
  EXPECT_TRUE(matches(s, "ABCDEFGHI", 1, PasswordField::kUser));
  EXPECT_EQ(ClearPassword(std::string_view("ABCDEFGHIJK")).text(), "ABCDEFGHI");
}

TEST(Passwords, ManagerPasswordsIgnoreCase) {
  // Letters are folded before hashing, so Boss, BOSS and boss all lead to the same 9 hash bytes.
  const Stored s = stored("Boss", 0, PasswordField::kSystemManager, kInstallation);
  EXPECT_TRUE(matches(s, "BOSS", 0, PasswordField::kSystemManager));
  EXPECT_TRUE(matches(s, "boss", 0, PasswordField::kSystemManager));
}

TEST(Passwords, TakingATypedPasswordWipesTheString) {
  std::string typed = "SECRET";
  // A std::string variable selects the constructor that empties its source; the other tests pass a
  // string_view, which leaves the source alone.
  ClearPassword p(typed);
  EXPECT_TRUE(typed.empty());
  EXPECT_EQ(p.text(), "SECRET");
}

TEST(ManagerPassword, IsTheBuiltInSettingUntilAHeaderIsLoadedThenTheHeaders) {
  UserDirectory d;
  std::memcpy(d.header.installation, kInstallation, sizeof kInstallation);
  // With no passwords loaded, the default setting decides, and a lower-case answer passes.
  EXPECT_TRUE(MANAGER_PASSWORD_MATCHES(d, PasswordField::kSystemManager, ClearPassword(std::string_view("vuzdeq"))));
  d.settings.built_in_manager_password = "OTHER";
  EXPECT_FALSE(MANAGER_PASSWORD_MATCHES(d, PasswordField::kSystemManager, ClearPassword(std::string_view("VUZDEQ"))));

  const Stored s = stored("CHIEF", 0, PasswordField::kResourceManager, kInstallation);
  // The check reads the stored field from the settings, but takes the salt from the directory's
  // header, which is why the installation bytes were copied there first.
  std::memcpy(d.settings.resource_manager_password.data(), s.field, kPasswordFieldSize);
  d.settings.manager_passwords_loaded = true;
  EXPECT_TRUE(MANAGER_PASSWORD_MATCHES(d, PasswordField::kResourceManager, ClearPassword(std::string_view("chief"))));
  // OTHER is still the built-in setting, but once the flag is set it no longer opens anything.
  EXPECT_FALSE(MANAGER_PASSWORD_MATCHES(d, PasswordField::kResourceManager, ClearPassword(std::string_view("OTHER"))));
}

}  // namespace
}  // namespace mrv

namespace mrv {
namespace {

// Each row gives the clear passwords of one account, an empty string meaning an unset field,
// together with the typed answer and the expected fit. The rows cover both account passwords, the
// global one standing in or shut out, and an account with no password at all.
TEST(LogonPassword, TheAccountsOwnOrGuestPasswordWithTheGlobalOneStandingInForAnEmptyField) {
  constexpr int kUser = 12;
  struct Case {
    const char* name;
    const char* own;
    const char* guest;
    const char* global;
    const char* typed;
    PasswordFit fit;
  } cases[] = {
      {"own", "SECRET", "VISIT", "", "SECRET", PasswordFit::kOwner},
      {"guest", "SECRET", "VISIT", "", "VISIT", PasswordFit::kGuest},
      {"neither", "SECRET", "VISIT", "", "OTHER", PasswordFit::kNone},
      {"global for an empty own field", "", "VISIT", "OFFICE", "OFFICE", PasswordFit::kOwner},
      {"no global while the own is set", "SECRET", "VISIT", "OFFICE", "OFFICE", PasswordFit::kNone},
      {"none at all takes the empty answer", "", "", "", "", PasswordFit::kOwner},
      {"none at all refuses a typed one", "", "", "", "X", PasswordFit::kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SystemHeader header{};
    std::memcpy(header.installation, kInstallation, sizeof kInstallation);
    // Unset passwords are skipped and stay zero from the initialisation, the same bytes that
    // scrambling an empty password would give.
    if (*c.global) SCRAMBLE_PASSWORD(header.global_password, ClearPassword(std::string_view(c.global)), 0,
                                     PasswordField::kGlobal, header.installation);
    UserRecord record{};
    // Hashed under user number 12, which must also be the number passed to FIT_LOGON_PASSWORD
    // below, or the hashes would differ.
    if (*c.own) SCRAMBLE_PASSWORD(record.password, ClearPassword(std::string_view(c.own)), kUser, PasswordField::kUser,
                                  header.installation);
    if (*c.guest) SCRAMBLE_PASSWORD(record.guest_password, ClearPassword(std::string_view(c.guest)), kUser,
                                    PasswordField::kGuest, header.installation);
    EXPECT_EQ(FIT_LOGON_PASSWORD(header, record, kUser, ClearPassword(std::string_view(c.typed))), c.fit);
  }
}

}  // namespace
}  // namespace mrv
