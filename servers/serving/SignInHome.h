#pragma once
// Signs a program's home in as a stand-in account without its screens: a new session, written
// into the user-defaults store of this process's home folder ($ZORVI_HOME) as a successful
// sign-in stores it. `zorvi-servers --sign-in` runs it, and the tests that launch the program
// make their homes with it.

#include <cstdint>
#include <optional>
#include <string>

namespace serving {

class AccountBook;

struct SignedInHome {
  std::string userId;
  std::string token;
};

// The account of the number (under any area code when `areaCode` is empty) gets a new session;
// the store then holds "haveLoaded", "active_tq", "MyUserId", "MyPhoneNum", "MyToken", "host"
// ("127.0.0.1:<chat port>") and "domain" ("@" and the chat domain), written to disk. Nothing
// when no account has the number; throws std::runtime_error when the store cannot be written.
std::optional<SignedInHome> signInHome(AccountBook& book, const std::string& phone,
                                       const std::string& areaCode, uint16_t chatPort,
                                       const std::string& chatDomain);

}  // namespace serving
