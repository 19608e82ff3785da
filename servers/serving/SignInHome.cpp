/*
 * Finds the account for a phone number, has the book issue it a session token, and stores that
 * token with the account and chat server details in the process's standard user defaults.
 */
#include "serving/SignInHome.h"

#include <stdexcept>

#include "base/UserDefaults.h"
#include "serving/AccountBook.h"

namespace serving {

std::optional<SignedInHome> signInHome(AccountBook& book, const std::string& phone,
                                       const std::string& areaCode, uint16_t chatPort,
                                       const std::string& chatDomain) {
  const auto account = areaCode.empty() ? book.findByPhone(phone) : book.find(phone, areaCode);
  if (!account) return std::nullopt;
  // The session is issued before the store is written, so when the write fails and this throws,
  // the token has already been issued.
  SignedInHome home{account->userId, book.issueToken(account->userId)};

  auto& defaults = base::UserDefaults::standard();
  defaults.setBool("haveLoaded", true);
  defaults.setObject("active_tq", account->user.value("active", base::Json("")));
  defaults.setString("MyUserId", account->userId);
  defaults.setString("MyPhoneNum", account->phone);
  defaults.setString("MyToken", home.token);
  defaults.setString("host", "127.0.0.1:" + std::to_string(chatPort));
  defaults.setString("domain", "@" + chatDomain);
  if (!defaults.synchronize()) throw std::runtime_error("cannot write " + defaults.file().string());
  return home;
}

}  // namespace serving
