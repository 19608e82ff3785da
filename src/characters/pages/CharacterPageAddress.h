#pragma once
// The addresses of a character's web page on the application server and the fields of the
// page's "objc://" commands, shared by the web character view and the character screens (the
// commands themselves are read through WebPageBridge).

#include <string>
#include <vector>

namespace CharacterPageAddress {

constexpr const char* kPagePath = "/newzorvirolesdetail/xdefault_";

// The page's address without identity: the name and realm escaped once, so that neither splits
// the query: "...xdefault_<game>.html?realm=&characterName=&characterid=&gameid=&from=ios".
std::string base(const std::string& characterName, const std::string& realmName,
                 const std::string& characterId, const std::string& gameId);
// The share address: the base with "&userid=" and the signed-in user's id (no token).
std::string shareAddress(const std::string& base);
// The address loaded: the base with "&token=", the session token and "&isMine=0" (no user id),
// escaped as a whole with the escapes already made kept.
std::string loadAddress(const std::string& base);

// The comma-separated elements of a command's text, as they stand (an empty text is one element).
std::vector<std::string> listOf(const std::string& text);

}  // namespace CharacterPageAddress
