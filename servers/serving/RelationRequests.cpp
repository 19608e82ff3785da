#include "serving/RelationRequests.h"

#include <cstdlib>

#include "base/Log.h"
#include "base/Text.h"
#include "serving/AccountBook.h"
#include "serving/AppRequest.h"
#include "serving/CloudPictures.h"
#include "serving/CloudStorage.h"
#include "serving/ProfileRequests.h"
#include "serving/ServingStore.h"

namespace serving {

namespace {

constexpr const char* kRelationSeedMark = "demo relations";
constexpr int kRelationPictureSide = 200;

std::string relationText(const base::Json& entry, const char* key) {
  if (!entry.is_object() || !entry.contains(key)) return {};
  const base::Json& value = entry[key];
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number()) return value.dump();
  return {};
}

const base::Json& relationList(const base::Json& seed, const char* key) {
  static const base::Json empty = base::Json::array();
  return seed.is_object() && seed.contains(key) && seed[key].is_array() ? seed[key] : empty;
}

// The user's game ids, once each, in the order of his characters.
std::string relationGameIds(const base::Json& characters) {
  std::string ids;
  for (const auto& character : characters) {
    const std::string gameId = relationText(character, "gameid");
    if (gameId.empty() || ("," + ids + ",").find("," + gameId + ",") != std::string::npos) continue;
    ids += (ids.empty() ? "" : ",") + gameId;
  }
  return ids;
}

}  // namespace

RelationRequests::RelationRequests(ServingStore& store, AccountBook& accounts,
                                   ProfileRequests& profile)
    : store_(store), accounts_(accounts), profile_(profile) {}

void RelationRequests::addTo(RequestTable& table) {
  using Access = RequestTable::Access;
  table.add("335", Access::Session,
            [this](const AppRequest&, const std::string& asker) { return contacts(asker); });
}

bool RelationRequests::seedOnce(const base::Json& seed, CloudStorage& cloud) {
  bool taken = false;
  store_.write([&](ServingStore::Work& work) {
    if (work.hasMark(kRelationSeedMark)) return false;
    work.setMark(kRelationSeedMark);
    taken = true;
    return true;
  });
  if (!taken) return true;

  bool whole = true;
  for (const auto& picture : relationList(seed, "pictures")) {
    const unsigned color =
        static_cast<unsigned>(std::strtoul(relationText(picture, "color").c_str(), nullptr, 16));
    const auto bytes = cloudDrawnPicture(kRelationPictureSide, color);
    whole &= bytes && cloud.put(relationText(picture, "key"), *bytes);
  }
  accounts_.addAccounts(relationList(seed, "users"));
  whole &= store_.write([&](ServingStore::Work& work) {
    for (const auto& entry : relationList(seed, "follows"))
      ProfileRequests::addFollow(work, relationText(entry, "follower"), relationText(entry, "followee"));
    for (const auto& entry : relationList(seed, "remarks")) {
      work.run("INSERT OR REPLACE INTO profile_remarks(asker, target, alias) VALUES(?1, ?2, ?3)",
               {relationText(entry, "asker"), relationText(entry, "target"),
                relationText(entry, "alias")});
    }
    return true;
  });
  if (!whole) base::log::error("stand-in store: the demo relations were made only in part");
  return whole;
}

std::string RelationRequests::nameIndexOf(const std::string& nickname) {
  const std::string latin = base::trimWhitespace(base::transliterateToLatin(nickname));
  if (latin.empty()) return "未知";
  const char first = latin.front();
  if (first >= 'a' && first <= 'z') return std::string(1, static_cast<char>(first - 'a' + 'A'));
  if (first >= 'A' && first <= 'Z') return std::string(1, first);
  return "未知";
}

base::Json RelationRequests::listRecord(const std::string& asker, const std::string& userId) {
  const auto account = accounts_.findByUserId(userId);
  const base::Json user = account ? account->user : base::Json::object();
  std::string alias;
  store_.read([&](ServingStore::Work& work) {
    alias = work.text("SELECT alias FROM profile_remarks WHERE asker = ?1 AND target = ?2",
                      {asker, userId});
  });
  return base::Json{{"userid", userId},
                    {"nickname", relationText(user, "nickname")},
                    {"alias", alias},
                    {"gender", relationText(user, "gender")},
                    {"img", relationText(user, "img")},
                    {"titleName", relationText(user, "titleName")},
                    {"gameids", account ? relationGameIds(account->characters) : std::string()},
                    {"shiptype", profile_.relation(asker, userId)}};
}

base::Json RelationRequests::contacts(const std::string& asker) {
  base::Json groups = base::Json::object();
  for (const std::string& friendId : profile_.friendsOf(asker)) {
    base::Json record = listRecord(asker, friendId);
    const std::string key = nameIndexOf(relationText(record, "nickname"));
    if (!groups.contains(key)) groups[key] = base::Json::array();
    groups[key].push_back(std::move(record));
  }
  return RequestTable::ok(base::Json{{"contacts", std::move(groups)}});
}

}  // namespace serving
