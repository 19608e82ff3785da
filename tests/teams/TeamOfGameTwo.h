#pragma once
// A team of game 2 made by the other demo user (夜雨) on the stand-ins, for the launched user (晨风)
// to find on the first tab and join from its page, as a player does.

#include <string>

#include <gtest/gtest.h>

namespace test {
class LaunchedApp;
}

namespace team_of_game_two {

// 夜雨 makes a team of game 2 of five with the declaration.
::testing::AssertionResult madeByTheOtherUser(test::LaunchedApp& app, const std::string& declaration);

// 夜雨's team made, and shown on the first tab once its list is pulled down.
::testing::AssertionResult madeAndListed(test::LaunchedApp& app, const std::string& declaration);

// The listed team joined from its page: its chat opens, and it is the user's current team.
::testing::AssertionResult joinedFromItsPage(test::LaunchedApp& app, const std::string& declaration);

}  // namespace team_of_game_two
