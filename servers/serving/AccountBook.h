#pragma once
// The stand-in's accounts and sessions, in the stand-ins' store (tables "accounts" and
// "sessions"). The demo accounts of the resources are put there when missing; accounts made by
// registration, changed passwords and issued sessions survive a restart. Passwords are kept as
// salted digests (PBKDF2-HMAC-SHA256) and session tokens as digests, so the folder holds neither.
// A session ends when it is left unused for its idle life, at sign-out, and with a new password;
// whoever holds on to a session (the chat server's connections) hears of every ending.
// The JSON files of earlier versions (accounts.json, sessions.json) are carried over once.

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/Json.h"
#include "serving/ServingStore.h"

namespace serving {

class AccountBook {
 public:
  struct Account {
    std::string phone;
    std::string areaCode;
    std::string userId;
    // The user record (server keys: "userid", "nickname", "gender", ...).
    base::Json user = base::Json::object();
    base::Json characters = base::Json::array();
  };

  // The system account: the sender under which the program writes its own welcome card. Nobody
  // signs in as it and it is not among the accounts (no list shows it), but its user page names
  // it, and the chat server takes what is sent to it (the card's read receipt, a reply) and keeps
  // nothing for it.
  static constexpr const char* kSystemUserId = "10000";
  static Account systemAccount();

  // `demoAccounts`: the resource's list of {"phone", "areaCode", "password" (a digest made by
  // passwordDigest; empty for users nobody signs in as), "user", "characters"}. An account of
  // the store keeps what it holds; a demo account it lacks is added.
  AccountBook(ServingStore& store, const base::Json& demoAccounts);

  // The phone number as typed may carry spaces; area codes are compared without a leading "+".
  std::optional<Account> find(const std::string& phone, const std::string& areaCode);
  // By phone number alone, the first match (for the command line).
  std::optional<Account> findByPhone(const std::string& phone);
  std::optional<Account> findByUserId(const std::string& userId);
  // Whether there is an account of that user id (without reading it).
  bool hasUser(const std::string& userId);
  // The account when the password is its password.
  std::optional<Account> checkPassword(const std::string& phone, const std::string& areaCode,
                                       const std::string& password);
  // A new account with the next free user id; nothing when the number is taken.
  std::optional<Account> create(const std::string& phone, const std::string& areaCode,
                                const std::string& password, base::Json user);
  // Sets a new password and ends the account's sessions.
  bool setPassword(const std::string& phone, const std::string& areaCode,
                   const std::string& password);

  // Every account, by user id.
  std::vector<Account> all();
  // Adds the accounts of resource entries (as the demo accounts) that the store lacks.
  void addAccounts(const base::Json& entries);
  // Gives the accounts of these entries the field of their "user" that they lack (a demo user
  // kept by an earlier start, before his record had it).
  void addMissingUserField(const base::Json& entries, const std::string& key);
  // Sets the fields in the account's user record; false when there is no such user.
  bool mergeUser(const std::string& userId, const base::Json& fields);
  // Replaces the account's characters; false when there is no such user.
  bool setCharacters(const std::string& userId, const base::Json& characters);

  // Sessions one user may hold; a new one ends the oldest beyond them.
  static constexpr int64_t kSessionsPerUser = 50;
  // A session unused this long has ended (the stand-ins' setting "sessionIdleDays" replaces it).
  static constexpr std::chrono::hours kDefaultSessionIdleLife{24 * 30};
  // A use is written down at most this often: the life is counted in days, not requests.
  static constexpr std::chrono::minutes kSessionUseGranularity{10};
  void setSessionIdleLife(std::chrono::seconds life);
  // The store the book keeps its accounts in.
  ServingStore& store() { return store_; }

  // A new session token for the user.
  std::string issueToken(const std::string& userId);
  // The user id of a token this book issued whose session has not ended, or nothing; counts as
  // a use of the session. A session found past its idle life ends here.
  std::optional<std::string> userOfToken(const std::string& token);
  // Whether the token's session is still on, without counting a use (a connection that only
  // stays open does not keep its session alive).
  bool sessionIsOn(const std::string& token);
  // Whether the token's session was issued after the other token's (both still stored).
  bool sessionIsNewer(const std::string& token, const std::string& than);
  // Ends the session of the token (signing out): the token no longer opens anything.
  void endSession(const std::string& token);
  // Called with the user's id whenever sessions of his end (sign-out, a new password, expiry), on
  // the thread that ended them. One handler; nullptr removes it.
  void setSessionsEndedHandler(std::function<void(const std::string& userId)> handler);

  // The account a number names as the book matches it: "<area code>|<number>", spaces and the
  // area code's "+" left out, the area code 86 when none is given.
  static std::string accountKey(const std::string& phone, const std::string& areaCode);

  // "pbkdf2-sha256$<iterations>$<salt hex>$<digest hex>" of the password with a fresh salt.
  static std::string passwordDigest(const std::string& password);
  static bool matchesDigest(const std::string& password, const std::string& digest);

 private:
  static std::string normalPhone(const std::string& phone);
  static std::string normalAreaCode(const std::string& areaCode);
  // An account of a resource or JSON file entry; nothing when it lacks a number or user id.
  static std::optional<Account> accountOf(const base::Json& entry);
  // The accounts matching the query (columns as accountColumns).
  std::vector<Account> select(const std::string& where, const std::vector<base::Json>& values);
  // accounts.json and sessions.json of earlier versions, once.
  void carryOverJsonFiles();
  // Sessions of folders made before sessions had an idle life start theirs now.
  void countSessionUse();
  void sessionsEnded(const std::string& userId);
  // The stored digest of a session token. The chat server asks about its connection's token at
  // every frame, so the last token's digest is kept rather than hashed again each time.
  std::string tokenDigest(const std::string& token);
  // Every change of the book goes through here: what it read of the sessions before may be out
  // of date after.
  bool write(const std::function<bool(ServingStore::Work&)>& work);

  ServingStore& store_;
  std::mutex digestMutex_;
  std::string digestedToken_;
  std::string lastDigest_;
  // The session last looked up inside a write transaction: the chat server asks again at every
  // frame of a round, all in one transaction, in which only the book's own changes (counted)
  // could change it. Its last use, or nothing when it has no session.
  struct SessionRead {
    uint64_t transaction = 0;
    uint64_t changes = 0;
    std::string token;
    std::optional<int64_t> lastUsed;
  };
  std::mutex sessionReadMutex_;
  SessionRead sessionRead_;
  std::atomic<uint64_t> changes_{0};
  std::mutex handlerMutex_;
  std::function<void(const std::string&)> sessionsEndedHandler_;
  std::atomic<int64_t> sessionIdleLifeMs_{
      std::chrono::duration_cast<std::chrono::milliseconds>(kDefaultSessionIdleLife).count()};
};

}  // namespace serving
