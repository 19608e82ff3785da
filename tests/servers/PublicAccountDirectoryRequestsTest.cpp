// A game's public accounts at the stand-ins: the directory of a game, the latest articles page by
// page, the ranking by the last week's subscriptions, the accounts a user ticks and the set he
// chooses, and the clip a video item plays.

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "io/HttpClient.h"
#include "servers/StandInFixture.h"
#include "serving/AccountBook.h"
#include "serving/CloudStorage.h"
#include "serving/PublicAccountDirectoryRequests.h"
#include "serving/PublicAccountRequests.h"
#include "serving/StandInAppServer.h"

namespace public_account_directory_requests_test {

namespace {

using Json = base::Json;

class PublicAccountDirectoryRequestsTest : public test::StandInTest {
 protected:
  void SetUp() override {
    StandInTest::SetUp();
    // The basic accounts go in before the directory's additional ones. A game's newest account
    // depends on which were made later, so the order of the two seedings matters.
    servers_->publicAccounts().seedOnce(servers_->cloud());
    servers_->publicDirectory().seedOnce(servers_->cloud());
  }
  std::string token(const std::string& user) { return servers_->accounts().issueToken(user); }
  // Reads one text field of each entry in list order. With another key it yields a column of flags
  // instead of ids, and an entry without the field gives "", so positions still line up with the
  // accounts.
  static std::vector<std::string> ids(const Json& list, const char* key = "id") {
    std::vector<std::string> out;
    for (const auto& entry : list) out.push_back(entry.value(key, ""));
    return out;
  }
};

// Request 372 replaces the user's whole set within a game instead of adding to it, and request 371
// shows the result as one flag per account.
TEST_F(PublicAccountDirectoryRequestsTest, TheChosenAccountsOfAGameAreExactlyTheSubscribedOnes) {
  const std::string me = token("10002");
  const Json accounts = call("371", Json{{"gameid", "1"}, {"userid", "10002"}}, me).entity;
  ASSERT_EQ(ids(accounts), (std::vector<std::string>{"pa1001", "pa1002", "pa1003", "pa1004", "pa1005"}));
  ASSERT_TRUE(call("372", Json{{"chlId", "pa1002,pa1004"}, {"userId", "10002"}, {"gameid", "1"}}, me).ok);
  Json after = call("371", Json{{"gameid", "1"}, {"userid", "10002"}}, me).entity;
  // Accounts two and four were sent, so the flags read 0, 1, 0, 1, 0 in the order of the ids
  // checked above.
  EXPECT_EQ(ids(after, "isSelected"), (std::vector<std::string>{"0", "1", "0", "1", "0"}));
  EXPECT_EQ(call("356", {{"chlId", "pa1002"}}, me).entity["isSubscri"], "0");
  // An empty list is a valid choice that clears the game's selection; it is not treated as a
  // missing parameter.
  ASSERT_TRUE(call("372", Json{{"chlId", ""}, {"userId", "10002"}, {"gameid", "1"}}, me).ok);
  after = call("371", Json{{"gameid", "1"}, {"userid", "10002"}}, me).entity;
  EXPECT_EQ(ids(after, "isSelected"), (std::vector<std::string>{"0", "0", "0", "0", "0"}));
  // Another game's account is refused and changes nothing.
  EXPECT_FALSE(call("372", Json{{"chlId", "pa2001"}, {"userId", "10002"}, {"gameid", "1"}}, me).ok);
  EXPECT_TRUE(call("371", Json{{"gameid", "404"}, {"userid", "10002"}}, me).entity.empty());
}

// Checks the seeded order, then moves an account by one place through two new subscriptions made
// by different users in two different ways.
TEST_F(PublicAccountDirectoryRequestsTest, TheRankingFollowsTheLastWeeksSubscriptions) {
  const std::string me = token("10001");
  const Json ranking = call("358", Json{{"firstResult", "0"}, {"maxSize", "20"}, {"gameid", "1"}}, me).entity;
  EXPECT_EQ(ids(ranking), (std::vector<std::string>{"pa1004", "pa1001", "pa1002", "pa1005", "pa1003"}));
  // maxSize cuts the ranking to its first entries: 2 of the 5 accounts come back.
  EXPECT_EQ(ids(call("358", Json{{"firstResult", "0"}, {"maxSize", "2"}, {"gameid", "1"}}, me).entity).size(), 2u);
  // Two new subscriptions lift the last account above the fourth.
  ASSERT_TRUE(call("359", {{"chlId", "pa1003"}}, me).ok);
  // The same choice without a gameid is refused, so the subscription that counts for this user is
  // the one made by the next request.
  ASSERT_TRUE(call("372", Json{{"chlId", "pa1003"}}, token("10003")).ok == false);
  ASSERT_TRUE(call("372", Json{{"chlId", "pa1003"}, {"gameid", "1"}}, token("10003")).ok);
  // Index 3 is the fourth place. The account stood at index 4 in the seeded ranking, so it has
  // risen by one.
  EXPECT_EQ(ids(call("358", Json{{"firstResult", "0"}, {"maxSize", "20"}, {"gameid", "1"}}, me).entity)[3], "pa1003");
}

TEST_F(PublicAccountDirectoryRequestsTest, TheDirectoryIsARankingOrARecommendationWithItsHotArticles) {
  const std::string me = token("10001");
  struct Case {
    const char* game;
    const char* category;
  };
  // The two games cover both kinds of directory. They differ in the category, while the sizes of
  // the article and recommendation lists are the same.
  for (const Case& c : {Case{"1", "ranking"}, Case{"2", "recommend"}}) {
    SCOPED_TRACE(c.game);
    const Json directory = call("355", Json{{"gameid", c.game}}, me).entity;
    EXPECT_EQ(directory["category"], c.category);
    EXPECT_EQ(directory["chlInfoes"].size(), 3u);
    EXPECT_EQ(directory["recChls"].size(), 3u);
    EXPECT_FALSE(directory["chlsRank"].empty());
    EXPECT_FALSE(directory["recChls"][0].value("theme", "").empty());
  }
  // The articles of the accounts the asker subscribes to say so.
  ASSERT_TRUE(call("372", Json{{"chlId", "pa1002"}, {"gameid", "1"}}, me).ok);
  // The request before this one set the user's choice in game 1 to pa1002 alone, so an article of
  // any other account has to carry "1", whatever the user was subscribed to earlier.
  const Json hot = call("355", Json{{"gameid", "1"}}, me).entity["chlInfoes"];
  ASSERT_EQ(hot.size(), 3u);
  for (const auto& article : hot)
    EXPECT_EQ(article["isSubscri"], Json(article["chlId"] == "pa1002" ? "0" : "1")) << article.dump();
}

// The id of the last article received is the cursor for the next page. The seeded game has 12
// articles, which gives pages of 10 and 2 and then an empty one.
TEST_F(PublicAccountDirectoryRequestsTest, LatestArticlesComePageByPageAfterTheLastOne) {
  const std::string me = token("10001");
  const Json first = call("363", Json{{"gameid", "1"}, {"userid", "10001"}, {"maxSize", "10"}}, me).entity;
  ASSERT_EQ(first.size(), 10u);
  const Json next = call("363", Json{{"gameid", "1"}, {"userid", "10001"}, {"maxSize", "10"},
                                     {"infoId", first.back()["id"]}}, me).entity;
  ASSERT_EQ(next.size(), 2u);
  const auto firstIds = ids(first);
  // A cursor that included its own article, or a page that started over, would bring an id from
  // the first page again.
  for (const auto& article : next)
    EXPECT_EQ(std::count(firstIds.begin(), firstIds.end(), article.value("id", "")), 0);
  EXPECT_TRUE(call("363", Json{{"gameid", "1"}, {"infoId", next.back()["id"]}}, me).entity.empty());
}

// Follows the clip from the answered address to the drawn bytes and then to the download, reading
// the AVI layout by hand.
TEST_F(PublicAccountDirectoryRequestsTest, AVideoItemPlaysTheClipKeptInTheCloud) {
  const std::string me = token("10001");
  const auto answer = call("900", Json{{"externalLink", "http://127.0.0.1/channel-pages/ct5002"}}, me);
  ASSERT_TRUE(answer.ok);
  const std::string url = answer.entity.value("url", "");
  EXPECT_EQ(url, servers_->cloud().downloadUrl() + serving::PublicAccountDirectoryRequests::kClipKey);
  EXPECT_FALSE(call("900", Json::object(), me).ok);
  const std::string clip = serving::PublicAccountDirectoryRequests::drawnClip();
  // A RIFF file starts with its four-letter mark, then four bytes of size, then the form type,
  // which is why the second check begins at byte 8.
  EXPECT_EQ(clip.substr(0, 4), "RIFF");
  EXPECT_EQ(clip.substr(8, 4), "AVI ");
  // Its pictures, one after another in the movie list: the bar that sweeps over the ground has
  // not come in on the first and has gone on the last, which the player keeps on show at the end.
  constexpr size_t kWidth = 160, kHeight = 90, kFrameBytes = kWidth * kHeight * 3;
  // Ten pictures go to a second of the clip.
  const size_t frames = static_cast<size_t>(serving::PublicAccountDirectoryRequests::kClipSeconds * 10);
  const size_t movi = clip.find("movi");
  ASSERT_NE(movi, std::string::npos);
  // A picture is an 8-byte chunk header followed by 160 * 90 * 3 = 43200 bytes. This bound must
  // hold before litColumns() indexes into the string, which does no range check of its own.
  ASSERT_GE(clip.size(), movi + 4 + frames * (8 + kFrameBytes));
  // Collects the columns that hold at least one pure white pixel. Picture 1, for example, has its
  // pixels at movi + 4 + 43208 + 8 = movi + 43220. Rows may be stored from either end, since just
  // the column is kept.
  auto litColumns = [&](size_t frame) {
    const size_t data = movi + 4 + frame * (8 + kFrameBytes) + 8;
    std::set<size_t> lit;
    for (size_t y = 0; y < kHeight; ++y)
      for (size_t x = 0; x < kWidth; ++x) {
        const size_t at = data + (y * kWidth + x) * 3;
        // The cast is needed because a plain char may be signed, and a byte of 255 would then
        // compare as -1.
        if (static_cast<unsigned char>(clip[at]) == 255 && static_cast<unsigned char>(clip[at + 1]) == 255 &&
            static_cast<unsigned char>(clip[at + 2]) == 255)
          lit.insert(x);
      }
    return lit;
  };
  EXPECT_TRUE(litColumns(0).empty());
  EXPECT_TRUE(litColumns(frames - 1).empty()) << "the last picture keeps a white stripe";
  // Halfway through, the bar is wholly in the picture and 16 columns wide.
  EXPECT_EQ(litColumns(frames / 2).size(), 16u);
  bool done = false;
  std::string served;
  io::HttpClient client;
  client.setAcceptableContentTypes({"video/x-msvideo"});
  // Both callbacks set done, so a failed download ends the wait at once with its error text
  // instead of running into the time limit.
  client.get(url, [&](const io::HttpOperationRef& operation, const Json&) {
    served = operation->responseString();
    done = true;
  }, [&](const io::HttpOperationRef&, const io::HttpError& error) {
    ADD_FAILURE() << error.text;
    done = true;
  });
  ASSERT_TRUE(test::pumpMainUntil([&] { return done; }));
  // Compares the length of the download with that of the drawn clip, not the bytes themselves.
  EXPECT_EQ(served.size(), clip.size());
}

}  // namespace

}  // namespace public_account_directory_requests_test
