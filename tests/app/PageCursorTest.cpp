/*
 * Follows a cursor through a paged list: it adds the last shown row's id to the request parameters
 * and merges each arriving page into the shown rows. The calls build on each other, since moving
 * after a row turns the next page from a replacement into an addition, and a restart turns it
 * back.
 */
#include "app/PageCursor.h"

#include <gtest/gtest.h>

#include "base/Json.h"

namespace page_cursor_test {

using Json = base::Json;

Json rows(std::initializer_list<const char*> ids) {
  Json list = Json::array();
  for (const char* id : ids) list.push_back(Json{{"contentId", id}});
  return list;
}

TEST(PageCursorTest, AsksForTheRowsAfterTheLastShownAndTakesPagesInTurn) {
  PageCursor pages("contentId");
  // A leftover row shows that the first page replaces the list instead of growing it.
  Json shown = rows({"old"});
  EXPECT_TRUE(pages.onFirstPage());
  EXPECT_EQ(pages.addedTo(Json{{"channelId", "c1"}}), (Json{{"channelId", "c1"}})) << "the first page names no row";
  pages.take(shown, rows({"a", "b"}));
  EXPECT_EQ(shown, rows({"a", "b"})) << "the first page stands alone";

  ASSERT_TRUE(pages.moveAfterLastOf(shown));
  EXPECT_EQ(pages.addedTo(Json{{"channelId", "c1"}}), (Json{{"channelId", "c1"}, {"lastResultId", "b"}}));
  // The second argument renames the parameter the id is sent under; without it the name is
  // lastResultId.
  EXPECT_EQ(pages.addedTo(Json::object(), "infoId"), (Json{{"infoId", "b"}}));
  pages.take(shown, rows({"c"}));
  pages.take(shown, Json("no list"));
  EXPECT_EQ(shown, rows({"a", "b", "c"})) << "a later page goes after the rows; one that is no list adds none";

  pages.restart();
  pages.take(shown, Json::array());
  EXPECT_EQ(shown, Json::array()) << "after a refresh an empty first page empties the list";
}

TEST(PageCursorTest, NothingShownLeavesNothingToPageAfter) {
  PageCursor pages("id");
  // A numeric id is kept as text, so 7 is read back as "7".
  ASSERT_TRUE(pages.moveAfterLastOf(Json::array({Json{{"id", 7}}})));
  EXPECT_EQ(pages.lastId(), "7");
  // An empty list, a null and an object all have no last row: the move reports false and the id 7
  // survives.
  for (const Json& none : {Json::array(), Json(), Json::object()}) {
    EXPECT_FALSE(pages.moveAfterLastOf(none)) << none;
    EXPECT_EQ(pages.lastId(), "7") << "the cursor stays where it was";
  }
  pages.moveAfter(Json{{"title", "no id"}});
  EXPECT_TRUE(pages.onFirstPage()) << "a row without its id pages from the start";
}

}  // namespace page_cursor_test
