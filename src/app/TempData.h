#pragma once
// The process-wide session state: whether a user is signed in, the current game and character,
// the last location, the cloud-storage download address and the flags of the start-up flows.
// Nothing here is persisted; the main thread writes it.

#include <string>

#include "base/Json.h"

class TempData {
 public:
  static TempData& sharedInstance();

  TempData(const TempData&) = delete;
  TempData& operator=(const TempData&) = delete;

  // Sets every value to its initial state (runs once when the instance is created).
  void initThis();

  // Whether the user-defaults store holds both "MyUserId" and "MyToken" (read on every call;
  // an empty text counts as present).
  bool isHaveLogin() const;

  // Takes the character record as it is (nullptr for none) and the game id from its "gameid".
  void setCharacterInfo(base::JsonRef value);
  base::JsonRef getCharacterInfo() const { return currentCharacterInfo; }
  std::string getGameid() const { return gameid; }

  // The base of picture and voice addresses; an empty value restores the default.
  void setQiniuBaseUrl(const base::Json& url);

  void setLat(double lat, double lon);
  double returnLat() const { return latitude_; }
  double returnLon() const { return longitude_; }

  void isBindingRolesWithBool(bool bound) { isBindingRoles = bound; }
  bool mustupload() const { return mustUpload; }

  // The game id of the current character ("" when none); written by setCharacterInfo.
  std::string gameid;
  // The current character record exactly as handed over (shared, not copied).
  base::JsonRef currentCharacterInfo;
  std::string qiniuUrl;
  // Whether the signed-in user has at least one bound game character.
  bool isBindingRoles = true;
  // Whether the server declared the installed version unusable.
  bool mustUpload = false;
  bool registerNeedMsg = true;
  bool passBindingRole = false;

 private:
  TempData();

  double latitude_ = 0;
  double longitude_ = 0;
};
