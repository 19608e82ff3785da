// The public accounts at the stand-ins: an account with the asker's subscription, subscribing,
// the receive flag and unsubscribing, the history pages, one article and its page, and the
// subscribers' unacknowledged articles.

#include <algorithm>

#include "io/HttpClient.h"
#include "servers/StandInFixture.h"
#include "serving/ServingStore.h"
#include "serving/AccountBook.h"
#include "serving/CloudStorage.h"
#include "serving/PublicAccountDirectoryRequests.h"
#include "serving/PublicAccountRequests.h"
#include "serving/StandInAppServer.h"

namespace public_account_requests_test {

namespace {

using Json = base::Json;

class PublicAccountRequestsTest : public test::StandInTest {
 protected:
  void SetUp() override {
    StandInTest::SetUp();
    // The directory's additional accounts are left out on purpose: the test of a game's news seeds
    // them midway to see the newest account change.
    servers_->publicAccounts().seedOnce(servers_->cloud());
  }
  std::string token(const std::string& user) { return servers_->accounts().issueToken(user); }
  static std::vector<std::string> ids(const Json& list) {
    std::vector<std::string> out;
    for (const auto& entry : list) out.push_back(entry.value("id", ""));
    return out;
  }
  // Fetches an address and waits for the end, returning the status and the body. A refused request
  // is a result here and not an error, so that a test can check for a 405.
  std::pair<int, std::string> get(const std::string& url) {
    bool done = false;
    int status = 0;
    std::string text;
    io::HttpClient client;
    client.setAcceptableContentTypes({});
    // Shared by the success and the failure callback, which makes the two outcomes look alike to
    // the caller.
    auto finish = [&](const io::HttpOperationRef& operation) {
      done = true;
      status = operation->statusCode();
      text = operation->responseString();
    };
    client.get(url, [&](const io::HttpOperationRef& operation, const Json&) { finish(operation); },
               [&](const io::HttpOperationRef& operation, const io::HttpError&) { finish(operation); });
    // EXPECT is used because ASSERT cannot leave a function that returns a value. After a timeout
    // the caller gets status 0 and an empty text besides the recorded failure.
    EXPECT_TRUE(test::pumpMainUntil([&] { return done; })) << url;
    return {status, text};
  }
  // The form counterpart of get(). The body goes out exactly as given, so a caller has to encode
  // values that contain characters such as & or = himself.
  std::pair<int, std::string> postForm(const std::string& url, const std::string& body) {
    bool done = false;
    int status = 0;
    std::string text;
    io::HttpClient client;
    client.setAcceptableContentTypes({});
    auto finish = [&](const io::HttpOperationRef& operation) {
      done = true;
      status = operation->statusCode();
      text = operation->responseString();
    };
    client.post(url, body, "application/x-www-form-urlencoded",
                [&](const io::HttpOperationRef& operation, const Json&) { finish(operation); },
                [&](const io::HttpOperationRef& operation, const io::HttpError&) { finish(operation); });
    EXPECT_TRUE(test::pumpMainUntil([&] { return done; })) << url;
    return {status, text};
  }
};

// Request 364 lists the subscribed accounts with their unacknowledged articles, and request 365
// takes articles off that list by id.
TEST_F(PublicAccountRequestsTest, EveryUserStartsWithOneSubscriptionWhoseArticlesComeUntilAcknowledged) {
  const std::string me = token("10001");
  auto pending = call("364", {{"userid", "10001"}}, me);
  ASSERT_TRUE(pending.ok);
  ASSERT_EQ(pending.entity.size(), 1u);
  // Refers into pending, which must stay unchanged while this is in use. The size check above
  // makes index 0 valid.
  const Json& account = pending.entity[0];
  EXPECT_EQ(account["id"], serving::PublicAccountRequests::kStartAccount);
  EXPECT_EQ(account["isSubscri"], "0");
  EXPECT_EQ(ids(account["chlInfoes"]), (std::vector<std::string>{"pi1001", "pi1002", "pi1003"}));

  // Several ids go in one comma-separated text. Two of the three are acknowledged, so the third
  // alone remains.
  ASSERT_TRUE(call("365", {{"infoIds", "pi1001,pi1002"}}, me).ok);
  EXPECT_EQ(ids(call("364", {}, me).entity[0]["chlInfoes"]), (std::vector<std::string>{"pi1003"}));
  ASSERT_TRUE(call("365", {{"infoIds", "pi1003"}}, me).ok);
  // With its last article acknowledged, the account itself drops out of the list instead of
  // staying with an empty article list.
  EXPECT_TRUE(call("364", {}, me).entity.empty());

  // News switched off brings nothing; another user's acknowledgements are his own.
  const std::string other = token("10002");
  // This user has acknowledged nothing, so the empty list that follows comes from the switch
  // alone. State "1" is off.
  const auto switched = call("361", {{"chlId", "pa1001"}, {"state", "1"}}, other);
  ASSERT_TRUE(switched.ok) << switched.error.dump();
  EXPECT_TRUE(call("364", {}, other).entity.empty());
  EXPECT_EQ(call("356", {{"chlId", "pa1001"}}, other).entity["infoState"], "1");
}

TEST_F(PublicAccountRequestsTest, AGamesNewsIsItsNewestAccount) {
  const std::string me = token("10001");
  struct Case {
    const char* game;
    const char* id;  // "" for none
    const char* name;
  };
  // An ASSERT in here leaves the lambda and not the test, so the later steps still run after a
  // fatal failure.
  const auto expect = [&](const std::vector<Case>& cases) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.game);
      const auto news = call("375", {{"gameid", c.game}}, me);
      ASSERT_TRUE(news.ok) << news.error.dump();
      ASSERT_TRUE(news.entity.is_object());
      // A game without accounts answers with an empty object, not with null or a list, as the
      // is_object check above demands.
      if (!*c.id) {
        EXPECT_TRUE(news.entity.empty());
        continue;
      }
      EXPECT_EQ(news.entity.value("id", ""), c.id);
      EXPECT_EQ(news.entity.value("name", ""), c.name);
      EXPECT_EQ(news.entity.value("gameid", ""), c.game);
    }
  };
  expect({{"1", "pa1001", "艾泽拉斯日报"}, {"2", "pa2001", "峡谷情报站"}, {"9", "", ""}});
  // Accounts made later are the news from then on.
  servers_->publicDirectory().seedOnce(servers_->cloud());
  expect({{"1", "pa1005", "老玩家茶馆"}, {"2", "pa2003", "赛事快报"}, {"9", "", ""}});
}

// Walks one account through subscribing, acknowledging, unsubscribing and subscribing again, to
// show that leaving it forgets what was acknowledged.
TEST_F(PublicAccountRequestsTest, SubscribingAndUnsubscribingShowInTheAccountAndBringTheArticlesAgain) {
  const std::string me = token("10001");
  auto account = call("356", {{"chlId", "pa2001"}}, me);
  ASSERT_TRUE(account.ok);
  EXPECT_EQ(account.entity["isSubscri"], "1");
  EXPECT_EQ(account.entity["ownUserId"], "10002");
  EXPECT_EQ(account.entity["gameid"], "2");

  ASSERT_TRUE(call("359", {{"chlId", "pa2001"}}, me).ok);
  EXPECT_EQ(call("356", {{"chlId", "pa2001"}}, me).entity["isSubscri"], "0");
  const Json pending = call("364", {}, me).entity;
  // The account each user starts with, plus the one just subscribed to.
  ASSERT_EQ(pending.size(), 2u);
  // Acknowledges both articles of pa2001, so that their return further down can only come from the
  // new subscription.
  ASSERT_TRUE(call("365", {{"infoIds", "pi2001,pi2002"}}, me).ok);

  ASSERT_TRUE(call("362", {{"chlId", "pa2001"}}, me).ok);
  EXPECT_EQ(call("356", {{"chlId", "pa2001"}}, me).entity["isSubscri"], "1");
  // The receive flag belongs to a subscription, so setting it is refused once the user has left
  // the account.
  EXPECT_FALSE(call("361", {{"chlId", "pa2001"}, {"state", "0"}}, me).ok);
  ASSERT_TRUE(call("359", {{"chlId", "pa2001"}}, me).ok);
  // Stays false both when the account is missing from the list and when it comes back with fewer
  // than its two articles.
  bool again = false;
  for (const auto& entry : call("364", {}, me).entity)
    if (entry["id"] == "pa2001") again = entry["chlInfoes"].size() == 2;
  EXPECT_TRUE(again);

  EXPECT_FALSE(call("356", {{"chlId", "nope"}}, me).ok);
  // The account exists, but a request without a token is refused.
  EXPECT_FALSE(call("356", {{"chlId", "pa2001"}}).ok);
}

TEST_F(PublicAccountRequestsTest, HistoryPagesAfterTheLastIdAndTheArticlePageCarriesTheBridge) {
  const std::string me = token("10001");
  auto first = call("360", {{"chlId", "pa1001"}, {"maxSize", "2"}}, me);
  ASSERT_TRUE(first.ok);
  // History runs from the newest article back, the reverse of the order in which pending articles
  // are listed.
  EXPECT_EQ(ids(first.entity), (std::vector<std::string>{"pi1003", "pi1002"}));
  // The page starts after the given id, so of three articles just the oldest is left.
  auto second = call("360", {{"chlId", "pa1001"}, {"maxSize", "2"}, {"infoId", "pi1002"}}, me);
  EXPECT_EQ(ids(second.entity), (std::vector<std::string>{"pi1001"}));

  auto article = call("357", {{"infoId", "pi1001"}}, me);
  ASSERT_TRUE(article.ok);
  EXPECT_EQ(article.entity["chlId"], "pa1001");
  EXPECT_EQ(article.entity["ownUserId"], "10003");
  const std::string link = article.entity["url_link"];
  // Searching backwards from position 0 can match only at the very start, which makes this a
  // "begins with" check.
  ASSERT_EQ(link.rfind(servers_->app().baseUrl(), 0), 0u);
  // The additions start with &, so the link has to carry a query of its own already. The token is
  // no real session, and the page is served all the same.
  const auto [status, html] = get(link + "&token=x&from=ios");
  EXPECT_EQ(status, 200);
  EXPECT_NE(html.find("objc://onDyortClick/state=0"), std::string::npos);
  EXPECT_NE(html.find("objc://onProfielClick"), std::string::npos);
  EXPECT_NE(html.find("pmqprotocol:" + servers_->cloud().downloadUrl()), std::string::npos);
  EXPECT_FALSE(call("357", {{"infoId", "nope"}}, me).ok);
}

// An article's page subscribes the reader its token names to the article's account, and only
// him: a page without a session, or of no article, subscribes nobody.
TEST_F(PublicAccountRequestsTest, AnArticlesPageSubscribesItsReaderToTheArticlesAccount) {
  const std::string me = token("10001");
  const std::string address = servers_->app().baseUrl() + serving::PublicAccountRequests::kSubscribePath;
  const auto [pageStatus, html] =
      get(servers_->app().baseUrl() + serving::PublicAccountRequests::kPagePath + "pi2002?infoId=pi2002&token=" + me +
          "&from=ios");
  ASSERT_EQ(pageStatus, 200);
  EXPECT_NE(html.find(serving::PublicAccountRequests::kSubscribePath), std::string::npos) << html;
  // The token stands as a quoted text in the page, ready for the request that subscribes this
  // reader.
  EXPECT_NE(html.find("\"" + me + "\""), std::string::npos) << "the page subscribes the reader of its own token";

  struct Case {
    const char* what;
    std::string body;
    const char* answer;
  };
  // A refusal is told in the body, "1" against "0" for success, while the HTTP status is 200 in
  // both cases.
  const std::vector<Case> refused = {
      {"no session", "token=nope&infoId=pi2002", "1"},
      {"no article", "token=" + me + "&infoId=nope", "1"},
  };
  for (const auto& each : refused) {
    SCOPED_TRACE(each.what);
    EXPECT_EQ(postForm(address, each.body), (std::pair<int, std::string>{200, each.answer}));
  }
  // Neither of the refused posts may have subscribed the user whose token the second one carried.
  EXPECT_EQ(call("356", {{"chlId", "pa2001"}}, me).entity["isSubscri"], "1");
  // The subscribe address takes posts; a plain GET is answered with 405, Method Not Allowed.
  EXPECT_EQ(get(address).first, 405);

  EXPECT_EQ(postForm(address, "token=" + me + "&infoId=pi2002"), (std::pair<int, std::string>{200, "0"}));
  EXPECT_EQ(call("356", {{"chlId", "pa2001"}}, me).entity["isSubscri"], "0");
  EXPECT_EQ(call("356", {{"chlId", "pa2001"}}, token("10003")).entity["isSubscri"], "1");
}

TEST_F(PublicAccountRequestsTest, AnArticlesPictureAddressStaysOneStringInItsPagesScript) {
  // A picture key that would close a single-quoted string and run code of its own.
  const std::string key = "x');alert(document.cookie);//\"<b>";
  // Writes the article straight into the store. The key is a bound parameter, so its quotes reach
  // the table unchanged.
  ASSERT_TRUE(servers_->store().write([&](serving::ServingStore::Work& work) {
    work.run("INSERT INTO public_articles (id, account_id, title, introduction, img, body, released) "
             "VALUES ('pq1', 'pa1001', 'T', 'I', ?, 'B', 0)",
             {key});
    return true;
  }));
  const auto [status, html] = get(servers_->app().baseUrl() + serving::PublicAccountRequests::kPagePath + "pq1");
  ASSERT_EQ(status, 200);
  const size_t start = html.find("onclick=\"");
  ASSERT_NE(start, std::string::npos) << html;
  const size_t from = start + std::string("onclick=\"").size();
  // The attribute ends at the next raw double quote. One from the key left unescaped would cut the
  // script short here and fail the checks below.
  const size_t end = html.find('"', from);
  ASSERT_NE(end, std::string::npos);
  // The script the browser runs: the attribute's text with its entities read.
  std::string script = html.substr(from, end - from);
  // &amp; comes last so that "&amp;lt;" turns into "&lt;" and not into "<", as a browser reads it
  // in a single pass.
  for (const auto& [entity, text] : std::vector<std::pair<std::string, std::string>>{
           {"&quot;", "\""}, {"&#39;", "'"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}}) {
    // The search goes on behind the replaced text: "&amp;amp;" becomes "&amp;" and is not decoded
    // a second time.
    for (size_t at = script.find(entity); at != std::string::npos; at = script.find(entity, at + text.size()))
      script.replace(at, entity.size(), text);
  }
  // One double-quoted literal, nothing after it, nothing in it that ends it or the element.
  ASSERT_EQ(script.rfind("location.href=\"", 0), 0u) << script;
  EXPECT_EQ(script.back(), '"') << script;
  // Cuts off the opening, quote included, and the closing quote, which accounts for the final - 1.
  const std::string literal = script.substr(std::string("location.href=\"").size(),
                                            script.size() - std::string("location.href=\"").size() - 1);
  for (size_t i = 0; i < literal.size(); ++i) {
    EXPECT_NE(literal[i], '\'') << script;
    EXPECT_NE(literal[i], '<') << script;
    // A backslash takes the next character with it, so an escaped quote is accepted and a bare one
    // is reported.
    if (literal[i] == '\\') {
      ++i;
    } else {
      EXPECT_NE(literal[i], '"') << script;
    }
  }
  EXPECT_EQ(html.find("alert(document.cookie);//'"), std::string::npos);
}

}  // namespace

}  // namespace public_account_requests_test
