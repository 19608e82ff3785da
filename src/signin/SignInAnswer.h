#pragma once
// What the sign-in and account-creation answers must hold before anything of them is stored:
// a dictionary whose "token" gives a non-empty user id and session token, the id a plain one
// (it names the user's database file).

#include <optional>
#include <string>

#include "base/Json.h"

struct SignInAnswer {
  std::string userId;
  std::string token;
  // "user" → "active", as it stands (null when missing).
  base::Json active;
  // "chatServer" → "address" and "name", "" when missing, null or not in a dictionary.
  std::string host;
  std::string domain;

  // nullopt for an answer that must store nothing.
  static std::optional<SignInAnswer> read(const base::Json& entity);
  // Stores the session keys "MyUserId", "MyToken", "active_tq", "host", "domain" and
  // "haveLoaded".
  void store() const;
};
