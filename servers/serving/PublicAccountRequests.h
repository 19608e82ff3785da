#pragma once
// The games' public accounts in the stand-ins' store (tables "public_accounts",
// "public_articles", "public_subscriptions" and "public_deliveries"): an account with the asker's
// subscription ("356"), subscribing ("359"), the receive flag ("361"), unsubscribing ("362"), an
// account's articles page by page ("360"), one article ("357"), and the subscriber's articles that
// the asking session (a home of his, a device) has not yet acknowledged ("364", acknowledged by
// "365"), which bring a subscription to the channels row;
// a game's newest account as its news ("375"); the daily news of the user's games, the articles of
// their accounts ("315", acknowledged per game by "314"), and the count of a game's articles since
// the last ask ("370").
// The article pages are served under "/public-articles/<id>"; their 订阅公众号 subscribes the
// reader of the page's token (a POST to "/public-articles-subscribe") before it tells the program
// ("objc://onDyortClick/state=0"). Two demo accounts (games "1" and
// "2") with their articles are made once per state folder; every user starts subscribed to the
// first.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/Json.h"
#include "serving/LoopbackHttpServer.h"
#include "serving/RequestTable.h"

namespace serving {

class AccountBook;
class CloudStorage;
class ServingStore;
class StandInChatServer;
struct AppRequest;

class PublicAccountRequests {
 public:
  static constexpr const char* kPagePath = "/public-articles/";
  // Where an article's page subscribes its reader to the article's account: a form POST of
  // "token" and "infoId", answered "0" when he is subscribed, "1" when not.
  static constexpr const char* kSubscribePath = "/public-articles-subscribe";
  // The account every user starts subscribed to.
  static constexpr const char* kStartAccount = "pa1001";

  PublicAccountRequests(ServingStore& store, AccountBook& accounts);

  void addTo(RequestTable& table);
  // Where the pages and the pictures are served ("http://127.0.0.1:<port>", the cloud's download
  // address ending in "/").
  void setPageBase(std::string base) { pageBase_ = std::move(base); }
  void setPictureBase(std::string base) { pictureBase_ = std::move(base); }
  std::optional<HttpAnswer> page(const HttpRequestRecord& record);
  // Told of every subscription made through "359".
  void setSubscribedHandler(std::function<void(const std::string& userId, const std::string& accountId)> handler) {
    subscribed_ = std::move(handler);
  }
  void seedOnce(CloudStorage& cloud);

  struct NewArticle {
    std::string id;
    std::string accountId;
    std::string title;
    std::string introduction;
    std::string img;
    std::string body;
    // Milliseconds since 1970.
    int64_t released = 0;
  };
  void addArticle(const NewArticle& article);

  // The day's news of the user's games (for each, the newest article its accounts released in
  // the last day) that he has not had yet, each sent to him as a "dailynews" chat message:
  // called when he signs in to the chat server, which keeps each until his receipt. An article
  // goes to a user once, through this or the pull "315".
  void sendTheDaysNews(const std::string& userId, StandInChatServer& chat);

 private:
  base::Json account(const AppRequest& request, const std::string& me);
  // The newest account of the game "gameid" (the latest made; of two made together the larger
  // id); an empty dictionary for a game without accounts.
  base::Json newest(const AppRequest& request, const std::string& me);
  base::Json subscribe(const AppRequest& request, const std::string& me);
  base::Json receive(const AppRequest& request, const std::string& me);
  base::Json unsubscribe(const AppRequest& request, const std::string& me);
  base::Json history(const AppRequest& request, const std::string& me);
  base::Json article(const AppRequest& request, const std::string& me);
  base::Json pending(const AppRequest& request, const std::string& me);
  base::Json acknowledge(const AppRequest& request, const std::string& me);
  base::Json dailyNews(const AppRequest& request, const std::string& me);
  base::Json acknowledgeDailyNews(const AppRequest& request, const std::string& me);
  base::Json hotNews(const AppRequest& request, const std::string& me);
  // The subscription of "359" and of an article's page.
  void subscribeUser(const std::string& me, const std::string& accountId);
  HttpAnswer subscribeAnswer(const HttpRequestRecord& record);
  // The games of the user's characters, in their order.
  std::vector<std::string> gamesOf(const std::string& me);

  // The user's first subscription, once.
  void startSubscription(const std::string& me);
  // The account as "356" gives it to the asker; null when there is none.
  base::Json accountOf(const std::string& id, const std::string& asker);
  // The address with "infoId=" and the article id in its query.
  static std::string articleLink(const std::string& address, const std::string& id);
  // The article with its account's fields; null when there is none.
  base::Json articleOf(const std::string& id);
  // The details of a channel's content item in the form of an article; null when there is none.
  base::Json channelItemOf(const std::string& id);

  ServingStore& store_;
  AccountBook& accounts_;
  std::string pageBase_;
  std::string pictureBase_;
  std::function<void(const std::string&, const std::string&)> subscribed_;
};

}  // namespace serving
