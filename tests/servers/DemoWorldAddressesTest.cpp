// Every address the stand-ins' demo world hands out, as the demo data holds it, is served by the
// stand-ins: the banners and channels of the channels tab (pages, public-account articles, posts,
// channels), the links in the channels' items, the links of the games the groups play ("710"), the
// activity of "808", the help pages, and every page those pages link to.

#include <deque>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "base/PercentEscape.h"
#include "io/HttpClient.h"
#include "servers/StandInFixture.h"
#include "serving/AccountBook.h"
#include "serving/GroupBook.h"
#include "serving/ServingStore.h"

namespace demo_world_addresses_test {

namespace {

using base::Json;

class DemoWorldAddressesTest : public test::StandInTest {
 protected:
  struct Page {
    int status = 0;
    std::string html;
  };
  // A page of the stand-ins by its path, or an absolute address (which must be theirs).
  Page fetch(const std::string& address) {
    const std::string base = servers_->app().baseUrl();
    const bool absolute = address.rfind("http://", 0) == 0 || address.rfind("https://", 0) == 0;
    if (absolute && address.rfind(base, 0) != 0) {
      ADD_FAILURE() << address << " is not an address of the stand-ins";
      return {};
    }
    bool done = false;
    Page page;
    io::HttpClient client;
    client.setAcceptableContentTypes({});
    auto finish = [&](const io::HttpOperationRef& operation) {
      done = true;
      page.status = operation->statusCode();
      page.html = operation->responseString();
    };
    client.get(absolute ? address : base + address,
               [&](const io::HttpOperationRef& operation, const Json&) { finish(operation); },
               [&](const io::HttpOperationRef& operation, const io::HttpError&) { finish(operation); });
    EXPECT_TRUE(test::pumpMainUntil([&] { return done; })) << address;
    return page;
  }
  static Json parsed(const Json& text) {
    return text.is_string() ? base::parseJson(text.get<std::string>(), false).value_or(Json()) : Json();
  }
};

// A link's path resolved against the page's folder.
std::string resolved(const std::string& link, const std::string& from) {
  if (link.empty() || link[0] == '/' || link.rfind("http", 0) == 0) return link;
  const std::string bare = from.substr(0, from.find('?'));
  return bare.substr(0, bare.rfind('/') + 1) + link;
}

TEST_F(DemoWorldAddressesTest, EveryAddressOfTheDemoWorldIsServed) {
  restart(true);
  const std::string token = servers_->accounts().issueToken("10001");
  // Pages to open, each with the title its opener gives it ("" when it names none).
  std::deque<std::pair<std::string, std::string>> pages;
  size_t checked = 0;
  const auto opens = [&](const Json& item, const std::string& what) {
    SCOPED_TRACE(what);
    const int64_t type = std::stoll("0" + GameCommon::fieldText(item, "type"));
    const Json share = item.contains("shareParams") ? item["shareParams"] : Json();
    const Json params = share.is_object() && share.contains("params") ? share["params"] : Json();
    ++checked;
    if (type == 0) {
      const std::string address =
          share.is_object() ? GameCommon::fieldText(share, "url") : GameCommon::fieldText(item, "url");
      ASSERT_FALSE(address.empty());
      pages.emplace_back(address, "");
    } else if (type == 1) {
      const Reply article = call("357", {{"infoId", GameCommon::fieldText(params, "id")}}, token);
      EXPECT_TRUE(article.ok) << article.error;
    } else if (type == 2) {
      const Reply post = call("187", {{"messageId", GameCommon::fieldText(params, "id")}}, token);
      EXPECT_TRUE(post.ok) << post.error;
    } else {
      const Reply channel = call("789", {{"channelId", GameCommon::fieldText(params, "channelId")}}, token);
      EXPECT_TRUE(channel.ok) << channel.error;
    }
  };

  // Read first: the requests below need the store.
  std::vector<std::pair<Json, std::string>> banners;
  std::vector<Json> channelShares;
  servers_->store().read([&](serving::ServingStore::Work& work) {
    for (const auto& row : work.rows("SELECT type, url, share_params, msg FROM channel_banners")) {
      Json banner{{"type", row[0]}, {"url", row[1]}};
      if (!GameCommon::fieldText(Json{{"s", row[2]}}, "s").empty()) banner["shareParams"] = parsed(row[2]);
      banners.emplace_back(banner, "banner " + GameCommon::fieldText(Json{{"m", row[3]}}, "m"));
    }
    for (const auto& row : work.rows("SELECT share_params FROM channels WHERE share_params != ''"))
      channelShares.push_back(parsed(row[0]));
  });
  for (const auto& [banner, what] : banners) opens(banner, what);
  for (const auto& share : channelShares) {
    // A channel of the activity kind opens the page of its description.
    if (share.is_object() && share.contains("url")) pages.emplace_back(GameCommon::fieldText(share, "url"), "");
    ++checked;
  }
  const Reply activity = call("808", Json::object(), token);
  ASSERT_TRUE(activity.ok) << activity.error;
  opens(activity.entity, "808");
  pages.emplace_back("/faq/help.html", "");
  // The addresses written in the channels' items, which their text shows as links.
  std::vector<std::string> items;
  servers_->store().read([&](serving::ServingStore::Work& work) {
    for (const auto& row : work.rows("SELECT id FROM channel_contents ORDER BY id")) items.push_back(row[0].get<std::string>());
  });
  const std::regex written("https?://[^\\s]+");
  size_t linksInItems = 0;
  for (const std::string& id : items) {
    const Reply item = call("764", {{"contentId", id}}, token);
    ASSERT_TRUE(item.ok) << id << ": " << item.error;
    const std::string body = GameCommon::fieldText(item.entity, "body");
    for (auto it = std::sregex_iterator(body.begin(), body.end(), written); it != std::sregex_iterator(); ++it) {
      pages.emplace_back((*it)[0], "");
      ++linksInItems;
    }
  }
  EXPECT_GE(linksInItems, 1u) << "the text channel's post links to the new version's talents";
  // The links of the games each group plays, which the game and its players open.
  size_t gameLinks = 0;
  for (const std::string& group : servers_->groups().allGroups()) {
    const Reply played = call("710", {{"groupId", group}}, token);
    ASSERT_TRUE(played.ok) << group << ": " << played.error;
    for (const char* list : {"games", "users"}) {
      ASSERT_TRUE(played.entity[list].is_array()) << group << ": " << list;
      for (const Json& game : played.entity[list]) {
        const std::string link = GameCommon::fieldText(game, "urlLink");
        if (link.empty()) continue;
        pages.emplace_back(link, "");
        ++gameLinks;
      }
    }
  }
  EXPECT_GE(gameLinks, 1u) << "the canyon game of the weekend group links to its page";
  ASSERT_GE(checked, 6u) << "the demo world hands out banners and channels";
  // The pages the help screen shows: its index and what its plain links lead to. The help screen
  // lets a purchase through to its web view, which cannot load it ("加载失败").
  std::set<std::string> inHelpScreen{"/faq/help.html"};
  std::vector<std::pair<std::string, std::string>> identified;

  // Open every page, and every page it links to, once.
  const std::regex href("href=\"([^\"]*)\"");
  std::set<std::string> seen;
  while (!pages.empty()) {
    const auto [address, title] = pages.front();
    pages.pop_front();
    if (!seen.insert(address).second) continue;
    SCOPED_TRACE(address);
    const Page page = fetch(address);
    ASSERT_EQ(page.status, 200);
    if (!title.empty()) {
      EXPECT_NE(page.html.find("<title>" + title + "</title>"), std::string::npos) << "another page";
    }
    const bool helpScreen = inHelpScreen.count(address) > 0;
    if (helpScreen) {
      EXPECT_EQ(page.html.find("objc://actionToPurchaseOfGoods"), std::string::npos)
          << "a purchase on a page of the help screen";
    }
    for (auto it = std::sregex_iterator(page.html.begin(), page.html.end(), href); it != std::sregex_iterator(); ++it) {
      const std::string link = (*it)[1];
      const std::string label = "objc://onLableItemClick/";
      if (link.rfind(label, 0) == 0) {
        const Json argument = base::parseJson(base::percentUnescape(link.substr(label.size())).value_or(""), false)
                                  .value_or(Json());
        const std::string opened = resolved(GameCommon::fieldText(argument, "url"), address);
        pages.emplace_back(opened, GameCommon::fieldText(argument, "title"));
        // The web page screen adds the user's identity to the stand-ins' own pages.
        if (opened.rfind("/", 0) == 0)
          identified.emplace_back(opened + (opened.find('?') == std::string::npos ? "?" : "&") + "cuserid=10001&from=ios",
                                  GameCommon::fieldText(argument, "title"));
      } else if (link.rfind("objc://", 0) != 0) {
        pages.emplace_back(resolved(link, address), "");
        if (helpScreen) inHelpScreen.insert(resolved(link, address));
      }
    }
  }
  for (const auto& [address, title] : identified) {
    SCOPED_TRACE(address);
    const Page page = fetch(address);
    EXPECT_EQ(page.status, 200);
    if (!title.empty()) {
      EXPECT_NE(page.html.find("<title>" + title + "</title>"), std::string::npos) << "another page";
    }
  }
}

}  // namespace

}  // namespace demo_world_addresses_test
