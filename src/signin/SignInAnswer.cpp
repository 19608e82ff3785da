/*
 * Turns a server answer into a session in two steps: read checks the parsed JSON and copies out
 * the fields, and store writes them to the user defaults. A missing id or token rejects the whole
 * answer, while the profile and chat server parts are optional. read itself writes nothing, so a
 * rejected answer leaves the stored session as it was.
 */
#include "signin/SignInAnswer.h"

#include "app/GameCommon.h"
#include "base/UserDefaults.h"
#include "store/StoreSupport.h"

namespace {

const base::Json* member(const base::Json& container, const char* key) {
  if (!container.is_object()) return nullptr;
  const auto found = container.find(key);
  if (found == container.end() || found->is_null()) return nullptr;
  return &*found;
}

}  // namespace

std::optional<SignInAnswer> SignInAnswer::read(const base::Json& entity) {
  if (!entity.is_object()) return std::nullopt;
  const base::Json* token = member(entity, "token");
  if (!token || !token->is_object()) return std::nullopt;
  SignInAnswer answer;
  answer.userId = GameCommon::fieldText(*token, "userid");
  answer.token = GameCommon::fieldText(*token, "token");
  if (answer.userId.empty() || answer.token.empty()) return std::nullopt;
  if (!store::isPlainUserId(answer.userId)) return std::nullopt;
  // A "user" that is no dictionary also ends here, because member answers nullptr for it; active
  // then stays null and the sign-in still counts.
  if (const base::Json* user = member(entity, "user")) {
    if (const base::Json* active = member(*user, "active")) answer.active = *active;
  }
  if (const base::Json* chat = member(entity, "chatServer"); chat && chat->is_object()) {
    answer.host = GameCommon::fieldText(*chat, "address");
    answer.domain = GameCommon::fieldText(*chat, "name");
  }
  return answer;
}

void SignInAnswer::store() const {
  auto& defaults = base::UserDefaults::standard();
  defaults.setBool("haveLoaded", true);
  defaults.setObject("active_tq", active);
  defaults.setString("MyUserId", userId);
  defaults.setString("MyToken", token);
  // Host and domain are written even when empty.
  defaults.setString("host", host);
  defaults.setString("domain", domain);
}
