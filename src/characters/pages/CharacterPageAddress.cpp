/*
 * base() escapes the name and realm and joins the query, then shareAddress() or loadAddress()
 * extends that same base, so the session token goes into the address that is loaded and not into
 * the one handed out. listOf() stands apart and splits a command's text.
 */
#include "characters/pages/CharacterPageAddress.h"

#include "app/GameCommon.h"
#include "base/PercentEscape.h"
#include "base/UserDefaults.h"
#include "net/AppServer.h"

namespace CharacterPageAddress {

std::string base(const std::string& characterName, const std::string& realmName,
                 const std::string& characterId, const std::string& gameId) {
  const std::string name = GameCommon::encodeToPercentEscapeString(characterName);
  const std::string realm = GameCommon::encodeToPercentEscapeString(realmName);
  return AppServer::address() + kPagePath + gameId + ".html?" + "realm=" + realm + "&characterName=" + name +
         "&characterid=" + characterId + "&gameid=" + gameId + "&from=ios";
}

std::string shareAddress(const std::string& base) {
  return base + "&userid=" + base::UserDefaults::standard().stringForKey("MyUserId").value_or("");
}

std::string loadAddress(const std::string& base) {
  const std::string token = base::UserDefaults::standard().stringForKey("MyToken").value_or("");
  return base::percentEscapeAddress(base + "&token=" + token + "&isMine=0");
}

// Yields one element more than there are commas: "a,,b" gives "a", "" and "b", and a trailing
// comma gives a last empty one, so callers can check the size before indexing.
std::vector<std::string> listOf(const std::string& text) {
  std::vector<std::string> fields;
  size_t start = 0;
  while (true) {
    const size_t comma = text.find(',', start);
    fields.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return fields;
}

}  // namespace CharacterPageAddress
