/*
 * Takes a team from its making to the launched user's joining it, each step a gtest result whose
 * failure says how far it got and, where a wait ran out, which texts were on screen. The listing
 * step makes the team itself, so a test calls it first and the joining step after it. Both find
 * the team by its declaration, so the two calls need the same text, and one that no other listed
 * team uses.
 */
#include "TeamOfGameTwo.h"

#include "app/GameCommon.h"
#include "base/Json.h"
#include "chat/screen/KKChatController.h"
#include "support/app/LaunchedApp.h"
#include "support/app/OtherUser.h"

namespace team_of_game_two {

using test::LaunchedApp;

::testing::AssertionResult madeByTheOtherUser(LaunchedApp& app, const std::string& declaration) {
  const auto made = app.other().call("265", {{"gameid", "2"},
                                             {"characterId", "c1002"},
                                             {"description", declaration},
                                             {"typeId", "4"},
                                             {"maxVol", "5"}});
  if (!made.ok) return ::testing::AssertionFailure() << "the team was not made: " << made.error.dump();
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult madeAndListed(LaunchedApp& app, const std::string& declaration) {
  // A failed call is handed on unchanged, so the server's error reaches the test's message.
  if (auto made = madeByTheOtherUser(app, declaration); !made) return made;
  if (!app.selectTab(0)) return ::testing::AssertionFailure() << "the first tab cannot be chosen";
  // The team was made outside this app, so a list loaded earlier may lack it; a downward drag of
  // 260 points makes the list load again.
  app.drag({187, 200}, {187, 460});
  if (!app.waitUntil([&] { return LaunchedApp::showsText(declaration); }))
    return ::testing::AssertionFailure() << "the first tab does not list the team: "
                                         << ::testing::PrintToString(LaunchedApp::visibleTexts());
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult joinedFromItsPage(LaunchedApp& app, const std::string& declaration) {
  if (!app.tapText(declaration)) return ::testing::AssertionFailure() << "the team's row cannot be tapped";
  if (!app.waitUntil([] { return LaunchedApp::showsText("加入队伍"); }))
    return ::testing::AssertionFailure() << "the team's page offers no joining: "
                                         << ::testing::PrintToString(LaunchedApp::visibleTexts());
  if (!app.tapText("加入队伍")) return ::testing::AssertionFailure() << "加入队伍 cannot be tapped";
  if (!app.waitUntil([&] { return app.frontmostAs<KKChatController>() != nullptr; }))
    return ::testing::AssertionFailure() << "joining opened no team chat: "
                                         << ::testing::PrintToString(LaunchedApp::visibleTexts());
  // Only the presence of the entry is checked, not which team it names, so the user must have no
  // current team beforehand.
  if (GameCommon::getDefaultsInfo("newTeamInfo").is_null())
    return ::testing::AssertionFailure() << "the joined team is not his current one";
  return ::testing::AssertionSuccess();
}

}  // namespace team_of_game_two
