// A post with pictures written in the program launched on the stand-ins: 晨风 picks two photos of
// his album for it, publishes it, and 夜雨 finds it with both pictures.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/GameCommon.h"
#include "feed/CircleHeadViewController.h"
#include "feed/compose/SendNewsViewController.h"
#include "media/PhotoPickerCell.h"
#include "media/PhotoPickerController.h"
#include "serving/ServingStore.h"
#include "serving/StandInServers.h"
#include "support/app/LaunchedApp.h"
#include "support/app/OtherUser.h"
#include "support/app/PhotoAlbumFolder.h"
#include "ui/Button.h"
#include "ui/CollectionView.h"
#include "ui/ImageView.h"
#include "ui/Screen.h"
#include "ui/TextView.h"

namespace compose_launched_test {

namespace {

using base::Json;
using test::LaunchedApp;

// One point serves two screens: on the circle it opens the composer, and in the composer it
// presses 完成. On a screen 320 wide it is (290, 42).
ui::Point topRight() { return ui::Point{ui::Screen::main().bounds().width() - 30, 42}; }

}  // namespace

TEST(ComposeLaunchedTest, APostWithTwoAlbumPhotosReachesTheOtherWithBothPictures) {
  // Declared and filled before the app, so the photos are there at launch and, as locals are
  // destroyed in reverse order, the folder object outlives the program.
  test::PhotoAlbumFolder photos;
  photos.addDemoPhotos();
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(4));
  ASSERT_TRUE(app.tapText("朋友圈"));
  app.tap(topRight());
  auto* composer = app.frontmostAs<SendNewsViewController>();
  ASSERT_NE(composer, nullptr);
  ASSERT_TRUE(app.tap(*composer->PhotoB()));
  ASSERT_TRUE(app.tapText("相册"));
  auto* picker = app.frontmostAs<PhotoPickerController>();
  ASSERT_NE(picker, nullptr);
  std::vector<std::shared_ptr<PhotoPickerCell>> chosen;
  ASSERT_TRUE(app.waitUntil([&] {
    picker->cvPhotoList()->layoutIfNeeded();
    // Each try starts from an empty list. If one try found a single cell and the next found both,
    // keeping the old one would give three and the wait for exactly two would fail.
    chosen.clear();
    for (int64_t item = 0; item < 2; ++item)
      if (auto cell = std::dynamic_pointer_cast<PhotoPickerCell>(
              picker->cvPhotoList()->cellForItem(ui::IndexPath::forItem(item, 0))))
        chosen.push_back(cell);
    return chosen.size() == 2;
  }));
  for (auto& cell : chosen) ASSERT_TRUE(app.tap(*cell));
  ASSERT_TRUE(app.tap(*picker->btOK()));
  // Comparing with the earlier pointer checks that the picker went back to the same composer, not
  // to a new one.
  ASSERT_TRUE(app.waitUntil([&] { return app.frontmostAs<SendNewsViewController>() == composer; }));
  // The pictures get a wait of their own, so the test does not assume they are in place the moment
  // the composer is in front again.
  ASSERT_TRUE(app.waitUntil([&] { return composer->pictureArray().size() == 2; }));
  for (const auto& picture : composer->pictureArray()) {
    EXPECT_TRUE(LaunchedApp::isVisible(*picture));
    EXPECT_NE(picture->image(), nullptr);
  }
  EXPECT_TRUE(LaunchedApp::isVisible(*composer->PhotoB()));

  ASSERT_TRUE(app.tap(*composer->dynamicTV()));
  constexpr const char* kWords = "两张截图，看看这波团战";
  ASSERT_TRUE(app.type(kWords));
  app.tap(topRight());  // 完成
  ASSERT_TRUE(app.waitUntil([&] { return app.frontmostAs<SendNewsViewController>() == nullptr; }))
      << ::testing::PrintToString(LaunchedApp::visibleTexts());

  // Back on the circle, the new post is its first row once the lists heard of it, with both pictures.
  auto* circle = app.frontmostAs<CircleHeadViewController>();
  ASSERT_NE(circle, nullptr);
  // The composer announces the post half a second after it went.
  app.wait(1);
  // Text and picture count are checked in one condition, so a first row that has the words but not
  // yet both pictures keeps the wait going.
  EXPECT_TRUE(app.waitUntil([&] {
    const auto& rows = circle->m_dataArray();
    return !rows.empty() && rows.front() && GameCommon::fieldText(*rows.front(), "msg") == kWords &&
           (*rows.front())["imgArray"].size() == 2;
  })) << "the circle does not show the new post first: "
       << (circle->m_dataArray().empty() || !circle->m_dataArray().front() ? std::string("no rows")
                                                                           : circle->m_dataArray().front()->dump().substr(0, 700));

  // The other user asks for this user's posts, so the result comes from the server and not from
  // the rows the circle holds locally.
  const auto reply = app.other().call("331", Json{{"userid", app.user().userId}, {"maxSize", "20"}});
  ASSERT_TRUE(reply.ok) << reply.error.dump();
  Json found;
  // The answer may be an object with the posts under dynamicMsgList or the list itself; both forms
  // are read.
  const Json& list = reply.entity.is_object() && reply.entity.contains("dynamicMsgList") ? reply.entity["dynamicMsgList"]
                                                                                          : reply.entity;
  for (const auto& post : list)
    if (GameCommon::fieldText(post, "msg") == kWords) found = post;
  // found stays null when no post has the words, so this also catches a post that never arrived.
  ASSERT_TRUE(found.is_object()) << reply.entity.dump().substr(0, 600);
  const std::string img = GameCommon::fieldText(found, "img");
  // Two pictures are joined by one comma, as in "a,b". The count alone would also accept "a,",
  // which is why the last character is checked as well.
  EXPECT_EQ(std::count(img.begin(), img.end(), ','), 1) << img;
  EXPECT_NE(img.back(), ',') << img;
}

}  // namespace compose_launched_test
