#include "serving/AccountBook.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <stdexcept>

#include "base/Clock.h"
#include "base/Digest.h"
#include "base/Folders.h"
#include "base/Log.h"
#include "base/LogBounds.h"
#include "serving/FieldReader.h"
#include "serving/ServingStore.h"

namespace serving {

namespace {

// The count is written into each digest and read back from there, so changing it leaves older
// passwords usable as long as it stays within the 1000 to 10,000,000 that matchesDigest accepts.
constexpr int kAccountDigestIterations = 20000;
constexpr size_t kAccountSaltBytes = 16;
// Unlike the count and the salt, this length is not read from the stored digest: matchesDigest
// derives this many bytes and compares sizes first, so another value would make every password
// already stored fail.
constexpr size_t kAccountDigestBytes = 32;
// User ids of new accounts start here (the demo accounts use lower ones).
constexpr int64_t kFirstNewUserId = 20001;

// The age in whole years on the day of `now` of a birthday kept as "yyyyMMdd" or "yyyy-MM-dd";
// nullopt for anything else.
std::optional<int> accountAgeOf(std::string birthdate, std::chrono::system_clock::time_point now) {
  // Dropping the dashes brings both forms to eight digits, "1990-05-17" and "19900517" alike, so
  // the fixed substring positions below hold and stoi sees digits only.
  std::erase(birthdate, '-');
  if (birthdate.size() != 8 || !std::all_of(birthdate.begin(), birthdate.end(), ::isdigit)) return std::nullopt;
  const std::chrono::year_month_day born{std::chrono::year{std::stoi(birthdate.substr(0, 4))},
                                         std::chrono::month{static_cast<unsigned>(std::stoi(birthdate.substr(4, 2)))},
                                         std::chrono::day{static_cast<unsigned>(std::stoi(birthdate.substr(6, 2)))}};
  // Refuses dates that are not in the calendar, such as 20230230, before they enter the
  // subtraction.
  if (!born.ok()) return std::nullopt;
  const std::chrono::year_month_day today{std::chrono::floor<std::chrono::days>(now)};
  int age = static_cast<int>(today.year()) - static_cast<int>(born.year());
  // The difference in years counts this year's birthday as past, so one is taken off while it is
  // still ahead. Born 2000-02-29 and asked on 2025-02-28, 25 becomes 24; on 2025-03-01 it stays
  // 25.
  if (std::chrono::month_day{today.month(), today.day()} < std::chrono::month_day{born.month(), born.day()}) --age;
  // A birthday in the future gives no age rather than a negative one.
  if (age < 0) return std::nullopt;
  return age;
}

// The star sign of a birthday kept as "yyyyMMdd" or "yyyy-MM-dd" (each sign's last day of its first
// month, inclusive); empty for anything else.
std::string accountStarSignOf(std::string birthdate) {
  std::erase(birthdate, '-');
  if (birthdate.size() != 8 || !std::all_of(birthdate.begin(), birthdate.end(), ::isdigit)) return "";
  const int month = std::stoi(birthdate.substr(4, 2));
  const int day = std::stoi(birthdate.substr(6, 2));
  // Keeps month - 1 inside the twelve rows of the table. The day needs no calendar check, as it is
  // only compared with the row's last day.
  if (month < 1 || month > 12 || day < 1 || day > 31) return "";
  struct Sign {
    int lastDay;
    const char* before;
    const char* after;
  };
  static constexpr Sign kSigns[] = {
      {20, "摩羯座", "水瓶座"}, {18, "水瓶座", "双鱼座"}, {20, "双鱼座", "白羊座"}, {19, "白羊座", "金牛座"},
      {21, "金牛座", "双子座"}, {21, "双子座", "巨蟹座"}, {22, "巨蟹座", "狮子座"}, {22, "狮子座", "处女座"},
      {22, "处女座", "天枰座"}, {23, "天枰座", "天蝎座"}, {21, "天蝎座", "射手座"}, {21, "射手座", "摩羯座"},
  };
  // One row per month, January first. "19900120" takes row 0, where 20 <= 20 gives 摩羯座; the 21st
  // gives 水瓶座.
  const Sign& sign = kSigns[month - 1];
  return day <= sign.lastDay ? sign.before : sign.after;
}

std::string accountRandomBytes(size_t count) {
  std::string bytes(count, '\0');
  // RAND_bytes reports success as 1 only. Throwing keeps a buffer of zero bytes from being used as
  // a salt or a token.
  if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(count)) != 1)
    throw std::runtime_error("no random bytes");
  return bytes;
}

std::string accountPbkdf2(const std::string& password, const std::string& salt, int iterations) {
  std::string out(kAccountDigestBytes, '\0');
  PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                    reinterpret_cast<const unsigned char*>(salt.data()),
                    static_cast<int>(salt.size()), iterations, EVP_sha256(),
                    static_cast<int>(out.size()), reinterpret_cast<unsigned char*>(out.data()));
  return out;
}

// No salt here, unlike for passwords: the same token must give the same text each time, because
// sessions are looked up by this value as their primary key.
std::string accountSha256Hex(const std::string& bytes) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
  return base::hexEncode(std::string_view(reinterpret_cast<const char*>(digest), sizeof digest));
}

// Returns nullopt for an odd length or a pair that strtol does not read to its end, so a damaged
// salt or digest fails the password check instead of being compared in part.
std::optional<std::string> accountHexDecode(std::string_view hex) {
  if (hex.size() % 2 != 0) return std::nullopt;
  std::string out;
  for (size_t i = 0; i < hex.size(); i += 2) {
    const std::string pair(hex.substr(i, 2));
    char* end = nullptr;
    const long value = std::strtol(pair.c_str(), &end, 16);
    if (end != pair.c_str() + 2) return std::nullopt;
    out.push_back(static_cast<char>(value));
  }
  return out;
}

// The order matters: select reads these columns by position, 0 to 3. The password is left out, so
// an Account does not carry its digest.
constexpr const char* kAccountColumns = "phone, area_code, user, characters";

// Compares without stopping at the first difference.
bool accountSameBytes(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  unsigned char difference = 0;
  for (size_t i = 0; i < a.size(); ++i) difference |= static_cast<unsigned char>(a[i] ^ b[i]);
  return difference == 0;
}

}  // namespace

// The steps depend on their order. The tables must exist before the session column is looked for,
// that column must exist before sessions are carried over with it, and the demo accounts come last
// so that they only fill gaps beside the accounts already kept.
AccountBook::AccountBook(ServingStore& store, const base::Json& demoAccounts) : store_(store) {
  store_.makeTables(
      "CREATE TABLE IF NOT EXISTS accounts(user_id TEXT PRIMARY KEY, phone TEXT NOT NULL, "
      "area_code TEXT NOT NULL, password TEXT NOT NULL, user TEXT NOT NULL, "
      "characters TEXT NOT NULL, UNIQUE(phone, area_code));"
      "CREATE TABLE IF NOT EXISTS sessions(token_digest TEXT PRIMARY KEY, "
      "user_id TEXT NOT NULL, last_used INTEGER NOT NULL DEFAULT 0);"
      "CREATE INDEX IF NOT EXISTS sessions_by_user ON sessions(user_id);");
  countSessionUse();
  carryOverJsonFiles();
  addAccounts(demoAccounts);
}

void AccountBook::countSessionUse() {
  write([](ServingStore::Work& work) {
    bool counted = false;
    for (const auto& row : work.rows("PRAGMA table_info(sessions)"))
      counted = counted || (row.size() > 1 && row[1] == "last_used");
    if (counted) return false;
    work.run("ALTER TABLE sessions ADD COLUMN last_used INTEGER NOT NULL DEFAULT 0");
    // The column's default of 0 would read as last used in 1970 and end those sessions at their
    // next use, so their idle time starts now.
    work.run("UPDATE sessions SET last_used = ?1", {static_cast<int64_t>(base::nowMs())});
    return true;
  });
}

void AccountBook::setSessionIdleLife(std::chrono::seconds life) {
  sessionIdleLifeMs_ = std::chrono::duration_cast<std::chrono::milliseconds>(life).count();
}

void AccountBook::setSessionsEndedHandler(std::function<void(const std::string&)> handler) {
  std::lock_guard lock(handlerMutex_);
  sessionsEndedHandler_ = std::move(handler);
}

// The handler is copied under the lock and called after its release, so it may set another handler
// without blocking on handlerMutex_. An empty user id, as endSession gets for an unknown token, is
// passed over.
void AccountBook::sessionsEnded(const std::string& userId) {
  std::function<void(const std::string&)> handler;
  {
    std::lock_guard lock(handlerMutex_);
    handler = sessionsEndedHandler_;
  }
  if (handler && !userId.empty()) handler(userId);
}

void AccountBook::carryOverJsonFiles() {
  const std::filesystem::path accountsFile = store_.folder() / "accounts.json";
  const std::filesystem::path sessionsFile = store_.folder() / "sessions.json";
  std::error_code error;
  if (!std::filesystem::exists(accountsFile, error) && !std::filesystem::exists(sessionsFile, error))
    return;
  // A missing, unreadable or malformed file counts as an empty object, so one of the two files can
  // be carried over without the other.
  auto parsed = [](const std::filesystem::path& file) {
    const std::optional<std::string> text = base::readFile(file);
    std::optional<base::Json> json = text ? base::parseJson(*text, false) : std::nullopt;
    return json && json->is_object() ? std::move(*json) : base::Json::object();
  };
  // Tells the two reasons for a false result apart. If the mark was found the files may be
  // renamed; if the write failed they must keep their names, so that the next start tries again.
  bool alreadyCarried = false;
  const bool written = write([&](ServingStore::Work& work) {
    // Another process may have carried them over meanwhile.
    if (work.hasMark("carried over accounts.json")) {
      alreadyCarried = true;
      return false;
    }
    const base::Json accounts = parsed(accountsFile);
    size_t count = 0;
    if (accounts.contains("accounts") && accounts["accounts"].is_array()) {
      for (const auto& entry : accounts["accounts"]) {
        const std::optional<Account> account = accountOf(entry);
        if (!account) continue;
        // An entry of the file replaces a demo account's (a changed password).
        work.run(
            "INSERT OR REPLACE INTO accounts(user_id, phone, area_code, password, user, "
            "characters) VALUES(?1, ?2, ?3, ?4, ?5, ?6)",
            {account->userId, account->phone, account->areaCode, FieldReader::field(entry, "password"),
             base::toJsonText(account->user), base::toJsonText(account->characters)});
        ++count;
      }
    }
    // Carrying the counter over lets new accounts go on from the number the file had reached.
    if (accounts.contains("nextUserId") && accounts["nextUserId"].is_number_integer()) {
      work.run("INSERT OR REPLACE INTO serving_counters(name, value) VALUES('nextUserId', ?1)",
               {accounts["nextUserId"].get<int64_t>()});
    }
    const base::Json sessions = parsed(sessionsFile);
    size_t sessionCount = 0;
    if (sessions.contains("sessions") && sessions["sessions"].is_object()) {
      for (const auto& [digest, userId] : sessions["sessions"].items()) {
        if (!userId.is_string()) continue;
        // The keys are already token digests and go in unchanged, so signed-in programs keep their
        // tokens. The file maps a digest to a user only, with no time of use, so the idle time
        // counts from now.
        work.run("INSERT OR IGNORE INTO sessions(token_digest, user_id, last_used) "
                 "VALUES(?1, ?2, ?3)",
                 {digest, userId, static_cast<int64_t>(base::nowMs())});
        ++sessionCount;
      }
    }
    // Set in the same write as the rows, so that a later start does not replace accounts changed
    // since then with those of the file.
    work.setMark("carried over accounts.json");
    base::log::info("stand-in store: carried over " + std::to_string(count) + " accounts and " +
                    std::to_string(sessionCount) + " sessions from the JSON files");
    return true;
  });
  // The files stay beside the store under another name: nothing is lost, nothing read twice.
  if (written || alreadyCarried) {
    for (const auto& file : {accountsFile, sessionsFile}) {
      // A failed rename is ignored: the next start finds the mark, skips the reading and tries the
      // rename again.
      if (std::filesystem::exists(file, error))
        std::filesystem::rename(file, file.string() + ".carried-over", error);
    }
  }
}

// OR IGNORE skips an entry whose user id or whose phone and area code are already taken, so
// running this at each start leaves changed passwords and profiles alone. The password field is
// stored as it stands and must therefore already be in the form passwordDigest makes.
void AccountBook::addAccounts(const base::Json& entries) {
  if (!entries.is_array() || entries.empty()) return;
  write([&](ServingStore::Work& work) {
    for (const auto& entry : entries) {
      const std::optional<Account> account = accountOf(entry);
      if (!account) continue;
      work.run(
          "INSERT OR IGNORE INTO accounts(user_id, phone, area_code, password, user, "
          "characters) VALUES(?1, ?2, ?3, ?4, ?5, ?6)",
          {account->userId, account->phone, account->areaCode, FieldReader::field(entry, "password"),
           base::toJsonText(account->user), base::toJsonText(account->characters)});
    }
    return true;
  });
}

void AccountBook::addMissingUserField(const base::Json& entries, const std::string& key) {
  if (!entries.is_array() || entries.empty()) return;
  const std::string path = "$." + key;
  write([&](ServingStore::Work& work) {
    for (const auto& entry : entries) {
      const base::Json user = entry.is_object() ? entry.value("user", base::Json::object()) : base::Json::object();
      const std::string value = FieldReader::field(user, key);
      const std::string userId = FieldReader::field(user, "userid");
      if (value.empty() || userId.empty()) continue;
      // json_extract gives NULL for an absent key and for a JSON null, so only those are filled;
      // an empty string the user has set stays. The key "gender" makes the path "$.gender", and
      // the value goes in as a JSON string.
      work.run("UPDATE accounts SET user = json_set(user, ?1, ?2) WHERE user_id = ?3 AND json_extract(user, ?1) IS NULL",
               {path, value, userId});
    }
    return true;
  });
}

std::string AccountBook::accountKey(const std::string& phone, const std::string& areaCode) {
  return normalAreaCode(areaCode) + "|" + normalPhone(phone);
}

// Only spaces are removed: "138 0000" becomes "1380000", while dashes stay. Storing and looking up
// must both go through here, or the same number would not be found again.
std::string AccountBook::normalPhone(const std::string& phone) {
  std::string out;
  for (const char c : phone)
    if (c != ' ') out.push_back(c);
  return out;
}

// "+86", "86", "+" and an empty code all become "86", and "+1" becomes "1". Only one leading plus
// is dropped, so "0086" stays a code of its own.
std::string AccountBook::normalAreaCode(const std::string& areaCode) {
  std::string out = normalPhone(areaCode);
  if (!out.empty() && out.front() == '+') out.erase(0, 1);
  return out.empty() ? "86" : out;
}

// An entry without a userid inside its user object, or without a phone, gives nullopt and its
// callers skip it. Both are needed as keys of the accounts table.
std::optional<AccountBook::Account> AccountBook::accountOf(const base::Json& entry) {
  if (!entry.is_object()) return std::nullopt;
  Account account;
  account.phone = normalPhone(FieldReader::field(entry, "phone"));
  account.areaCode = normalAreaCode(FieldReader::field(entry, "areaCode"));
  if (entry.contains("user") && entry["user"].is_object()) account.user = entry["user"];
  if (entry.contains("characters") && entry["characters"].is_array())
    account.characters = entry["characters"];
  account.userId = FieldReader::field(account.user, "userid");
  if (account.userId.empty() || account.phone.empty()) return std::nullopt;
  return account;
}

// The where text is joined into the SQL as it is, so callers must pass fixed text there and put
// anything variable into values, bound as ?1, ?2 and so on.
std::vector<AccountBook::Account> AccountBook::select(const std::string& where,
                                                      const std::vector<base::Json>& values) {
  std::vector<Account> out;
  store_.read([&](ServingStore::Work& work) {
    for (const auto& row : work.rows(std::string("SELECT ") + kAccountColumns +
                                         " FROM accounts " + where,
                                     values)) {
      Account account;
      account.phone = row[0].is_string() ? row[0].get<std::string>() : "";
      account.areaCode = row[1].is_string() ? row[1].get<std::string>() : "";
      const auto user = row[2].is_string() ? base::parseJson(row[2].get<std::string>(), false)
                                           : std::nullopt;
      const auto characters =
          row[3].is_string() ? base::parseJson(row[3].get<std::string>(), false) : std::nullopt;
      if (user && user->is_object()) account.user = *user;
      if (characters && characters->is_array()) account.characters = *characters;
      // The id comes from the user record, not from the user_id column, which is why create and
      // mergeUser write userid into the record as well.
      account.userId = FieldReader::field(account.user, "userid");
      // The age goes out with every user record, counted today from the kept birthday.
      if (const auto age =
              accountAgeOf(FieldReader::field(account.user, "birthdate"),
                           std::chrono::system_clock::time_point(std::chrono::milliseconds(base::nowMs()))))
        account.user["age"] = std::to_string(*age);
      // And the star sign of that birthday.
      if (const std::string sign = accountStarSignOf(FieldReader::field(account.user, "birthdate")); !sign.empty())
        account.user["constellation"] = sign;
      out.push_back(std::move(account));
    }
  });
  return out;
}

std::optional<AccountBook::Account> AccountBook::find(const std::string& phone,
                                                      const std::string& areaCode) {
  auto found = select("WHERE phone = ?1 AND area_code = ?2",
                      {normalPhone(phone), normalAreaCode(areaCode)});
  if (found.empty()) return std::nullopt;
  return std::move(found.front());
}

// The same number may exist under several area codes, so the row with the lowest rowid is taken to
// give one definite answer.
std::optional<AccountBook::Account> AccountBook::findByPhone(const std::string& phone) {
  auto found = select("WHERE phone = ?1 ORDER BY rowid LIMIT 1", {normalPhone(phone)});
  if (found.empty()) return std::nullopt;
  return std::move(found.front());
}

// Built in memory without touching the store. It has no phone, so accountOf would refuse it as an
// entry, and no password sign-in leads to it.
AccountBook::Account AccountBook::systemAccount() {
  Account account;
  account.areaCode = "86";
  account.userId = kSystemUserId;
  account.user = {{"userid", kSystemUserId}, {"nickname", "Zorvi小助手"},
                  {"img", "demo/head-10000.png"}, {"gender", "0"},
                  {"signature", "每日任务、等级和新功能，都在这里告诉你"}};
  return account;
}

std::optional<AccountBook::Account> AccountBook::findByUserId(const std::string& userId) {
  if (userId.empty()) return std::nullopt;
  auto found = select("WHERE user_id = ?1", {userId});
  if (found.empty()) return std::nullopt;
  return std::move(found.front());
}

bool AccountBook::hasUser(const std::string& userId) {
  if (userId.empty()) return false;
  bool found = false;
  store_.read([&](ServingStore::Work& work) {
    found = work.value("SELECT 1 FROM accounts WHERE user_id = ?1", {userId}).has_value();
  });
  return found;
}

// The ids are text, where "20001" would sort before "3"; the cast puts them in number order, and
// the text settles ties.
std::vector<AccountBook::Account> AccountBook::all() {
  return select("ORDER BY CAST(user_id AS INTEGER), user_id", {});
}

bool AccountBook::mergeUser(const std::string& userId, const base::Json& fields) {
  if (!fields.is_object()) return false;
  return write([&](ServingStore::Work& work) {
    const std::string stored = work.text("SELECT user FROM accounts WHERE user_id = ?1", {userId});
    if (stored.empty()) return false;
    base::Json user = base::parseJson(stored, false).value_or(base::Json::object());
    if (!user.is_object()) user = base::Json::object();
    // Replaces top-level fields one by one: a nested object is exchanged whole, and a null is
    // stored as null, not taken as a removal.
    for (const auto& [key, value] : fields.items()) user[key] = value;
    // Set after the merge, so that a userid among the fields cannot part the record from its row.
    user["userid"] = userId;
    return work.run("UPDATE accounts SET user = ?2 WHERE user_id = ?1",
                    {userId, base::toJsonText(user)}) == 1;
  });
}

bool AccountBook::setCharacters(const std::string& userId, const base::Json& characters) {
  return write([&](ServingStore::Work& work) {
    return work.run("UPDATE accounts SET characters = ?2 WHERE user_id = ?1",
                    {userId, base::toJsonText(characters)}) == 1;
  });
}

std::optional<AccountBook::Account> AccountBook::checkPassword(const std::string& phone,
                                                               const std::string& areaCode,
                                                               const std::string& password) {
  std::string digest;
  store_.read([&](ServingStore::Work& work) {
    digest = work.text("SELECT password FROM accounts WHERE phone = ?1 AND area_code = ?2",
                       {normalPhone(phone), normalAreaCode(areaCode)});
  });
  // The slow derivation runs after the read has ended, so the store is not held during it. An
  // unknown number and a wrong password give the same result.
  if (digest.empty() || !matchesDigest(password, digest)) return std::nullopt;
  return find(phone, areaCode);
}

std::optional<AccountBook::Account> AccountBook::create(const std::string& phone,
                                                        const std::string& areaCode,
                                                        const std::string& password,
                                                        base::Json user) {
  std::optional<Account> made;
  // Derived before the write begins, so that the thousands of rounds do not keep other writers
  // waiting.
  const std::string digest = passwordDigest(password);
  write([&](ServingStore::Work& work) {
    // Checked inside the change: another process may take the number meanwhile.
    if (work.value("SELECT 1 FROM accounts WHERE phone = ?1 AND area_code = ?2",
                   {normalPhone(phone), normalAreaCode(areaCode)}))
      return false;
    int64_t next = work.nextCount("nextUserId", kFirstNewUserId);
    // The counter may reach an id that a demo or carried-over account already holds, so it is
    // advanced until a free one comes up.
    while (work.value("SELECT 1 FROM accounts WHERE user_id = ?1", {std::to_string(next)}))
      next = work.nextCount("nextUserId", kFirstNewUserId);
    user["userid"] = std::to_string(next);
    Account account;
    account.phone = normalPhone(phone);
    account.areaCode = normalAreaCode(areaCode);
    account.userId = std::to_string(next);
    account.user = user;
    work.run("INSERT INTO accounts(user_id, phone, area_code, password, user, characters) "
             "VALUES(?1, ?2, ?3, ?4, ?5, '[]')",
             {account.userId, account.phone, account.areaCode, digest, base::toJsonText(user)});
    made = std::move(account);
    return true;
  });
  return made;
}

bool AccountBook::setPassword(const std::string& phone, const std::string& areaCode,
                              const std::string& password) {
  const std::string digest = passwordDigest(password);
  std::string ended;
  const bool changed = write([&](ServingStore::Work& work) {
    const std::string userId =
        work.text("SELECT user_id FROM accounts WHERE phone = ?1 AND area_code = ?2",
                  {normalPhone(phone), normalAreaCode(areaCode)});
    if (userId.empty()) return false;
    work.run("UPDATE accounts SET password = ?2 WHERE user_id = ?1", {userId, digest});
    // Deleted in the same write as the new password, so a session opened with the old one does not
    // outlast it. The handler is told only once the change has succeeded.
    work.run("DELETE FROM sessions WHERE user_id = ?1", {userId});
    ended = userId;
    return true;
  });
  if (changed) sessionsEnded(ended);
  return changed;
}

std::string AccountBook::issueToken(const std::string& userId) {
  // 24 random bytes make 48 hex digits. The caller gets the only plain copy, as the table receives
  // the digest.
  const std::string token = base::hexEncode(accountRandomBytes(24));
  const bool stored = write([&](ServingStore::Work& work) {
    work.run("INSERT INTO sessions(token_digest, user_id, last_used) VALUES(?1, ?2, ?3)",
             {accountSha256Hex(token), userId, static_cast<int64_t>(base::nowMs())});
    // The user's newest sessions stay; older ones end.
    work.run("DELETE FROM sessions WHERE user_id = ?1 AND rowid NOT IN (SELECT rowid FROM "
             "sessions WHERE user_id = ?1 ORDER BY rowid DESC LIMIT ?2)",
             {userId, kSessionsPerUser});
    return true;
  });
  if (!stored) throw std::runtime_error("a session could not be stored");
  return token;
}

std::optional<std::string> AccountBook::userOfToken(const std::string& token) {
  if (token.empty()) return std::nullopt;
  const std::string digest = accountSha256Hex(token);
  const int64_t now = base::nowMs();
  std::optional<base::Json> lastUsed;
  std::string userId;
  store_.read([&](ServingStore::Work& work) {
    const auto rows =
        work.rows("SELECT user_id, last_used FROM sessions WHERE token_digest = ?1", {digest});
    if (rows.empty()) return;
    userId = rows[0][0].is_string() ? rows[0][0].get<std::string>() : "";
    lastUsed = rows[0][1];
  });
  if (userId.empty()) return std::nullopt;
  // A row without a usable time counts as last used in 1970 and so ends below.
  const int64_t used = lastUsed && lastUsed->is_number_integer() ? lastUsed->get<int64_t>() : 0;
  if (now - used > sessionIdleLifeMs_) {
    write([&](ServingStore::Work& work) {
      work.run("DELETE FROM sessions WHERE token_digest = ?1", {digest});
      return true;
    });
    base::log::info("app server: a session of user " + base::log::shortened(userId) +
                    " ended unused");
    sessionsEnded(userId);
    return std::nullopt;
  }
  const int64_t granularity =
      std::chrono::duration_cast<std::chrono::milliseconds>(kSessionUseGranularity).count();
  // The time is written only after a full granularity step, which spares a write on each request.
  // The stored time can thus lag by almost one step, so an idle life shorter than the step would
  // end sessions that are in steady use.
  if (now - used >= granularity) {
    write([&](ServingStore::Work& work) {
      work.run("UPDATE sessions SET last_used = ?2 WHERE token_digest = ?1", {digest, now});
      return true;
    });
  }
  return userId;
}

// Only asks: unlike userOfToken it neither renews the time of use nor deletes an idle session. The
// last answer is remembered and reused while the transaction number, the change count and the
// token are all the same; a transaction number of 0 turns this off.
bool AccountBook::sessionIsOn(const std::string& token) {
  if (token.empty()) return false;
  std::optional<int64_t> lastUsed;
  store_.read([&](ServingStore::Work& work) {
    const uint64_t transaction = work.transaction();
    // Read before the query. If a write comes in between, the answer is filed under the old count
    // and is not matched again.
    const uint64_t changes = changes_;
    if (transaction != 0) {
      std::lock_guard lock(sessionReadMutex_);
      if (sessionRead_.transaction == transaction && sessionRead_.changes == changes &&
          sessionRead_.token == token) {
        lastUsed = sessionRead_.lastUsed;
        return;
      }
    }
    const auto used = work.value("SELECT last_used FROM sessions WHERE token_digest = ?1",
                                 {tokenDigest(token)});
    if (used && used->is_number_integer()) lastUsed = used->get<int64_t>();
    if (transaction != 0) {
      std::lock_guard lock(sessionReadMutex_);
      sessionRead_ = {transaction, changes, token, lastUsed};
    }
  });
  // Judged on every call against the current time, outside the remembered answer, so a session
  // still runs out while the store does not change.
  return lastUsed && base::nowMs() - *lastUsed <= sessionIdleLifeMs_;
}

// Changes to sessions must go through here and not straight to store_.write. The first step
// retires answers remembered before the write, the second those remembered while it ran.
bool AccountBook::write(const std::function<bool(ServingStore::Work&)>& work) {
  ++changes_;
  const bool written = store_.write(work);
  ++changes_;
  return written;
}

// Remembers the last token's digest, so repeated checks of one token hash it once. The lock covers
// both fields, which must always belong together.
std::string AccountBook::tokenDigest(const std::string& token) {
  std::lock_guard lock(digestMutex_);
  if (lastDigest_.empty() || token != digestedToken_) {
    lastDigest_ = accountSha256Hex(token);
    digestedToken_ = token;
  }
  return lastDigest_;
}

// Compares the order in which the sessions were added, not their last use. If either session has
// ended, the answer is false.
bool AccountBook::sessionIsNewer(const std::string& token, const std::string& than) {
  if (token.empty() || than.empty() || token == than) return false;
  bool newer = false;
  store_.read([&](ServingStore::Work& work) {
    const auto mine = work.value("SELECT rowid FROM sessions WHERE token_digest = ?1", {accountSha256Hex(token)});
    const auto other = work.value("SELECT rowid FROM sessions WHERE token_digest = ?1", {accountSha256Hex(than)});
    newer = mine && other && mine->is_number_integer() && other->is_number_integer() &&
            mine->get<int64_t>() > other->get<int64_t>();
  });
  return newer;
}

void AccountBook::endSession(const std::string& token) {
  if (token.empty()) return;
  std::string userId;
  write([&](ServingStore::Work& work) {
    const std::string digest = accountSha256Hex(token);
    // Read before the row is deleted, since the handler needs the user's id afterwards.
    userId = work.text("SELECT user_id FROM sessions WHERE token_digest = ?1", {digest});
    work.run("DELETE FROM sessions WHERE token_digest = ?1", {digest});
    return true;
  });
  sessionsEnded(userId);
}

// Each call draws a new salt, so the same password gives a different text each time and digests
// can only be checked through matchesDigest, not compared as strings.
std::string AccountBook::passwordDigest(const std::string& password) {
  const std::string salt = accountRandomBytes(kAccountSaltBytes);
  return "pbkdf2-sha256$" + std::to_string(kAccountDigestIterations) + "$" + base::hexEncode(salt) + "$" +
         base::hexEncode(accountPbkdf2(password, salt, kAccountDigestIterations));
}

bool AccountBook::matchesDigest(const std::string& password, const std::string& digest) {
  // pbkdf2-sha256$<iterations>$<salt>$<digest>
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t at; (at = digest.find('$', start)) != std::string::npos; start = at + 1)
    parts.push_back(digest.substr(start, at - start));
  // The loop stores a part at each "$", so the text after the last one is added here: three signs
  // give the four parts required below.
  parts.push_back(digest.substr(start));
  if (parts.size() != 4 || parts[0] != "pbkdf2-sha256") return false;
  const int iterations = std::atoi(parts[1].c_str());
  const auto salt = accountHexDecode(parts[2]);
  const auto expected = accountHexDecode(parts[3]);
  // atoi gives 0 for text that is no number, which the lower bound turns away. The upper bound
  // limits how long one check can take.
  if (iterations < 1000 || iterations > 10'000'000 || !salt || !expected) return false;
  return accountSameBytes(accountPbkdf2(password, *salt, iterations), *expected);
}

}  // namespace serving
