/*
 * Answers the requests with which a player looks up others: by text, by game character, by guild
 * and by the phone numbers of his contacts; it also follows a list of players at once and sends a
 * user a message with recommended players. A handler takes its input from the request and the
 * asker's id from the table, then replies with a result or a refusal. Accounts come from the
 * account book, while aliases, positions, follows and marks are in the store. Characters are
 * merged from a catalogue given at construction and from the accounts. Two per-user limits, on
 * text searches and on contact numbers, are taken before any account is looked at.
 */
#include "serving/DiscoverSearchRequests.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "base/Clock.h"
#include "base/Digest.h"
#include "base/Log.h"
#include "base/Uuid.h"
#include "serving/AccountBook.h"
#include "serving/AppRequest.h"
#include "serving/ChannelRequests.h"
#include "serving/ChatWire.h"
#include "serving/DiscoverRequests.h"
#include "serving/FieldReader.h"
#include "serving/LastActive.h"
#include "serving/ProfileRequests.h"
#include "serving/ServingStore.h"
#include "serving/StandInChatServer.h"

namespace serving {

namespace {

// The user id is appended to this, so that each user has a mark of his own in the store.
constexpr const char* kRecommendMark = "discover-recommended-";

// Cuts blanks at both ends and keeps those inside: " ab c\n" gives "ab c". A text of blanks alone
// gives "", which the callers treat as nothing entered. Only the four ASCII characters count as
// blanks.
std::string searchTrimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The game ids of the characters joined with commas, each once and in the order first met: games
// 2, 1, 2 give "2,1". Characters without a game id are passed over, and anything but an array
// gives "".
std::string searchGameIds(const base::Json& characters) {
  std::vector<std::string> ids;
  if (characters.is_array()) {
    for (const auto& character : characters) {
      const std::string id = FieldReader::field(character, "gameid");
      if (!id.empty() && std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
    }
  }
  std::string joined;
  for (const auto& id : ids) joined += (joined.empty() ? "" : ",") + id;
  return joined;
}

}  // namespace

// A catalogue that is not an object is replaced by an empty one, so the later reads of
// "characters" and "guilds" fall back to empty arrays and need no check of their own.
DiscoverSearchRequests::DiscoverSearchRequests(ServingStore& store, AccountBook& accounts, ProfileRequests& profile,
                                               ChannelRequests& channels, StandInChatServer& chat,
                                               base::Json characters)
    : store_(store),
      accounts_(accounts),
      profile_(profile),
      channels_(channels),
      chat_(chat),
      characters_(characters.is_object() ? std::move(characters) : base::Json::object()) {}

// The handlers capture `this`, so this object must live as long as the table may call them.
void DiscoverSearchRequests::addTo(RequestTable& table) {
  using Access = RequestTable::Access;
  table.add("214", Access::Session,
            [this](const AppRequest& request, const std::string& asker) { return searchUsers(request, asker); });
  table.add("215", Access::Session,
            [this](const AppRequest& request, const std::string& asker) { return searchCharacters(request, asker); });
  table.add("219", Access::Session,
            [this](const AppRequest& request, const std::string& asker) { return guildMembers(request, asker); });
  table.add("162", Access::Session,
            [this](const AppRequest& request, const std::string& asker) { return matchContacts(request, asker); });
  table.add("292", Access::Session,
            [this](const AppRequest& request, const std::string& asker) { return followRecommended(request, asker); });
}

// The row depends on who asks: alias and distance are the asker's own view of the user. For an id
// without an account the profile fields are missing, but alias, distance and last-seen time are
// still present.
base::Json DiscoverSearchRequests::userEntry(const std::string& asker, const std::string& userId) {
  base::Json entry{{"userid", userId}};
  const auto account = accounts_.findByUserId(userId);
  if (account) {
    for (const char* key : {"nickname", "gender", "age", "img"}) entry[key] = FieldReader::field(account->user, key);
    profile_.putShownTitle(entry, userId, account->user);
    entry["gameids"] = searchGameIds(account->characters);
  }
  entry["alias"] = "";
  store_.read([&](ServingStore::Work& work) {
    entry["alias"] = work.text("SELECT alias FROM profile_remarks WHERE asker = ? AND target = ?", {asker, userId});
  });
  // Set beforehand so that both keys are in the row even when no distance can be worked out.
  entry["distance"] = "";
  entry["updateUserLocationDate"] = "";
  putWhereAndWhen(entry, asker, userId);
  return entry;
}

// Fills in the distance as whole metres in text, rounded to the nearest: 1234.6 becomes "1235".
void DiscoverSearchRequests::putWhereAndWhen(base::Json& entry, const std::string& asker, const std::string& userId) {
  store_.read([&](ServingStore::Work& work) {
    const auto mine = work.rows("SELECT latitude, longitude FROM discover_positions WHERE userid = ?", {asker});
    const auto theirs = work.rows("SELECT latitude, longitude FROM discover_positions WHERE userid = ?", {userId});
    // Leaves only the lambda: without a position on either side the distance stays as the caller
    // set it, and the last-seen time below is still filled in.
    if (theirs.empty() || mine.empty()) return;
    entry["distance"] = std::to_string(static_cast<int64_t>(std::llround(DiscoverRequests::distanceMetres(
        mine[0][0].get<double>(), mine[0][1].get<double>(), theirs[0][0].get<double>(), theirs[0][1].get<double>()))));
  });
  // When he was last seen, by the rule the group member lists follow too.
  const auto account = accounts_.findByUserId(userId);
  // For a user without an account the entry itself stands in for the user record.
  entry["updateUserLocationDate"] = lastActiveTime(store_, chat_, userId, account ? account->user : entry);
}

base::Json DiscoverSearchRequests::searchUsers(const AppRequest& request, const std::string& asker) {
  // Taken before the text is read, so a blank search uses up the asker's allowance too.
  if (!userSearches_.take(asker)) {
    base::log::info("app server: 214 refused: user " + asker + " searched too often");
    return RequestTable::refused("搜索过于频繁，请稍后再试");
  }
  const std::string text = searchTrimmed(request.param("argument"));
  // A missing, non-numeric or out-of-range index makes std::stoll throw and means the first page;
  // a negative one is raised to 0.
  int64_t page = 0;
  try {
    page = std::max<int64_t>(0, std::stoll(request.param("pageIndex")));
  } catch (const std::exception&) {
    page = 0;
  }
  std::vector<std::string> found;
  // Without this check an empty text would find everybody, since every nickname contains the empty
  // string.
  if (!text.empty()) {
    for (const auto& account : accounts_.all()) {
      const std::string nickname = FieldReader::field(account.user, "nickname");
      // User id and phone number must match whole, so part of a number finds nobody by phone; a
      // nickname matches on any part, with upper and lower case kept apart.
      if (account.userId != text && account.phone != text && nickname.find(text) == std::string::npos) continue;
      // Those the asker put on his black list are not found for him.
      if (!profile_.hasBlocked(asker, account.userId)) found.push_back(account.userId);
    }
  }
  // Full rows are built for the requested page only, as each one reads the store several times;
  // the total still counts all matches. Were the page size 10, page 2 would cover matches 20 to
  // 29, and a page past the end is empty.
  base::Json users = base::Json::array();
  for (size_t i = static_cast<size_t>(page * kUserPageSize);
       i < found.size() && i < static_cast<size_t>((page + 1) * kUserPageSize); ++i) {
    users.push_back(userEntry(asker, found[i]));
  }
  return RequestTable::ok(base::Json{{"users", users}, {"userTotalNum", std::to_string(found.size())}});
}

// Merges the catalogue's characters with those on the accounts, each id once. The "user" of a
// character is the account holding it, or null when nobody does.
base::Json DiscoverSearchRequests::allCharacters() {
  base::Json list = base::Json::array();
  std::set<std::string> listed;
  auto add = [&](const base::Json& character, const base::Json& user) {
    const std::string id = FieldReader::field(character, "id");
    // The first record added under an id wins, and a character without an id is never listed.
    if (id.empty() || !listed.insert(id).second) return;
    list.push_back({{"id", id},
                    {"gameid", FieldReader::field(character, "gameid")},
                    {"name", FieldReader::field(character, "name")},
                    {"realm", FieldReader::field(character, "realm")},
                    {"img", FieldReader::field(character, "img")},
                    {"user", user}});
  };
  // Gathered in full before anything is added, because a catalogue character can belong to an
  // account as well. If two accounts hold the same id, the later one in the account list is taken.
  std::map<std::string, base::Json> holders;
  const auto accounts = accounts_.all();
  for (const auto& account : accounts) {
    const base::Json user{{"userid", account.userId},
                          {"nickname", FieldReader::field(account.user, "nickname")},
                          {"gender", FieldReader::field(account.user, "gender")},
                          {"img", FieldReader::field(account.user, "img")}};
    if (account.characters.is_array())
      for (const auto& character : account.characters) holders[FieldReader::field(character, "id")] = user;
  }
  auto holderOf = [&](const base::Json& character) {
    const auto found = holders.find(FieldReader::field(character, "id"));
    return found == holders.end() ? base::Json() : found->second;
  };
  // The catalogue goes first, so its game, name, realm and picture win over an account's copy of
  // the same character.
  for (const auto& character : characters_.value("characters", base::Json::array())) add(character, holderOf(character));
  for (const auto& account : accounts)
    if (account.characters.is_array())
      for (const auto& character : account.characters) add(character, holderOf(character));
  return list;
}

// Game and name are required; the realm only narrows the search when given. Game and realm must be
// equal, while the name may match in part.
base::Json DiscoverSearchRequests::searchCharacters(const AppRequest& request, const std::string&) {
  const std::string gameId = request.param("gameid");
  const std::string realm = searchTrimmed(request.param("gamerealm"));
  const std::string name = searchTrimmed(request.param("gamename"));
  if (gameId.empty() || name.empty()) return RequestTable::refused("请将信息填写完整");
  base::Json found = base::Json::array();
  size_t total = 0;
  for (const auto& character : allCharacters()) {
    if (FieldReader::field(character, "gameid") != gameId) continue;
    if (!realm.empty() && FieldReader::field(character, "realm") != realm) continue;
    if (FieldReader::field(character, "name").find(name) == std::string::npos) continue;
    // Counted before the cap is applied, so the total can be larger than the list sent.
    ++total;
    if (found.size() < kMostCharacters) found.push_back(character);
  }
  // Guilds come from the catalogue alone, under the same conditions as the characters.
  base::Json guilds = base::Json::array();
  for (const auto& guild : characters_.value("guilds", base::Json::array())) {
    if (FieldReader::field(guild, "gameid") != gameId ||
        (!realm.empty() && FieldReader::field(guild, "realm") != realm))
      continue;
    if (FieldReader::field(guild, "name").find(name) == std::string::npos) continue;
    guilds.push_back({{"name", FieldReader::field(guild, "name")}, {"realm", FieldReader::field(guild, "realm")}});
  }
  return RequestTable::ok(
      base::Json{{"characters", found}, {"characterTotalNum", std::to_string(total)}, {"guilds", guilds}});
}

// Finds the guild by exact game, realm and name, unlike the character search, which takes part of
// a name. An unknown guild gives an empty list, not a refusal.
base::Json DiscoverSearchRequests::guildMembers(const AppRequest& request, const std::string&) {
  const base::Json params = request.params();
  const std::string gameId = request.param("gameid");
  const std::string realm = request.param("gamerealm");
  const std::string guildName = request.param("organizationName");
  const int64_t page = std::max<int64_t>(0, FieldReader::numberField(params, "pageIndex", 0));
  // The page size is 20 unless given and is kept within 1 to 100: 0 becomes 1 and 500 becomes 100.
  const int64_t size = std::clamp<int64_t>(FieldReader::numberField(params, "maxSize", 20), 1, 100);
  std::vector<std::string> memberIds;
  for (const auto& guild : characters_.value("guilds", base::Json::array())) {
    if (FieldReader::field(guild, "gameid") != gameId || FieldReader::field(guild, "realm") != realm ||
        FieldReader::field(guild, "name") != guildName)
      continue;
    for (const auto& id : guild.value("members", base::Json::array())) memberIds.push_back(FieldReader::text(id));
  }
  // Built once ahead of the loop, as it walks all accounts and the whole catalogue.
  const base::Json everyone = allCharacters();
  base::Json members = base::Json::array();
  // Keeps the guild's own member order. Ids without a known character drop out here, before
  // paging, so they leave no gaps in a page.
  for (const auto& id : memberIds) {
    for (const auto& character : everyone)
      if (FieldReader::field(character, "id") == id) members.push_back(character);
  }
  base::Json shown = base::Json::array();
  for (int64_t i = page * size; i < static_cast<int64_t>(members.size()) && i < (page + 1) * size; ++i)
    shown.push_back(members[static_cast<size_t>(i)]);
  return RequestTable::ok(shown);
}

// Tells the asker which of his contacts have an account. Shape, request size and daily allowance
// are checked in that order before the first account lookup, so a refused request learns nothing
// about any number.
base::Json DiscoverSearchRequests::matchContacts(const AppRequest& request, const std::string& asker) {
  const base::Json params = request.params();
  const base::Json contacts = params.is_object() ? params.value("contacts", base::Json()) : base::Json();
  if (!contacts.is_array()) return RequestTable::refused("参数错误");
  // Counts the raw entries, repeated and empty ones included.
  if (contacts.size() > kMostContactsPerRequest) {
    base::log::info("app server: 162 refused: " + std::to_string(contacts.size()) + " numbers in one request");
    return RequestTable::refused("通讯录联系人过多");
  }
  // A set, so a number sent twice in one request is charged once.
  std::set<std::string> numbers;
  for (const auto& contact : contacts) {
    const std::string number = FieldReader::field(contact, "mobileid");
    if (!number.empty()) numbers.insert(number);
  }
  if (!takeContacts(asker, numbers)) {
    base::log::info("app server: 162 refused: user " + asker + " looked up too many numbers today");
    return RequestTable::refused("今天查找的联系人过多，请明天再试");
  }
  base::Json joined = base::Json::array();
  std::set<std::string> listed;
  for (const auto& contact : contacts) {
    const std::string number = FieldReader::field(contact, "mobileid");
    if (number.empty()) continue;
    const auto account = accounts_.findByPhone(number);
    // Leaves out the asker's own number and lists an account once, however often its number occurs
    // in the contacts.
    if (!account || account->userId == asker || !listed.insert(account->userId).second) continue;
    // When there is no relation, the reply carries the literal "unkown" in place of an empty text.
    const std::string relation = profile_.relation(asker, account->userId);
    joined.push_back({{"userid", account->userId},
                      {"nickname", FieldReader::field(account->user, "nickname")},
                      {"img", FieldReader::field(account->user, "img")},
                      {"username", number},
                      {"friendShipType", relation.empty() ? std::string("unkown") : relation}});
  }
  return RequestTable::ok(joined);
}

// Charges the numbers to the user's day, all or none. Were the bound 100, a user with 90 numbers
// who sends 20, of which 5 are already held, has 15 new ones; 105 is over the bound, so the call
// fails and none of the 20 is stored.
bool DiscoverSearchRequests::takeContacts(const std::string& userId, const std::set<std::string>& numbers) {
  // Held from the check to the insert, so two requests of one user at the same time cannot both
  // pass on the same remaining allowance.
  std::lock_guard lock(contactsMutex_);
  const double now = base::now();
  // Drops the expired days of all users, which keeps the map from growing, and has to come before
  // the reference into the map is taken. A day runs from the user's first counted numbers, not
  // from midnight.
  std::erase_if(contactDays_, [now](const auto& entry) { return now - entry.second.start >= kContactDaySeconds; });
  ContactDay& day = contactDays_[userId];
  // The day starts anew as long as nothing has been counted, so a refused first request does not
  // set the clock running.
  if (day.numbers.empty()) day.start = now;
  size_t fresh = 0;
  for (const std::string& number : numbers) fresh += day.numbers.count(number) == 0 ? 1 : 0;
  // The same book again costs nothing; new numbers count until the day's bound.
  if (day.numbers.size() + fresh > kMostContactsPerDay) return false;
  day.numbers.insert(numbers.begin(), numbers.end());
  return true;
}

// Empty ids, the asker himself and unknown users are skipped without notice; the reply is ok even
// if nobody is left to follow.
base::Json DiscoverSearchRequests::followRecommended(const AppRequest& request, const std::string& asker) {
  const base::Json params = request.params();
  const base::Json items = params.is_object() ? params.value("params", base::Json()) : base::Json();
  if (!items.is_array() || items.empty()) return RequestTable::refused("参数错误");
  std::vector<std::string> targets;
  for (const auto& item : items) {
    const std::string target = FieldReader::field(item, "userid");
    if (target.empty() || target == asker || !accounts_.findByUserId(target)) continue;
    targets.push_back(target);
  }
  // The targets were checked beforehand, so all follows go into one write.
  store_.write([&](ServingStore::Work& work) {
    for (const auto& target : targets) ProfileRequests::addFollow(work, asker, target);
    return true;
  });
  return RequestTable::ok();
}

// Sends the user one message naming players he does not follow yet, at most once as kept by the
// mark in the store. The choice is made inside the write and the message goes out after it.
void DiscoverSearchRequests::recommendOnce(const std::string& userId) {
  base::Json persons = base::Json::array();
  const auto everyone = accounts_.all();
  store_.write([&](ServingStore::Work& work) {
    const std::string mark = kRecommendMark + userId;
    // Checked in the same write that sets the mark, so the two belong together. Leaving here keeps
    // `persons` empty, which also stops the delivery below.
    if (work.hasMark(mark)) return false;
    for (const auto& account : everyone) {
      if (persons.size() >= kMostRecommended) break;
      if (account.userId == userId) continue;
      if (!work.text("SELECT follower FROM profile_follows WHERE follower = ? AND followee = ?",
                     {userId, account.userId})
               .empty())
        continue;
      const std::string img = FieldReader::field(account.user, "img");
      // Here "username" carries the user id, whereas the contact matches put the phone number
      // there.
      persons.push_back({{"userid", account.userId},
                         {"username", account.userId},
                         {"nickname", FieldReader::field(account.user, "nickname")},
                         {"img", img},
                         {"type", "1"},
                         {"recommendReason", "demo"},
                         {"recommendMsg", "你们在玩同一款游戏"}});
    }
    // With nobody to recommend the mark is not set, so a later call tries again once there are
    // other players.
    if (persons.empty()) return false;
    work.setMark(mark);
    return true;
  });
  // Empty both when the user was marked before and when nobody was found.
  if (persons.empty()) return;
  WireTexts message;
  message.set(msg::kMsgId, base::uuidString());
  message.set(msg::kMsgType, "recommendfriend");
  // The body is the array as JSON text, not a nested structure.
  message.set(msg::kBody, persons.dump());
  chat_.deliver(userId, std::move(message));
  base::log::info("chat server: recommended " + std::to_string(persons.size()) + " players to " + userId);
}

}  // namespace serving
