#pragma once
// The game characters' requests of the application stand-in: an account's characters ("202")
// and titles ("129"), looking a character up in the games' catalogue ("115"), binding and adding
// it ("262", "118"; "100014" when another account holds it), the realm lists ("216"), game
// suggestions ("430") and signing out ("102"). Under the server's own origin it serves the
// certification page ("/share/certificate.html"), which moves a character to the asking account
// when he types the character's certification code (the catalogue's "proofs").
// For League of Legends characters it answers the base data ("502"), the battles page by page
// ("503") and the hero and position statistics ("802"); for the other games it serves the
// character page ("/newzorvirolesdetail/xdefault_<game>.html"), which pages its entries itself
// and speaks to the program through "objc://" addresses.
// Accounts keep their characters in the account book; titles, suggestions and the characters'
// records (made once per character, the first time one is asked for) are in tables of this
// file's own.

#include <string>

#include "base/Json.h"
#include "serving/RequestTable.h"

namespace serving {

class AccountBook;
class ServingStore;
struct HttpAnswer;
struct HttpRequestRecord;

class CharacterRequests {
 public:
  static constexpr const char* kBoundElsewhereCode = "100014";
  static constexpr const char* kCertificatePath = "/share/certificate.html";
  static constexpr const char* kCertifyPath = "/share/certificate/certify";
  // The link a player sends a friend about a character ("characterid", "gameid"): who holds it,
  // or that nobody does yet, and how to claim it in the program.
  static constexpr const char* kRolePath = "/share/role.html";
  static constexpr const char* kCharacterPagePrefix = "/newzorvirolesdetail/xdefault_";
  // A character's battle-record page, named by its character page.
  static constexpr const char* kRecordPagePrefix = "/newzorvirolesdetail/xrecord_";
  // "502" for a character the games do not know.
  static constexpr const char* kNoRecordsCode = "200001";
  // How many battles a League of Legends character has.
  static constexpr int kBattleCount = 25;

  // `catalogue`: {"characters": [...], "realms": {"<game id>": {"<param>": {section: [...]}}}}.
  CharacterRequests(AccountBook& accounts, ServingStore& store, base::Json catalogue);
  void addTo(RequestTable& table);
  // The cloud's download address: the base data of "502" names the character's portrait under it.
  void setPictureBase(std::string base) { pictureBase_ = std::move(base); }

  // Whether the path (query included) is one of the pages this file serves.
  static bool servesPage(const std::string& path);
  HttpAnswer page(const HttpRequestRecord& record);

  // The League of Legends records of a character (base data, battles, statistics): made once,
  // then kept in the store, so that every screen and every match page reads the same ones.
  static base::Json recordsOf(ServingStore& store, const std::string& characterId, const std::string& name,
                              const std::string& realm);

  // The account's characters as the program receives them (every field of a character record).
  base::Json charactersOf(const std::string& userId);

  // A character that names none of its figures ("value1" to "value3") gets them from its
  // records: beside the realm its tier (League of Legends) or its combat power, and the combat
  // power under the caption "战斗力". A character that names any of them keeps its own.
  static void addFigures(ServingStore& store, base::Json& character);

  // The fields a character names no value for, as every answer gives them (the user's own list
  // and the characters of a user record alike): certified, found, no further figures, the
  // binding's id made of the user's and the character's, and its place (`sort`, from 1).
  static void fillUnnamedFields(base::Json& character, const std::string& userId, int sort);

 private:
  base::Json characters(const AppRequest& request, const std::string& userId);
  base::Json titles(const AppRequest& request, const std::string& userId);
  base::Json findCharacter(const AppRequest& request, const std::string& userId);
  base::Json bind(const std::string& gameId, const std::string& characterId,
                  const std::string& userId);
  base::Json realms(const AppRequest& request, const std::string& userId);
  base::Json suggestGame(const AppRequest& request, const std::string& userId);
  base::Json baseData(const AppRequest& request, const std::string& userId);
  base::Json battles(const AppRequest& request, const std::string& userId);
  base::Json statistics(const AppRequest& request, const std::string& userId);

  // The id of the character of that game, name and realm (catalogue or accounts); "" when none.
  std::string characterIdOf(const std::string& gameId, const std::string& name,
                            const std::string& realm);
  // The stored records {"base", "battles", "statistics"} of a League of Legends character named
  // by the request's "characterName" and "realm", made and stored the first time; null when the
  // games know no such character.
  base::Json recordsFor(const AppRequest& request);
  HttpAnswer characterPage(const HttpRequestRecord& record);
  HttpAnswer recordPage(const HttpRequestRecord& record);
  HttpAnswer rolePage(const HttpRequestRecord& record);

  // The catalogue's character of that id (of any account's characters too); null when none.
  base::Json catalogueCharacter(const std::string& characterId);
  // The user id of the account holding the character ("" when nobody).
  std::string holderOf(const std::string& characterId);
  // Moves the character to the user (from any other holder); false when it is unknown.
  bool moveTo(const std::string& characterId, const std::string& userId);
  HttpAnswer certifyAnswer(const HttpRequestRecord& record);
  // The download address of the portrait of the hero the record names under `nameKey` ("" when
  // the stand-ins draw none of that name).
  std::string heroPicture(const base::Json& record, const char* nameKey) const;

  AccountBook& accounts_;
  ServingStore& store_;
  base::Json catalogue_;
  std::string pictureBase_;
};

}  // namespace serving
