/*
 * Stores public accounts, their articles, the subscriptions and what each user has already
 * received, and answers requests and web pages from these tables. A request first makes sure that
 * the user has had his starting subscription, then runs its member, which builds the JSON through
 * the shared account and article lookups. New articles reach a user in two ways: those of
 * subscribed accounts are fetched and acknowledged per session, while the daily news follows the
 * games of his characters and is either fetched or pushed through the chat server. The article
 * page and its subscribe button come in over plain HTTP and know the reader by a token. Both ways
 * of subscribing end in the same method, which tells a callback about it.
 */
#include "serving/PublicAccountRequests.h"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <sstream>
#include <vector>

#include "base/Clock.h"
#include "base/Log.h"
#include "base/Uuid.h"
#include "serving/AccountBook.h"
#include "serving/AppRequest.h"
#include "serving/ArticlePage.h"
#include "serving/CloudPictures.h"
#include "serving/ChatWire.h"
#include "serving/CloudStorage.h"
#include "serving/FieldReader.h"
#include "serving/PageQuery.h"
#include "serving/ServingStore.h"
#include "serving/StandInChatServer.h"

namespace serving {

namespace {

constexpr const char* kPublicAccountDemoMark = "demo public accounts";
// Each article of a page costs lookups of its own in articleOf, so this also bounds the work of
// one history request.
constexpr int64_t kHistoryPageLimit = 50;
// How far back the day's news reaches.
constexpr int64_t kDayMillis = 24 * 3600 * 1000;

int64_t publicNow() {
  return static_cast<int64_t>(base::nowMs());
}

// An empty parameter gives no ids, and the loops of the callers then do nothing.
std::vector<std::string> publicSplitIds(const std::string& text) {
  std::vector<std::string> ids;
  std::stringstream in(text);
  for (std::string id; std::getline(in, id, ',');)
    if (!id.empty()) ids.push_back(id);
  return ids;
}

// accountOf reads these columns by position and the seeding binds its values in the same order, so
// a change here must be made in both.
const char* kAccountColumns = "id, gameid, name, img, introduction, theme, author, owner, created";
// articleOf reads these by position. The body is left out, since only the article page shows it.
const char* kArticleColumns = "id, account_id, title, introduction, img, released";

// Writes the game's article of the day (once a day), for a game whose accounts released none in
// the last day; false for a game without accounts.
bool publicReleaseTheDaysArticle(ServingStore::Work& work, const std::string& gameId) {
  // The game's first account writes it, on one of the demo topics in turn, once a day.
  const std::string account =
      work.text("SELECT id FROM public_accounts WHERE gameid = ? ORDER BY created, id LIMIT 1", {gameId});
  if (account.empty()) return false;
  static constexpr const char* kTopics[] = {"版本更新要点", "本周活动一览", "新手常见问题", "高手对局复盘",
                                            "玩家投稿精选"};
  const int64_t now = publicNow();
  // Whole days since the epoch, so the number changes at midnight UTC.
  const int64_t day = now / kDayMillis;
  // On day 20000 the remainder by 5 is 0 and picks the first topic, and the remainder by 3 is 2
  // and picks picture 3. Topic and picture meet again in the same pair after 15 days.
  const char* topic = kTopics[day % std::size(kTopics)];
  const std::string title = std::string("每日一闻：") + topic;
  const std::string picture = "demo/public-article-" + std::to_string(day % 3 + 1) + ".png";
  // The id is made of the game and the day, such as "pd1-20000". A second call on the same day
  // meets that key and is ignored, which keeps it to one article a day.
  work.run(
      "INSERT OR IGNORE INTO public_articles (id, account_id, title, introduction, img, body, released)"
      " VALUES (?, ?, ?, ?, ?, ?, ?)",
      {"pd" + gameId + "-" + std::to_string(day), account, title, title, picture, title + "：正文见图。", now});
  // Also true when the insert was ignored, so the caller has to query again to see which article
  // there is.
  return true;
}

}  // namespace

PublicAccountRequests::PublicAccountRequests(ServingStore& store, AccountBook& accounts)
    : store_(store), accounts_(accounts) {
  // public_deliveries and public_seen hold what a user has had, public_session_deliveries what one
  // session has had. An info_state of '0' means that new articles are handed out by the pending
  // request; with '1' the subscription stays but is passed over there. The default of acknowledged
  // is needed by dailyNews, which inserts without that column. Tables that already exist are left
  // as they are, so a column added here does not appear in an older store.
  store_.makeTables(
      "CREATE TABLE IF NOT EXISTS public_accounts (id TEXT PRIMARY KEY, gameid TEXT, name TEXT, img TEXT,"
      " introduction TEXT, theme TEXT, author TEXT, owner TEXT, created INTEGER);"
      "CREATE TABLE IF NOT EXISTS public_articles (id TEXT PRIMARY KEY, account_id TEXT, title TEXT,"
      " introduction TEXT, img TEXT, body TEXT, released INTEGER);"
      "CREATE TABLE IF NOT EXISTS public_subscriptions (userid TEXT, account_id TEXT, info_state TEXT,"
      " PRIMARY KEY (userid, account_id));"
      "CREATE TABLE IF NOT EXISTS public_deliveries (userid TEXT, article_id TEXT,"
      " PRIMARY KEY (userid, article_id));"
      "CREATE TABLE IF NOT EXISTS public_seen (userid TEXT, article_id TEXT,"
      " PRIMARY KEY (userid, article_id));"
      // What each session (a home of the user's, a device) has taken: another one of his asks
      // for the articles again and gets them.
      "CREATE TABLE IF NOT EXISTS public_session_deliveries (userid TEXT, session TEXT, article_id TEXT,"
      " PRIMARY KEY (session, article_id));"
      "CREATE TABLE IF NOT EXISTS public_daily_news (userid TEXT, article_id TEXT, gameid TEXT,"
      " acknowledged INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (userid, article_id));");
}

void PublicAccountRequests::addTo(RequestTable& table) {
  using Member = base::Json (PublicAccountRequests::*)(const AppRequest&, const std::string&);
  const std::pair<const char*, Member> codes[] = {
      {"356", &PublicAccountRequests::account},     {"359", &PublicAccountRequests::subscribe},
      {"361", &PublicAccountRequests::receive},     {"362", &PublicAccountRequests::unsubscribe},
      {"360", &PublicAccountRequests::history},     {"357", &PublicAccountRequests::article},
      {"364", &PublicAccountRequests::pending},     {"365", &PublicAccountRequests::acknowledge},
      {"315", &PublicAccountRequests::dailyNews},   {"314", &PublicAccountRequests::acknowledgeDailyNews},
      {"370", &PublicAccountRequests::hotNews}};
  // The handlers keep a pointer to this object, which must outlive their use by the table.
  for (const auto& [code, member] : codes) {
    table.add(code, RequestTable::Access::Session, [this, member](const AppRequest& request, const std::string& me) {
      // A user's first request of these gives him his first subscription.
      startSubscription(me);
      // Runs after the starting subscription is in place, so even the first answer already shows
      // it.
      return (this->*member)(request, me);
    });
  }
  // Registered apart because newest returns the bare entity, which is wrapped here. This request
  // does not give the user his first subscription.
  table.add("375", RequestTable::Access::Session,
            [this](const AppRequest& request, const std::string& me) { return RequestTable::ok(newest(request, me)); });
}

// Finds the account of the game that was created last, with the higher id winning among equal
// times. A game without accounts gives an empty object, not a refusal.
base::Json PublicAccountRequests::newest(const AppRequest& request, const std::string& me) {
  std::string id;
  store_.read([&](ServingStore::Work& work) {
    id = work.text("SELECT id FROM public_accounts WHERE gameid = ? ORDER BY CAST(created AS INTEGER) DESC, id DESC LIMIT 1",
                   {request.param("gameid")});
  });
  if (id.empty()) return base::Json::object();
  return accountOf(id, me);
}

// The mark is kept per user and outlives the subscription: someone who unsubscribes from the
// starting account does not get it back with his next request. Test and mark are in one write, so
// they belong to the same step. The row is inserted directly and not through subscribeUser, so the
// callback does not hear of it.
void PublicAccountRequests::startSubscription(const std::string& me) {
  const std::string mark = "public account start " + me;
  store_.write([&](ServingStore::Work& work) {
    if (work.hasMark(mark)) return false;
    work.setMark(mark);
    // The account is looked up first, so that no subscription is written for an account the store
    // does not have.
    if (!work.text("SELECT id FROM public_accounts WHERE id = ?", {kStartAccount}).empty())
      work.run("INSERT OR IGNORE INTO public_subscriptions (userid, account_id, info_state) VALUES (?, ?, '0')",
               {me, kStartAccount});
    return true;
  });
}

// Builds an account as the asker sees it. An unknown id leaves the JSON null, which is what the
// callers test for.
base::Json PublicAccountRequests::accountOf(const std::string& id, const std::string& asker) {
  base::Json entity;
  store_.read([&](ServingStore::Work& work) {
    const auto rows = work.rows(std::string("SELECT ") + kAccountColumns + " FROM public_accounts WHERE id = ?", {id});
    if (rows.empty()) return;
    const auto& row = rows[0];
    // Without a row here both "isSubscri" and "infoState" are "1". With one, "isSubscri" is "0"
    // and "infoState" is the stored state, so a subscriber who turned delivery off has "0" and
    // "1".
    const auto state =
        work.rows("SELECT info_state FROM public_subscriptions WHERE userid = ? AND account_id = ?", {asker, id});
    entity = {{"id", FieldReader::text(row[0])},
              {"gameid", FieldReader::text(row[1])},
              {"name", FieldReader::text(row[2])},
              {"img", FieldReader::text(row[3])},
              {"introduction", FieldReader::text(row[4])},
              {"theme", FieldReader::text(row[5])},
              {"author", FieldReader::text(row[6])},
              {"ownUserId", FieldReader::text(row[7])},
              {"createTime", FieldReader::text(row[8])},
              {"isSubscri", state.empty() ? "1" : "0"},
              {"infoState", state.empty() ? "1" : FieldReader::text(state[0][0])},
              {"superstar", "0"}};
  });
  return entity;
}

// An article's address names the article by "infoId=", as the program recognises an article
// shared into the friend circle (its text shown over the card, the card opening the article).
std::string PublicAccountRequests::articleLink(const std::string& address, const std::string& id) {
  // An empty address stays empty, so that an item without a link does not get one made of the
  // query alone.
  if (address.empty()) return address;
  // "/x" with id "7" becomes "/x?infoId=7", and "/x?a=1" becomes "/x?a=1&infoId=7".
  return address + (address.find('?') == std::string::npos ? "?" : "&") + "infoId=" + id;
}

// Joins an article with the account that wrote it and with the nickname of the account's owner.
// Like accountOf it returns null for an unknown id.
base::Json PublicAccountRequests::articleOf(const std::string& id) {
  base::Json entity;
  store_.read([&](ServingStore::Work& work) {
    const auto rows = work.rows(std::string("SELECT ") + kArticleColumns + " FROM public_articles WHERE id = ?", {id});
    if (rows.empty()) return;
    const auto& row = rows[0];
    const auto owner = work.rows(
        "SELECT name, img, introduction, gameid, owner, author FROM public_accounts WHERE id = ?", {row[1]});
    entity = {{"id", FieldReader::text(row[0])},
              {"chlId", FieldReader::text(row[1])},
              {"title", FieldReader::text(row[2])},
              {"introduction", FieldReader::text(row[3])},
              {"img", FieldReader::text(row[4])},
              {"releaseTime", FieldReader::text(row[5])},
              {"url_link", articleLink(pageBase_ + kPagePath + FieldReader::text(row[0]), FieldReader::text(row[0]))}};
    // An article whose account is not in the store is still returned, only without the fields of
    // the account.
    if (!owner.empty()) {
      entity["chlName"] = FieldReader::text(owner[0][0]);
      entity["chlImg"] = FieldReader::text(owner[0][1]);
      entity["chlIntro"] = FieldReader::text(owner[0][2]);
      entity["gameid"] = FieldReader::text(owner[0][3]);
      entity["ownUserId"] = FieldReader::text(owner[0][4]);
      entity["author"] = FieldReader::text(owner[0][5]);
    }
  });
  // The nickname comes from the account book at each call and is not stored with the article. It
  // stays empty when the owner is not a known user.
  if (entity.is_object()) {
    std::string nickname;
    if (auto user = accounts_.findByUserId(FieldReader::text(entity.value("ownUserId", base::Json()))))
      nickname = FieldReader::text(user->user.value("nickname", base::Json()));
    entity["ownUserNickName"] = nickname;
  }
  return entity;
}

base::Json PublicAccountRequests::account(const AppRequest& request, const std::string& me) {
  base::Json entity = accountOf(request.param("chlId"), me);
  if (entity.is_null()) return RequestTable::refused("公众号不存在");
  return RequestTable::ok(entity);
}

// The account is checked first because the subscriptions table does not refer to the accounts
// table and would take any id.
base::Json PublicAccountRequests::subscribe(const AppRequest& request, const std::string& me) {
  const std::string id = request.param("chlId");
  if (accountOf(id, me).is_null()) return RequestTable::refused("公众号不存在");
  subscribeUser(me, id);
  return RequestTable::ok();
}

// Serves both the request and the article page; callers check beforehand that the account exists.
// An existing row is kept with its info_state, so subscribing twice does not turn delivery back
// on.
void PublicAccountRequests::subscribeUser(const std::string& me, const std::string& accountId) {
  store_.write([&](ServingStore::Work& work) {
    work.run("INSERT OR IGNORE INTO public_subscriptions (userid, account_id, info_state) VALUES (?, ?, '0')",
             {me, accountId});
    return true;
  });
  // Called after the write has ended, and also when the user was subscribed before. The callback
  // is optional.
  if (subscribed_) subscribed_(me, accountId);
}

// Handles the POST sent by the script of the article page. The script takes status 200 with the
// text "0" as done and anything else as failed, so both parts of the answer matter. A wrong method
// gives 405 and an unreadable body 400, while an unknown token or article gives 200 with "1".
HttpAnswer PublicAccountRequests::subscribeAnswer(const HttpRequestRecord& record) {
  if (record.method != "POST") return HttpAnswer{405, "text/plain;charset=UTF-8", "1"};
  const auto fields = pageQuery(record.body);
  if (!fields) return HttpAnswer{400, "text/plain;charset=UTF-8", "1"};
  // This way in does not pass through the request table, so the token in the form is what tells
  // who is subscribing.
  const auto reader = accounts_.userOfToken(pageField(*fields, "token"));
  if (!reader) return HttpAnswer{200, "text/plain;charset=UTF-8", "1"};
  std::string accountId;
  store_.read([&](ServingStore::Work& work) {
    // The page sends the article's id, and the account is derived from it here.
    accountId = work.text("SELECT account_id FROM public_articles WHERE id = ?", {pageField(*fields, "infoId")});
  });
  if (accountId.empty() || accountOf(accountId, *reader).is_null())
    return HttpAnswer{200, "text/plain;charset=UTF-8", "1"};
  subscribeUser(*reader, accountId);
  return HttpAnswer{200, "text/plain;charset=UTF-8", "0"};
}

// Switches the delivery of a subscribed account's articles: pending reads accounts with state "0"
// and passes over those with "1". Other values are refused before the store is touched.
base::Json PublicAccountRequests::receive(const AppRequest& request, const std::string& me) {
  const std::string state = request.param("state");
  if (state != "0" && state != "1") return RequestTable::refused("参数错误");
  int64_t changed = 0;
  store_.write([&](ServingStore::Work& work) {
    changed = work.run("UPDATE public_subscriptions SET info_state = ? WHERE userid = ? AND account_id = ?",
                       {state, me, request.param("chlId")});
    return true;
  });
  // No row was updated, so the user has no subscription to this account.
  if (changed == 0) return RequestTable::refused("尚未订阅");
  return RequestTable::ok();
}

// Removes the subscription together with the record of what was delivered. It answers ok even when
// there was no subscription.
base::Json PublicAccountRequests::unsubscribe(const AppRequest& request, const std::string& me) {
  const std::string id = request.param("chlId");
  store_.write([&](ServingStore::Work& work) {
    work.run("DELETE FROM public_subscriptions WHERE userid = ? AND account_id = ?", {me, id});
    // Subscribing again brings the account's articles again, but those he had are not new to him.
    work.run(
        "INSERT OR IGNORE INTO public_seen (userid, article_id) SELECT userid, article_id FROM public_deliveries"
        " WHERE userid = ? AND article_id IN (SELECT id FROM public_articles WHERE account_id = ?)",
        {me, id});
    // This has to follow the copy into public_seen, which reads the very rows deleted here.
    work.run(
        "DELETE FROM public_deliveries WHERE userid = ? AND article_id IN "
        "(SELECT id FROM public_articles WHERE account_id = ?)",
        {me, id});
    // Clears the account's articles for all sessions of the user. pending filters on this table,
    // so after a new subscription they are sent again, without counting as unread thanks to
    // public_seen.
    work.run(
        "DELETE FROM public_session_deliveries WHERE userid = ? AND article_id IN "
        "(SELECT id FROM public_articles WHERE account_id = ?)",
        {me, id});
    return true;
  });
  return RequestTable::ok();
}

// Lists an account's articles from the newest back, starting after "infoId" when it is given.
base::Json PublicAccountRequests::history(const AppRequest& request, const std::string&) {
  const std::string id = request.param("chlId");
  int64_t size = 10;
  try {
    size = std::stoll(request.param("maxSize"));
  } catch (...) {
  }
  // A size that cannot be read stays at 10. "0" is raised to 1 and "200" is lowered to 50.
  size = std::clamp<int64_t>(size, 1, kHistoryPageLimit);
  const std::string after = request.param("infoId");
  std::vector<std::string> ids;
  store_.read([&](ServingStore::Work& work) {
    std::vector<ServingStore::Row> rows;
    if (after.empty()) {
      rows = work.rows("SELECT id FROM public_articles WHERE account_id = ? ORDER BY released DESC, id DESC LIMIT ?",
                       {id, size});
    } else {
      const auto last = work.rows("SELECT released, id FROM public_articles WHERE id = ?", {after});
      // An unknown starting article gives an empty list.
      if (last.empty()) return;
      rows = work.rows(
          "SELECT id FROM public_articles WHERE account_id = ? AND (released < ? OR (released = ? AND id < ?))"
          " ORDER BY released DESC, id DESC LIMIT ?",
          {id, last[0][0], last[0][0], last[0][1], size});
    }
    // Only ids are collected here. articleOf opens a read of its own for each, so it is called
    // after this one has ended.
    for (const auto& row : rows) ids.push_back(FieldReader::text(row[0]));
  });
  base::Json list = base::Json::array();
  for (const auto& articleId : ids) list.push_back(articleOf(articleId));
  return RequestTable::ok(list);
}

// Gives a channel's item the fields of an article, so that the article request can answer for
// both. The account fields are sent empty, as there is no account behind the item.
base::Json PublicAccountRequests::channelItemOf(const std::string& id) {
  base::Json entity;
  // The table is not among those made by this class. Selecting from a table that does not exist is
  // an error in SQLite, so its presence is checked first.
  store_.read([&](ServingStore::Work& work) {
    // The channels' items live beside the articles in the same store.
    if (work.text("SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'channel_contents'").empty()) return;
    const auto rows =
        work.rows("SELECT id, title, summary, img, link_url, owner FROM channel_contents WHERE id = ?", {id});
    if (rows.empty()) return;
    const auto& row = rows[0];
    // A link beginning with "/" is a page of this server and gets pageBase_ in front; another one
    // is kept. Both then receive the "infoId" part.
    const std::string link = FieldReader::text(row[4]);
    entity = {{"id", FieldReader::text(row[0])},
              {"title", FieldReader::text(row[1])},
              {"introduction", FieldReader::text(row[2])},
              {"img", FieldReader::text(row[3])},
              {"url_link", articleLink(link.rfind('/', 0) == 0 ? pageBase_ + link : link, FieldReader::text(row[0]))},
              {"chlId", ""},
              {"chlImg", ""},
              {"ownUserId", FieldReader::text(row[5])}};
  });
  if (entity.is_object()) {
    std::string nickname;
    if (auto user = accounts_.findByUserId(FieldReader::text(entity["ownUserId"])))
      nickname = FieldReader::text(user->user.value("nickname", base::Json()));
    entity["ownUserNickName"] = nickname;
  }
  return entity;
}

// Articles are looked up before channel items, so an id present in both tables gives the article.
base::Json PublicAccountRequests::article(const AppRequest& request, const std::string&) {
  base::Json entity = articleOf(request.param("infoId"));
  if (entity.is_null()) entity = channelItemOf(request.param("infoId"));
  if (entity.is_null()) return RequestTable::refused("文章不存在");
  return RequestTable::ok(entity);
}

// Collects for each subscribed account the articles this session has not acknowledged. Nothing is
// written here: until acknowledge is called, the same articles come with every request of the
// session.
base::Json PublicAccountRequests::pending(const AppRequest& request, const std::string& me) {
  const std::string session = request.token();
  struct Waiting {
    std::string accountId;
    std::vector<std::string> ids;
    int64_t unseen = 0;
  };
  std::vector<Waiting> waiting;
  store_.read([&](ServingStore::Work& work) {
    const auto accounts = work.rows(
        "SELECT account_id FROM public_subscriptions WHERE userid = ? AND info_state = '0' ORDER BY account_id", {me});
    for (const auto& account : accounts) {
      Waiting entry{FieldReader::text(account[0]), {}, 0};
      // The session decides which articles are sent and the user decides which count as unread.
      // Suppose article A was acknowledged on one device and B is new. Another device gets both,
      // but A has 1 in the second column, so the unread count is 1.
      for (const auto& row : work.rows(
               "SELECT id, id IN (SELECT article_id FROM public_seen WHERE userid = ?)"
               " OR id IN (SELECT article_id FROM public_deliveries WHERE userid = ?) FROM public_articles"
               " WHERE account_id = ? AND id NOT IN (SELECT article_id FROM public_session_deliveries WHERE session = ?)"
               " ORDER BY released, id",
               {me, me, account[0], session})) {
        entry.ids.push_back(FieldReader::text(row[0]));
        // Unread are the articles none of his homes had before.
        if (FieldReader::number(row[1]) == 0) ++entry.unseen;
      }
      // An account with nothing to send is left out of the answer altogether.
      if (!entry.ids.empty()) waiting.push_back(std::move(entry));
    }
  });
  base::Json list = base::Json::array();
  for (const auto& [accountId, ids, unseen] : waiting) {
    base::Json entry = accountOf(accountId, me);
    // Skips a subscription whose account is not in the store.
    if (entry.is_null()) continue;
    base::Json articles = base::Json::array();
    for (const auto& id : ids) articles.push_back(articleOf(id));
    // The account's unread count: the articles the user never had before.
    entry["chlInfoCount"] = std::to_string(unseen);
    entry["chlInfoes"] = std::move(articles);
    list.push_back(std::move(entry));
  }
  return RequestTable::ok(list);
}

// Writes two records for each article: the one per user stops it counting as unread anywhere, the
// one per session stops it being sent to this session. Acknowledging an article again changes
// nothing.
base::Json PublicAccountRequests::acknowledge(const AppRequest& request, const std::string& me) {
  const auto ids = publicSplitIds(request.param("infoIds"));
  const std::string session = request.token();
  store_.write([&](ServingStore::Work& work) {
    for (const auto& id : ids) {
      work.run("INSERT OR IGNORE INTO public_deliveries (userid, article_id) VALUES (?, ?)", {me, id});
      work.run("INSERT OR IGNORE INTO public_session_deliveries (userid, session, article_id) VALUES (?, ?, ?)",
               {me, session, id});
    }
    return true;
  });
  return RequestTable::ok();
}

// Collects the distinct games of the user's characters in the order they first appear. An unknown
// user, or one without characters, has no games and therefore gets no daily news.
std::vector<std::string> PublicAccountRequests::gamesOf(const std::string& me) {
  std::vector<std::string> games;
  if (const auto account = accounts_.findByUserId(me)) {
    for (const auto& character : account->characters) {
      const std::string game = FieldReader::text(character.value("gameid", base::Json()));
      if (!game.empty() && std::find(games.begin(), games.end(), game) == games.end()) games.push_back(game);
    }
  }
  return games;
}

base::Json PublicAccountRequests::dailyNews(const AppRequest&, const std::string& me) {
  // The articles of the accounts of the user's games that he has not acknowledged, newest last,
  // one list per game.
  std::vector<std::pair<std::string, base::Json>> byGame;
  // Each game gets its list in advance, so a game without news is still in the answer, with an
  // empty list.
  for (const std::string& game : gamesOf(me)) byGame.emplace_back(game, base::Json::array());
  // This is a write although it mainly reads, because what is handed out is recorded in the same
  // step.
  store_.write([&](ServingStore::Work& work) {
    for (auto& [game, items] : byGame) {
      for (const auto& row : work.rows(
               "SELECT a.id, a.title, a.released FROM public_articles a JOIN public_accounts c ON c.id = a.account_id "
               "WHERE c.gameid = ? AND a.id NOT IN (SELECT article_id FROM public_daily_news WHERE userid = ? AND "
               "acknowledged = 1) ORDER BY a.released, a.id",
               {game, me})) {
        items.push_back({{"id", FieldReader::text(row[0])},
                         {"editorNote", FieldReader::text(row[1])},
                         {"time", FieldReader::text(row[2])},
                         {"gameid", game}});
        // Records the article as handed out but not acknowledged. acknowledgeDailyNews only
        // updates rows, so without this one it would find nothing to mark. The article keeps
        // coming back until then, and the repeated insert is ignored.
        work.run("INSERT OR IGNORE INTO public_daily_news (userid, article_id, gameid) VALUES (?, ?, ?)",
                 {me, row[0], game});
      }
    }
    return true;
  });
  base::Json list = base::Json::array();
  for (auto& [game, items] : byGame) list.push_back({{"gameid", game}, {"dailyNewsList", std::move(items)}});
  return RequestTable::ok(list);
}

// Pushes at most one item for each of the user's games through the chat server. The items are
// chosen and recorded within one write, and sent only after it has ended. A second call finds the
// records and does not send the same articles again.
void PublicAccountRequests::sendTheDaysNews(const std::string& userId, StandInChatServer& chat) {
  struct Item {
    std::string id;
    std::string title;
    std::string released;
    std::string game;
  };
  std::vector<Item> items;
  // The last 24 hours up to now, not the calendar day.
  const int64_t since = publicNow() - kDayMillis;
  const std::vector<std::string> games = gamesOf(userId);
  store_.write([&](ServingStore::Work& work) {
    for (const std::string& game : games) {
      // One item a game: its newest article of the day, unless he has had it.
      const std::string newest =
          "SELECT a.id, a.title, a.released FROM public_articles a JOIN public_accounts c ON c.id = a.account_id "
          "WHERE c.gameid = ? AND a.released > ? ORDER BY a.released DESC, a.id DESC LIMIT 1";
      // The same query runs again after an article has been written. Both happen in this one
      // write, so the second run sees the new row.
      auto rows = work.rows(newest, {game, since});
      // A game whose accounts wrote nothing for a day has its day's article now, as a live
      // world's editors would: a demo world older than a day still brings 每日一闻.
      if (rows.empty() && publicReleaseTheDaysArticle(work, game)) rows = work.rows(newest, {game, since});
      // Still empty when the game has no accounts that could write an article.
      if (rows.empty()) continue;
      const std::string id = FieldReader::text(rows[0][0]);
      // Any record counts, acknowledged or not, so an article already listed by dailyNews is not
      // pushed as well. The row written below has acknowledged set to 1, which in turn keeps the
      // pushed article out of dailyNews.
      if (!work.text("SELECT article_id FROM public_daily_news WHERE userid = ? AND article_id = ?", {userId, id})
               .empty())
        continue;
      items.push_back({id, FieldReader::text(rows[0][1]), FieldReader::text(rows[0][2]), game});
      // Taken as he takes it over the chat connection: the chat server keeps it until then.
      work.run("INSERT OR IGNORE INTO public_daily_news (userid, article_id, gameid, acknowledged) VALUES (?, ?, ?, 1)",
               {userId, id, game});
    }
    return !items.empty();
  });
  // The newest last, so that it is what the news row shows.
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    // The times are held as text and must be compared as numbers. An empty one counts as 0, since
    // stoll throws on empty text. Items of the same moment keep the order of the games.
    return std::stoll(a.released.empty() ? "0" : a.released) < std::stoll(b.released.empty() ? "0" : b.released);
  });
  for (const Item& item : items) {
    // The message id is the UUID without its dashes, 32 characters in place of 36.
    std::string msgId = base::uuidString();
    msgId.erase(std::remove(msgId.begin(), msgId.end(), '-'), msgId.end());
    WireTexts message;
    message.set(msg::kMsgId, msgId);
    message.set(msg::kMsgType, "dailynews");
    message.set(msg::kBody, item.title);
    message.set(msg::kMsgTime, item.released);
    // The payload has the same four keys as an item of the dailyNews answer, so a change to one
    // should be carried over to the other. The body holds just the title.
    message.set(msg::kPayload,
                base::Json{{"id", item.id}, {"editorNote", item.title}, {"time", item.released}, {"gameid", item.game}}
                    .dump());
    // A failed delivery is logged and the remaining items are still sent.
    if (!chat.deliver(userId, std::move(message)))
      base::log::error("chat server: the day's news " + item.id + " for user " + userId + " could not be kept");
  }
  if (!items.empty())
    base::log::info("chat server: " + std::to_string(items.size()) + " items of the day's news for " + userId);
}

// Works on the rows that dailyNews has recorded. An article released after the last listing has no
// row yet, so it is not marked and appears in the next listing.
base::Json PublicAccountRequests::acknowledgeDailyNews(const AppRequest& request, const std::string& me) {
  // What was handed to the user for these games is taken.
  const auto games = publicSplitIds(request.param("gameids"));
  store_.write([&](ServingStore::Work& work) {
    for (const auto& game : games)
      work.run("UPDATE public_daily_news SET acknowledged = 1 WHERE userid = ? AND gameid = ?", {me, game});
    return true;
  });
  return RequestTable::ok();
}

base::Json PublicAccountRequests::hotNews(const AppRequest& request, const std::string&) {
  // The game's articles released since the last ask ("startDate", the "previousReqTime" of the
  // answer before; all of them the first time).
  const std::string game = request.param("gameid");
  int64_t since = 0;
  try {
    // An empty or unreadable "startDate" counts from 0, which takes in all articles released up to
    // now.
    since = request.param("startDate").empty() ? 0 : std::stoll(request.param("startDate"));
  } catch (...) {
    since = 0;
  }
  // Taken once and used both as the upper limit of the count and as the "previousReqTime" of the
  // answer. The ranges then join without overlap: after an answer with 5000, the next request
  // counts from 5001 on.
  const int64_t now = publicNow();
  std::string count = "0";
  store_.read([&](ServingStore::Work& work) {
    count = work.text(
        "SELECT COUNT(*) FROM public_articles a JOIN public_accounts c ON c.id = a.account_id "
        "WHERE c.gameid = ? AND a.released > ? AND a.released <= ?",
        {game, since, now});
  });
  return RequestTable::ok(base::Json{{"gameid", game},
                                     {"previousReqTime", std::to_string(now)},
                                     {"lastChlInfoCount", count.empty() ? "0" : count}});
}

// ---- Pages ----

std::optional<HttpAnswer> PublicAccountRequests::page(const HttpRequestRecord& record) {
  // The query is cut off before the comparison. The subscribe address is tested first, since its
  // answer is not an article page.
  if (record.path.substr(0, record.path.find('?')) == kSubscribePath) return subscribeAnswer(record);
  const auto id = ArticlePage::idOf(record, kPagePath);
  // No value means that the address does not belong to this class, which differs from the
  // not-found page given below for an unknown article.
  if (!id) return std::nullopt;
  std::vector<ServingStore::Row> rows;
  store_.read([&](ServingStore::Work& work) {
    rows = work.rows("SELECT title, introduction, img, body, account_id FROM public_articles WHERE id = ?", {*id});
  });
  if (rows.empty()) return ArticlePage::notFound();
  // Escaped once here for both places it is used, the page title and the heading.
  const std::string title = ArticlePage::escaped(FieldReader::text(rows[0][0]));
  const std::string picture = pictureBase_ + FieldReader::text(rows[0][2]);
  const std::string head =
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"><title>" + title +
      "</title><style>body{font-family:sans-serif;margin:14px;color:#333}img{width:100%;border-radius:6px}"
      "a{display:inline-block;margin:10px 8px 0 0;padding:8px 12px;background:#eef4fb;border-radius:6px;"
      "color:#2a78c8;text-decoration:none}</style>";
  std::string body =
      "<h2>" + title + "</h2><p style=\"color:#999\">" + ArticlePage::escaped(FieldReader::text(rows[0][1])) + "</p>";
  // An article without a picture gets no image element. The click handler is quoted twice, and the
  // order matters: scriptString makes a script string of the address, then escaped makes that fit
  // into the HTML attribute.
  if (!FieldReader::text(rows[0][2]).empty())
    body += "<img src=\"" + ArticlePage::escaped(picture) +
            "\" onclick=\"location.href=" + ArticlePage::escaped(ArticlePage::scriptString("pmqprotocol:" + picture)) +
            "\">";
  body += "<p>" + ArticlePage::escaped(FieldReader::text(rows[0][3])) + "</p>";
  // The token comes from the query of the page's address. It identifies the reader here and is
  // written into the script, which sends it back when he subscribes.
  const auto query = pageQueryOfPath(record.path);
  const std::string token = query && query->count("token") ? query->at("token") : std::string();
  // A reader already subscribed to the article's account is told so, and offered no subscription.
  const auto reader = accounts_.userOfToken(token);
  bool subscribed = false;
  // With an unknown reader subscribed stays false and the button is shown. His click is then
  // answered with "1", and the page shows its failure note.
  if (reader) {
    store_.read([&](ServingStore::Work& work) {
      subscribed = !work.rows("SELECT 1 FROM public_subscriptions WHERE userid = ? AND account_id = ?",
                              {*reader, FieldReader::text(rows[0][4])})
                        .empty();
    });
  }
  body += "<a href=\"objc://onProfielClick\">公众号详情</a>";
  if (subscribed) return ArticlePage::document(head, body + "<span id=\"subscribed\" style=\"color:#999\">已订阅</span>");
  // The script's click handler returns false, so the browser does not follow this href by itself.
  // The script goes to the same address once the server has answered "0".
  body += "<a id=\"subscribe\" href=\"objc://onDyortClick/state=0\">订阅公众号</a><p id=\"note\"></p>";
  // The reader is subscribed first; only then does the page tell the program, which says so.
  body += "<script>var token=" + ArticlePage::scriptString(token) + ";var infoId=" + ArticlePage::scriptString(*id) +
          ";function note(){document.getElementById('note').textContent='订阅失败，请稍后再试';}"
          "document.getElementById('subscribe').onclick=function(){"
          "var x=new XMLHttpRequest();x.open('POST','" + std::string(kSubscribePath) + "');"
          "x.setRequestHeader('Content-Type','application/x-www-form-urlencoded');"
          "x.onload=function(){if(x.status==200&&x.responseText=='0')location.href='objc://onDyortClick/state=0';"
          "else note();};x.onerror=note;"
          "x.send('token='+encodeURIComponent(token)+'&infoId='+encodeURIComponent(infoId));return false;};</script>";
  return ArticlePage::document(head, body);
}

// ---- The demo accounts ----

void PublicAccountRequests::addArticle(const NewArticle& article) {
  // An article with an id already in use replaces the old one as a whole. A release time of 0
  // stands for now.
  store_.write([&](ServingStore::Work& work) {
    work.run(
        "INSERT OR REPLACE INTO public_articles (id, account_id, title, introduction, img, body, released)"
        " VALUES (?, ?, ?, ?, ?, ?, ?)",
        {article.id, article.accountId, article.title, article.introduction, article.img, article.body,
         article.released ? article.released : publicNow()});
    return true;
  });
}

void PublicAccountRequests::seedOnce(CloudStorage& cloud) {
  // Later starts end here, so articles or accounts changed since then are not overwritten with the
  // demo data.
  if (!store_.takeMark(kPublicAccountDemoMark)) return;
  struct Picture {
    const char* key;
    unsigned color;
  };
  // The three article pictures are also used by the day's articles and by the demo articles of the
  // directory, so their keys must stay the same in all three places.
  constexpr Picture kPictures[] = {
      {"demo/public-account-1.png", 0x3c8dde}, {"demo/public-account-2.png", 0xe8673c},
      {"demo/public-article-1.png", 0x58a86b}, {"demo/public-article-2.png", 0xa46bc2},
      {"demo/public-article-3.png", 0xd9b44a},
  };
  for (const auto& picture : kPictures) {
    if (const auto bytes = cloudDrawnPicture(320, picture.color)) cloud.put(picture.key, *bytes);
  }
  // The values stand in the order of kAccountColumns. The starting account is made here, and
  // startSubscription subscribes users to it only once it exists.
  store_.write([&](ServingStore::Work& work) {
    work.run("INSERT OR REPLACE INTO public_accounts (" + std::string(kAccountColumns) +
                 ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
             {kStartAccount, "1", "艾泽拉斯日报", "demo/public-account-1.png",
              "每天为你带来版本动态、副本攻略和玩家故事。", "版本资讯", "日报编辑部", "10003", "1735689600"});
    work.run("INSERT OR REPLACE INTO public_accounts (" + std::string(kAccountColumns) +
                 ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
             {"pa2001", "2", "峡谷情报站", "demo/public-account-2.png", "英雄出装、战术分析与赛事回顾，一站看全。",
              "战术攻略", "情报站", "10002", "1735689600000"});
    return true;
  });
  const int64_t hour = 3600 * 1000;
  const int64_t now = publicNow();
  addArticle({"pi1001", kStartAccount, "新副本开放前瞻", "首领机制全解析，开荒必看。", "demo/public-article-1.png",
              "新副本共有六位首领，本文逐一讲解它们的技能与应对方法。", now - 50 * hour});
  addArticle({"pi1002", kStartAccount, "职业平衡调整一览", "本周热修复改动汇总。", "demo/public-article-2.png",
              "本次热修复调整了多个职业的伤害系数，详情见正文。", now - 26 * hour});
  // Released two hours ago, so game "1" has an article within the last day and sendTheDaysNews
  // need not write one. The one from three hours ago does the same for game "2".
  addArticle({"pi1003", kStartAccount, "玩家故事：十年老友", "一支公会的十年。", "demo/public-article-3.png",
              "十年前的一次组队，让他们成为了现实中的朋友。", now - 2 * hour});
  addArticle({"pi2001", "pa2001", "打野入门：路线规划", "前期节奏怎么带？", "demo/public-article-2.png",
              "合理的打野路线能让你的队伍在前期占尽优势。", now - 30 * hour});
  addArticle({"pi2002", "pa2001", "上周赛事回顾", "决赛精彩瞬间。", "demo/public-article-1.png",
              "决赛第五局的团战堪称经典，我们来复盘。", now - 3 * hour});
}

}  // namespace serving
