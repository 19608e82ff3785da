/*
 * Answers a session's requests about a game's public accounts by reading rows from the store and
 * turning them into JSON. The request table calls the bound member, which gets its lists from two
 * shared helpers, one for the ranking and one for the articles. The ranking counts rows of a log
 * table made here, which is separate from the subscriptions themselves, so code that adds a
 * subscription has to note it in the log as well. The tables of accounts, articles and
 * subscriptions are not made here and must exist before a request or the seeding runs. Seeding
 * also draws a short video byte by byte and puts it in the cloud.
 */
#include "serving/PublicAccountDirectoryRequests.h"

#include <algorithm>
#include <chrono>
#include <set>
#include <sstream>
#include <vector>

#include "base/Clock.h"
#include "serving/AppRequest.h"
#include "serving/CloudPictures.h"
#include "serving/CloudStorage.h"
#include "serving/FieldReader.h"
#include "serving/ServingStore.h"

namespace serving {

namespace {

constexpr const char* kDirectoryDemoMark = "demo public account directory";
// This is 604800000 milliseconds, the unit of the times in the log, so it can be taken straight
// from the current time.
constexpr int64_t kWeekMs = 7LL * 24 * 3600 * 1000;
constexpr int64_t kLargestPage = 100;

int64_t directoryNow() {
  return static_cast<int64_t>(base::nowMs());
}

// Reads a number from a request and holds it between 0 and 100: "500" gives 100 and "-3" gives 0.
// Text that is empty, not a number or too large for the type makes stoll throw, and then the
// fallback is returned as it is.
int64_t directorySize(const std::string& text, int64_t fallback) {
  try {
    return std::clamp<int64_t>(std::stoll(text), 0, kLargestPage);
  } catch (...) {
    return fallback;
  }
}

// Empty pieces are dropped, so "a,,b" gives a and b, and an empty text gives no ids. Order and
// duplicates are kept.
std::vector<std::string> directorySplit(const std::string& text) {
  std::vector<std::string> ids;
  std::stringstream in(text);
  for (std::string id; std::getline(in, id, ',');)
    if (!id.empty()) ids.push_back(id);
  return ids;
}

// RIFF files store numbers with the lowest byte first: 56 in four bytes becomes 38 00 00 00 in
// hex. With two bytes the upper half of the value is dropped.
void putLittle(std::string& out, uint32_t value, int bytes = 4) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

}  // namespace

PublicAccountDirectoryRequests::PublicAccountDirectoryRequests(ServingStore& store) : store_(store) {
  // The key of user and account allows one row per pair, so a user counts at most once for an
  // account in the ranking.
  store_.makeTables(
      "CREATE TABLE IF NOT EXISTS public_subscription_log (userid TEXT, account_id TEXT, at INTEGER,"
      " PRIMARY KEY (userid, account_id));");
}

void PublicAccountDirectoryRequests::addTo(RequestTable& table) {
  using Member = base::Json (PublicAccountDirectoryRequests::*)(const AppRequest&, const std::string&);
  const std::pair<const char*, Member> codes[] = {
      {"355", &PublicAccountDirectoryRequests::directory},  {"363", &PublicAccountDirectoryRequests::latest},
      {"358", &PublicAccountDirectoryRequests::ranking},    {"371", &PublicAccountDirectoryRequests::gameAccounts},
      {"372", &PublicAccountDirectoryRequests::choose},     {"900", &PublicAccountDirectoryRequests::clip}};
  // The handlers keep a pointer to this object, so it must live as long as the table can call
  // them.
  for (const auto& [code, member] : codes) {
    table.add(code, RequestTable::Access::Session,
              [this, member](const AppRequest& request, const std::string& me) { return (this->*member)(request, me); });
  }
}

// A repeated subscription replaces the older row and renews its time. The user still counts once,
// but for another seven days.
void PublicAccountDirectoryRequests::noteSubscription(const std::string& userId, const std::string& accountId) {
  store_.write([&](ServingStore::Work& work) {
    work.run("INSERT OR REPLACE INTO public_subscription_log (userid, account_id, at) VALUES (?, ?, ?)",
             {userId, accountId, directoryNow()});
    return true;
  });
}

base::Json PublicAccountDirectoryRequests::ranked(const std::string& gameId, int64_t first, int64_t size) {
  base::Json list = base::Json::array();
  store_.read([&](ServingStore::Work& work) {
    // The time limit stands in the join and not in the WHERE clause, so an account without recent
    // subscriptions stays in the list. COUNT skips the NULL user of such a row and gives 0. The id
    // settles equal counts, which keeps the order the same from page to page.
    const auto rows = work.rows(
        "SELECT a.id, a.img, a.name, a.introduction, COUNT(l.userid) AS gained FROM public_accounts a"
        " LEFT JOIN public_subscription_log l ON l.account_id = a.id AND l.at >= ?"
        " WHERE a.gameid = ? GROUP BY a.id ORDER BY gained DESC, a.id LIMIT ? OFFSET ?",
        {directoryNow() - kWeekMs, gameId, size, first});
    for (const auto& row : rows)
      list.push_back({{"id", FieldReader::integerText(row[0])},
                      {"img", FieldReader::integerText(row[1])},
                      {"name", FieldReader::integerText(row[2])},
                      {"introduction", FieldReader::integerText(row[3])}});
  });
  return list;
}

// Pages by position in the order of release time and id, not by an offset, so an article released
// between two requests does not shift the next page.
base::Json PublicAccountDirectoryRequests::articles(const std::string& gameId, const std::string& me,
                                                    const std::string& after, int64_t size) {
  base::Json list = base::Json::array();
  store_.read([&](ServingStore::Work& work) {
    // The first two placeholders are the asker and the game. A condition added to this text must
    // bring its values after those two, and a new column moves the indexes used below.
    const std::string select =
        "SELECT r.id, r.account_id, r.img, a.img, r.title, a.name, a.introduction, a.owner,"
        " EXISTS (SELECT 1 FROM public_subscriptions s WHERE s.userid = ? AND s.account_id = a.id)"
        " FROM public_articles r JOIN public_accounts a ON a.id = r.account_id WHERE a.gameid = ?";
    std::vector<ServingStore::Row> rows;
    if (after.empty()) {
      rows = work.rows(select + " ORDER BY r.released DESC, r.id DESC LIMIT ?", {me, gameId, size});
    } else {
      const auto last = work.rows("SELECT released, id FROM public_articles WHERE id = ?", {after});
      // An unknown article id ends the read here and leaves the list empty; it does not start
      // again from the newest.
      if (last.empty()) return;
      // The id decides among articles of the same moment. After an article released at 1000 with
      // id "pi5", "pi4" of the same moment still follows, while "pi6" was already shown before it.
      rows = work.rows(select + " AND (r.released < ? OR (r.released = ? AND r.id < ?))"
                                " ORDER BY r.released DESC, r.id DESC LIMIT ?",
                       {me, gameId, last[0][0], last[0][0], last[0][1], size});
    }
    for (const auto& row : rows) {
      // Column 8 is the result of EXISTS, 1 or 0. The answer turns it round: "isSubscri" is "0"
      // for a subscriber and "1" for anyone else.
      const bool subscribed = row[8].is_number() && row[8].get<int64_t>() != 0;
      list.push_back({{"id", FieldReader::integerText(row[0])},
                      {"chlId", FieldReader::integerText(row[1])},
                      {"img", FieldReader::integerText(row[2])},
                      {"chlImg", FieldReader::integerText(row[3])},
                      {"title", FieldReader::integerText(row[4])},
                      {"chlName", FieldReader::integerText(row[5])},
                      {"chlIntro", FieldReader::integerText(row[6])},
                      {"ownUserId", FieldReader::integerText(row[7])},
                      {"isSubscri", subscribed ? "0" : "1"}});
    }
  });
  return list;
}

base::Json PublicAccountDirectoryRequests::directory(const AppRequest& request, const std::string& me) {
  const std::string gameId = request.param("gameid");
  // The category alone depends on the game; the ranking, the articles and the recommended accounts
  // are filled in for both values.
  base::Json entity{{"category", gameId == "2" ? "recommend" : "ranking"},
                    {"chlsRank", ranked(gameId, 0, kRankedInDirectory)},
                    {"chlInfoes", articles(gameId, me, "", kHotArticles)},
                    {"recChls", base::Json::array()}};
  // The recommended accounts are the first three by id, whatever their place in the ranking.
  store_.read([&](ServingStore::Work& work) {
    for (const auto& row :
         work.rows("SELECT id, img, theme, name FROM public_accounts WHERE gameid = ? ORDER BY id LIMIT 3", {gameId}))
      entity["recChls"].push_back({{"id", FieldReader::integerText(row[0])},
                                   {"img", FieldReader::integerText(row[1])},
                                   {"theme", FieldReader::integerText(row[2])},
                                   {"name", FieldReader::integerText(row[3])}});
  });
  return RequestTable::ok(entity);
}

// Without "infoId" the list begins at the newest article, and without a readable "maxSize" it
// holds up to 10.
base::Json PublicAccountDirectoryRequests::latest(const AppRequest& request, const std::string& me) {
  return RequestTable::ok(
      articles(request.param("gameid"), me, request.param("infoId"), directorySize(request.param("maxSize"), 10)));
}

base::Json PublicAccountDirectoryRequests::ranking(const AppRequest& request, const std::string&) {
  return RequestTable::ok(ranked(request.param("gameid"), directorySize(request.param("firstResult"), 0),
                                 directorySize(request.param("maxSize"), 20)));
}

// Lists the accounts in the order of their ids. "isSelected" is "1" for a subscribed account, the
// reverse of "isSubscri" in the article list.
base::Json PublicAccountDirectoryRequests::gameAccounts(const AppRequest& request, const std::string& me) {
  base::Json list = base::Json::array();
  store_.read([&](ServingStore::Work& work) {
    for (const auto& row : work.rows(
             "SELECT a.id, a.name, a.img,"
             " EXISTS (SELECT 1 FROM public_subscriptions s WHERE s.userid = ? AND s.account_id = a.id)"
             " FROM public_accounts a WHERE a.gameid = ? ORDER BY a.id",
             {me, request.param("gameid")}))
      list.push_back({{"id", FieldReader::integerText(row[0])},
                      {"name", FieldReader::integerText(row[1])},
                      {"img", FieldReader::integerText(row[2])},
                      {"iconImg2", ""},
                      {"isSelected", row[3].is_number() && row[3].get<int64_t>() != 0 ? "1" : "0"}});
  });
  return RequestTable::ok(list);
}

// Replaces the user's subscriptions within one game by the given set. The ids are checked before
// the write, so a refused request changes nothing. An empty "chlId" passes the check and removes
// all his subscriptions of that game.
base::Json PublicAccountDirectoryRequests::choose(const AppRequest& request, const std::string& me) {
  const std::string gameId = request.param("gameid");
  const std::vector<std::string> chosen = directorySplit(request.param("chlId"));
  std::set<std::string> ofGame;
  store_.read([&](ServingStore::Work& work) {
    for (const auto& row : work.rows("SELECT id FROM public_accounts WHERE gameid = ?", {gameId}))
      ofGame.insert(FieldReader::integerText(row[0]));
  });
  // One id that is not an account of this game refuses the whole request.
  for (const auto& id : chosen)
    if (!ofGame.count(id)) return RequestTable::refused("公众号不存在");
  std::vector<std::string> added;
  store_.write([&](ServingStore::Work& work) {
    // The game's subscriptions become exactly the chosen ones.
    for (const auto& id : ofGame) {
      // Suppose the game has A, B and C, the user has A and B, and he chooses B and C. A is
      // deleted, B is left alone with its info_state, and C is inserted and goes into added. The
      // loop walks the accounts of this game, so subscriptions to other games are not touched.
      if (std::find(chosen.begin(), chosen.end(), id) == chosen.end()) {
        work.run("DELETE FROM public_subscriptions WHERE userid = ? AND account_id = ?", {me, id});
      } else if (work.run("INSERT OR IGNORE INTO public_subscriptions (userid, account_id, info_state)"
                          " VALUES (?, ?, '0')",
                          {me, id}) > 0) {
        added.push_back(id);
      }
    }
    return true;
  });
  // This comes after the write above has ended, because noteSubscription opens a write of its own.
  // Only new subscriptions are noted, so sending the same set again does not renew their time in
  // the ranking.
  for (const auto& id : added) noteSubscription(me, id);
  return RequestTable::ok();
}

// The link is only tested for being there; each non-empty one gets the same clip. The address is
// joined without a separator, so setClipBase must have been called with a base ending in "/".
base::Json PublicAccountDirectoryRequests::clip(const AppRequest& request, const std::string&) {
  if (request.param("externalLink").empty()) return RequestTable::refused("视频不存在");
  return RequestTable::ok(base::Json{{"url", clipBase_ + kClipKey}});
}

// Builds an AVI file from the inside out, because each chunk states its size ahead of its content.
// The result holds 30 frames of raw pixels, about 1.3 million bytes.
std::string PublicAccountDirectoryRequests::drawnClip() {
  constexpr uint32_t kWidth = 160, kHeight = 90, kRate = 10, kFrames = kClipSeconds * kRate;
  // 160 * 90 * 3 is 43200 bytes. A row takes 480 bytes, a multiple of four, so the bitmap rows
  // need no padding; another width may need it. The even frame size also spares the padding byte
  // of a RIFF chunk.
  constexpr uint32_t kFrameBytes = kWidth * kHeight * 3;
  std::string movi = "movi";
  std::string index;
  for (uint32_t f = 0; f < kFrames; ++f) {
    // The index counts from the word "movi", so the first frame lies at 4 and the second at 4 + 8
    // + 43200 = 43212. It has to be taken before the chunk header is added.
    const uint32_t offset = static_cast<uint32_t>(movi.size());
    movi += "00db";
    putLittle(movi, kFrameBytes);
    // The bar comes in at the left and has left at the right by the last frame: the clip begins
    // and ends on its ground.
    constexpr int32_t kBar = 16;
    // The bar runs from -16 at frame 0 through 84 - 16 = 68 at frame 14 to 176 - 16 = 160 at frame
    // 29. The quotient is made signed before the subtraction, as an unsigned one would wrap below
    // zero. The division needs at least two frames.
    const int32_t bar = static_cast<int32_t>(f * (kWidth + kBar) / (kFrames - 1)) - kBar;
    // Bottom-up rows of blue, green, red bytes.
    for (uint32_t y = 0; y < kHeight; ++y) {
      for (uint32_t x = 0; x < kWidth; ++x) {
        // Signed like bar, so that the comparison works while the bar is still partly left of the
        // picture.
        const int32_t column = static_cast<int32_t>(x);
        const bool lit = column >= bar && column < bar + kBar;
        // Blue runs from 120 to 209 and green from 60 to 139, so both stay within a byte. A larger
        // picture would have to keep these sums below 256.
        movi.push_back(static_cast<char>(lit ? 255 : 120 + y));
        movi.push_back(static_cast<char>(lit ? 255 : 60 + x / 2));
        movi.push_back(static_cast<char>(lit ? 255 : 40));
      }
    }
    index += "00db";
    // This flag marks a key frame: each frame is complete in itself, so a player can jump to it.
    putLittle(index, 0x10);
    putLittle(index, offset);
    putLittle(index, kFrameBytes);
  }
  std::string avih = "avih";
  // The size must match the fourteen four-byte values written below, 14 * 4 = 56.
  putLittle(avih, 56);
  // The first values are 100000 microseconds per frame and 432000 bytes per second, both derived
  // from kRate. Here 0x10 says that the file has an index.
  for (uint32_t v : {1000000 / kRate, kFrameBytes * kRate, 0u, 0x10u, kFrames, 0u, 1u, kFrameBytes, kWidth, kHeight,
                     0u, 0u, 0u, 0u})
    putLittle(avih, v);
  std::string strh = "strh";
  // 56 is 8 bytes of type and handler, ten values of four bytes and four of two.
  putLittle(strh, 56);
  strh += "vidsDIB ";
  // Scale 1 and rate 10 give ten frames a second, and the length is counted in frames.
  for (uint32_t v : {0u, 0u, 0u, 1u, kRate, 0u, kFrames, kFrameBytes, 0xffffffffu, 0u}) putLittle(strh, v);
  putLittle(strh, 0, 2);
  putLittle(strh, 0, 2);
  putLittle(strh, kWidth, 2);
  putLittle(strh, kHeight, 2);
  std::string strf = "strf";
  // The bitmap header takes 40 bytes: 12 for the first three values, 4 for planes and bit depth,
  // 24 for the rest. A positive height declares the rows bottom-up, as they were written above.
  putLittle(strf, 40);
  for (uint32_t v : {40u, kWidth, kHeight}) putLittle(strf, v);
  putLittle(strf, 1, 2);
  putLittle(strf, 24, 2);
  for (uint32_t v : {0u, kFrameBytes, 0u, 0u, 0u, 0u}) putLittle(strf, v);
  // The size covers the body with its leading four-letter type, but not the eight bytes of "LIST"
  // and the size itself.
  auto list = [](const std::string& body) {
    std::string out = "LIST";
    putLittle(out, static_cast<uint32_t>(body.size()));
    return out + body;
  };
  const std::string strl = list("strl" + strh + strf);
  const std::string hdrl = list("hdrl" + avih + strl);
  std::string idx1 = "idx1";
  putLittle(idx1, static_cast<uint32_t>(index.size()));
  const std::string body = "AVI " + hdrl + list(movi) + idx1 + index;
  std::string riff = "RIFF";
  // As in the lists, the eight bytes before the body are not counted.
  putLittle(riff, static_cast<uint32_t>(body.size()));
  return riff + body;
}

void PublicAccountDirectoryRequests::seedOnce(CloudStorage& cloud) {
  // The clip is drawn anew at each start, so that a store made before has the current one.
  cloud.put(kClipKey, drawnClip());
  // The rest runs once per store, so a later change to the demo data below does not reach a store
  // that already has the mark.
  if (!store_.takeMark(kDirectoryDemoMark)) return;
  struct Account {
    const char* id;
    const char* game;
    const char* name;
    const char* picture;
    unsigned color;
    const char* introduction;
    const char* theme;
    const char* owner;
  };
  constexpr Account kAccounts[] = {
      {"pa1002", "1", "副本攻略组", "demo/public-account-3.png", 0x7a5cc8, "每个首领的打法，一图看懂。", "攻略", "10004"},
      {"pa1003", "1", "幻化衣橱", "demo/public-account-4.png", 0xd0508a, "好看的幻化搭配，每周更新。", "外观", "10005"},
      {"pa1004", "1", "竞技场之路", "demo/public-account-5.png", 0x3aa0a0, "从一千五到两千二的上分心得。", "PVP", "10006"},
      {"pa1005", "1", "老玩家茶馆", "demo/public-account-6.png", 0x8a6a3a, "聊聊版本之外的故事。", "闲聊", "10002"},
      {"pa2002", "2", "英雄图鉴", "demo/public-account-7.png", 0x4a7ad8, "每位英雄的技能与出装。", "图鉴", "10004"},
      {"pa2003", "2", "赛事快报", "demo/public-account-8.png", 0xd85a4a, "职业联赛的赛程与比分。", "赛事", "10005"},
  };
  // An account is added below even when its picture could not be drawn.
  for (const auto& account : kAccounts) {
    if (const auto bytes = cloudDrawnPicture(320, account.color)) cloud.put(account.picture, *bytes);
  }
  const int64_t now = directoryNow();
  const int64_t hour = 3600 * 1000;
  store_.write([&](ServingStore::Work& work) {
    for (const auto& account : kAccounts)
      work.run(
          "INSERT OR IGNORE INTO public_accounts (id, gameid, name, img, introduction, theme, author, owner, created)"
          " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
          {account.id, account.game, account.name, account.picture, account.introduction, account.theme, account.name,
           account.owner, now});
    struct Article {
      const char* id;
      const char* account;
      const char* title;
      const char* picture;
      int64_t hoursAgo;
    };
    // These pictures are not drawn here; PublicAccountRequests::seedOnce puts them in the cloud
    // under the same keys.
    constexpr Article kArticles[] = {
        {"pi1201", "pa1002", "首领速通：三分钟看懂机制", "demo/public-article-3.png", 5},
        {"pi1202", "pa1002", "团队减伤分配表", "demo/public-article-1.png", 30},
        {"pi1301", "pa1003", "本周幻化：月下游侠", "demo/public-article-2.png", 8},
        {"pi1302", "pa1003", "十套适合新手的搭配", "demo/public-article-3.png", 60},
        {"pi1401", "pa1004", "三人竞技场阵容推荐", "demo/public-article-1.png", 12},
        {"pi1402", "pa1004", "如何读懂对手的开局", "demo/public-article-2.png", 80},
        {"pi1501", "pa1005", "那年我们一起守过的城", "demo/public-article-3.png", 20},
        {"pi1502", "pa1005", "老玩家的十个习惯", "demo/public-article-1.png", 100},
        {"pi1503", "pa1005", "公会招新的那些事", "demo/public-article-2.png", 120},
        {"pi2201", "pa2002", "新英雄技能详解", "demo/public-article-1.png", 6},
        {"pi2301", "pa2003", "春季赛第一周战报", "demo/public-article-2.png", 9},
    };
    for (const auto& article : kArticles)
      work.run(
          "INSERT OR IGNORE INTO public_articles (id, account_id, title, introduction, img, body, released)"
          " VALUES (?, ?, ?, ?, ?, ?, ?)",
          {article.id, article.account, article.title, article.title, article.picture,
           std::string(article.title) + "：正文见图。", now - article.hoursAgo * hour});
    // Subscriptions of the last week give the ranking its order.
    const std::pair<const char*, int> kGained[] = {{"pa1004", 5}, {"pa1001", 4}, {"pa1002", 3},
                                                   {"pa1005", 2}, {"pa1003", 1}, {"pa2003", 3},
                                                   {"pa2001", 2}, {"pa2002", 1}};
    // The same few demo users subscribe to several accounts, the first an hour ago, the second two
    // hours ago and so on. Game "2" starts as pa2003 with 3, pa2001 with 2 and pa2002 with 1. When
    // the rows are older than seven days they no longer count.
    for (const auto& [account, count] : kGained) {
      for (int i = 0; i < count; ++i)
        work.run("INSERT OR IGNORE INTO public_subscription_log (userid, account_id, at) VALUES (?, ?, ?)",
                 {"demo-" + std::to_string(i), account, now - (i + 1) * hour});
    }
    return true;
  });
}

}  // namespace serving
