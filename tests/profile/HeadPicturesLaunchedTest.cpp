// The own head pictures, in the program launched on the stand-ins, as a person changes them: 晨风
// opens his profile editor from his own page, adds a photo of his album on the photo wall and
// taps save; the picture goes up to the cloud storage, the record is saved, and 夜雨 finds the new
// picture on his page.

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/GameCommon.h"
#include "media/PhotoPickerCell.h"
#include "media/PhotoPickerController.h"
#include "net/ImageService.h"
#include "profile/MainPersonalViewController.h"
#include "profile/editor/PhotoWallItem.h"
#include "profile/editor/PhotoWallView.h"
#include "profile/editor/SimpleMyProfileController.h"
#include "profile/page/NewUserInfoController.h"
#include "support/app/LaunchedApp.h"
#include "support/app/OtherUser.h"
#include "support/app/PhotoAlbumFolder.h"
#include "serving/AppRequest.h"
#include "serving/StandInAppServer.h"
#include "serving/CloudStorage.h"
#include "serving/RequestTable.h"
#include "serving/StandInServers.h"
#include "ui/AlertView.h"
#include "ui/ProgressHUD.h"
#include "ui/Button.h"
#include "ui/CollectionView.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"

namespace head_pictures_launched_test {

namespace {

using base::Json;
using test::LaunchedApp;

ui::Button* topRightButton(ui::ViewController& screen) {
  ui::Button* found = nullptr;
  for (const auto& sub : screen.view()->subviews()) {
    auto* button = dynamic_cast<ui::Button*>(sub.get());
    if (button && !button->isHidden() && button->frame().maxX() == screen.view()->bounds().width() &&
        button->frame().minY() < 80)
      found = button;
  }
  return found;
}

SimpleMyProfileController* openProfileEditor(LaunchedApp& app) {
  if (!app.selectTab(4)) return nullptr;
  auto* own = app.frontmostAs<MainPersonalViewController>();
  if (!own) return nullptr;
  const auto ownRow = own->tableView()->cellForRow(ui::IndexPath{0, 0});
  if (!ownRow || !app.tap(*ownRow)) return nullptr;
  auto* page = app.frontmostAs<NewUserInfoController>();
  if (!page || !page->myEditButton() || !app.tap(*page->myEditButton())) return nullptr;
  return app.frontmostAs<SimpleMyProfileController>();
}

// The picture keys the server keeps for a user, as another user's page reads them.
std::vector<std::string> keysOnTheServer(LaunchedApp& app, const std::string& userId) {
  const auto reply = app.other().call("201", Json{{"userid", userId}});
  if (!reply.ok) return {};
  const Json& user = reply.entity.is_object() && reply.entity.contains("user") ? reply.entity["user"] : reply.entity;
  return ImageService::getImageIds(Json(GameCommon::fieldText(user, "img")));
}

// From the editor's add tile through 相册 to the album picker: the first `count` photos picked.
bool addAlbumPhotos(LaunchedApp& app, SimpleMyProfileController& editor, int64_t count) {
  const auto& tiles = editor.m_photoWall()->arrayPhotos();
  if (tiles.empty() || tiles.back()->getPhotoType() != PhotoWallItem::kAddType) return false;
  auto add = tiles.back();
  if (!LaunchedApp::isVisible(*add) || !app.tap(*add) || !app.tapText("相册")) return false;
  auto* picker = app.frontmostAs<PhotoPickerController>();
  if (!picker) return false;
  std::vector<std::shared_ptr<PhotoPickerCell>> chosen;
  if (!app.waitUntil([&] {
        picker->cvPhotoList()->layoutIfNeeded();
        chosen.clear();
        for (int64_t item = 0; item < count; ++item)
          if (auto cell = std::dynamic_pointer_cast<PhotoPickerCell>(
                  picker->cvPhotoList()->cellForItem(ui::IndexPath::forItem(item, 0))))
            chosen.push_back(cell);
        return static_cast<int64_t>(chosen.size()) == count;
      }))
    return false;
  for (auto& cell : chosen)
    if (!app.tap(*cell)) return false;
  if (!app.tap(*picker->btOK())) return false;
  return app.waitUntil([&] { return app.frontmostAs<SimpleMyProfileController>() == &editor; });
}

// The picture tiles a wall shows, the add tile left out.
size_t picturesOn(const PhotoWallView& wall) {
  size_t shown = 0;
  for (const auto& tile : wall.arrayPhotos())
    if (tile->getPhotoType() != PhotoWallItem::kAddType && LaunchedApp::isVisible(*tile)) ++shown;
  return shown;
}

}  // namespace

// A photo added from the album is uploaded when save is tapped and is the last of the keys the
// server keeps; the editor closes and the other user reads the new list.
TEST(HeadPicturesLaunchedTest, APhotoAddedFromTheAlbumIsSavedAndTheOtherSeesIt) {
  test::PhotoAlbumFolder photos;
  photos.addDemoPhotos();
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  const std::vector<std::string> before = keysOnTheServer(app, app.user().userId);

  auto* editor = openProfileEditor(app);
  ASSERT_NE(editor, nullptr);
  ASSERT_EQ(editor->headImgArray(), before) << "the wall shows the pictures the server keeps";
  ASSERT_TRUE(addAlbumPhotos(app, *editor, 1));
  ASSERT_EQ(editor->headImgArray().size(), before.size() + 1);
  ASSERT_EQ(editor->uploadImagePathArray().size(), 1u);

  auto* save = topRightButton(*editor);
  ASSERT_NE(save, nullptr);
  ASSERT_TRUE(app.tap(*save));
  ASSERT_TRUE(app.waitUntil([&] { return app.frontmostAs<SimpleMyProfileController>() == nullptr; }))
      << ::testing::PrintToString(LaunchedApp::visibleTexts());
  EXPECT_NE(LaunchedApp::visibleViewWithText("保存成功"), nullptr) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  // Back on his own page, its wall shows the new picture too.
  auto* page = app.frontmostAs<NewUserInfoController>();
  ASSERT_NE(page, nullptr);
  ASSERT_NE(page->m_photoWall(), nullptr);
  EXPECT_EQ(picturesOn(*page->m_photoWall()), before.size() + 1);

  const std::vector<std::string> after = keysOnTheServer(app, app.user().userId);
  ASSERT_EQ(after.size(), before.size() + 1);
  for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(after[i], before[i]);
  EXPECT_EQ(after.back().find(MyProfileViewController::kLocalPrefix), std::string::npos) << after.back();
}

// A failed upload of the second of two new photos: the editor says so, sends no record, stays
// open with both photos and takes taps again; the next save uploads both files again and saves.
TEST(HeadPicturesLaunchedTest, AFailedUploadKeepsTheEditorAndTheNextSaveUploadsEveryPhotoAgain) {
  test::PhotoAlbumFolder photos;
  photos.addDemoPhotos();
  std::atomic<int> tokensAsked{0};
  LaunchedApp::Options options;
  options.beforeLaunch = [&](serving::StandInServers& servers) {
    servers.app().table().add(
        "222", serving::RequestTable::Access::Open,
        [&, &cloud = servers.cloud()](const serving::AppRequest&, const std::string& userId) {
          if (++tokensAsked == 2) return serving::RequestTable::refused("上传凭证生成失败");
          return serving::RequestTable::ok(
              Json{{"uploadToken", cloud.issueToken(userId)},
                   {"expireSeconds", std::to_string(serving::CloudStorage::kTokenReuseSeconds)}});
        });
  };
  LaunchedApp app(options);
  ASSERT_TRUE(app.launched());
  const std::vector<std::string> before = keysOnTheServer(app, app.user().userId);

  auto* editor = openProfileEditor(app);
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(addAlbumPhotos(app, *editor, 2));
  ASSERT_EQ(editor->uploadImagePathArray().size(), 2u);
  const std::vector<std::string> entries = editor->headImgArray();

  auto* save = topRightButton(*editor);
  ASSERT_NE(save, nullptr);
  ASSERT_TRUE(app.tap(*save));
  ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::alert() != nullptr; }))
      << ::testing::PrintToString(LaunchedApp::visibleTexts());
  EXPECT_EQ(LaunchedApp::alert()->title(), "提示");
  EXPECT_EQ(LaunchedApp::alert()->message(), "上传失败");
  ASSERT_TRUE(app.tapText("确定"));
  EXPECT_EQ(app.frontmostAs<SimpleMyProfileController>(), editor) << "the editor stays open";
  EXPECT_EQ(editor->headImgArray(), entries) << "both new photos are still on the wall";
  EXPECT_EQ(keysOnTheServer(app, app.user().userId), before) << "no record was sent";
  EXPECT_TRUE(editor->view()->isUserInteractionEnabled()) << "the editor takes taps again";
  EXPECT_FALSE(LaunchedApp::isVisible(*editor->hud)) << "no progress overlay is left up";

  ASSERT_TRUE(app.tap(*save));
  ASSERT_TRUE(app.waitUntil([&] { return app.frontmostAs<SimpleMyProfileController>() == nullptr; }))
      << ::testing::PrintToString(LaunchedApp::visibleTexts());
  EXPECT_EQ(tokensAsked.load(), 4) << "both files go up again";
  const std::vector<std::string> after = keysOnTheServer(app, app.user().userId);
  ASSERT_EQ(after.size(), before.size() + 2);
  EXPECT_NE(after[after.size() - 1], after[after.size() - 2]);
}

// A photo held on the wall and dragged to the first place is the head picture once saved: the
// wall shows it first and the server keeps its key first.
TEST(HeadPicturesLaunchedTest, APhotoDraggedToTheFirstPlaceBecomesTheHeadPicture) {
  test::PhotoAlbumFolder photos;
  photos.addDemoPhotos();
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  const std::vector<std::string> before = keysOnTheServer(app, app.user().userId);
  ASSERT_FALSE(before.empty());

  auto* editor = openProfileEditor(app);
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(addAlbumPhotos(app, *editor, 1));
  const auto& tiles = editor->m_photoWall()->arrayPhotos();
  ASSERT_EQ(tiles.size(), before.size() + 2);
  auto added = tiles[before.size()];
  const auto centre = [](const ui::View& tile) {
    const ui::Rect frame = tile.convertRectToView(tile.bounds(), nullptr);
    return ui::Point{frame.midX(), frame.midY()};
  };
  const ui::Point from = centre(*added);
  const ui::Point to = centre(*tiles.front());
  app.touchDown(from);
  app.wait(1);
  for (int step = 1; step <= 10; ++step)
    app.touchMove(ui::Point{from.x + (to.x - from.x) * step / 10, from.y + (to.y - from.y) * step / 10});
  app.touchUp(to);
  app.settle();
  ASSERT_EQ(editor->m_photoWall()->arrayPhotos().front(), added) << "the held photo is first on the wall";
  ASSERT_EQ(editor->headImgArray().size(), before.size() + 1);
  EXPECT_NE(editor->headImgArray().front().find(MyProfileViewController::kLocalPrefix), std::string::npos);

  auto* save = topRightButton(*editor);
  ASSERT_NE(save, nullptr);
  ASSERT_TRUE(app.tap(*save));
  ASSERT_TRUE(app.waitUntil([&] { return app.frontmostAs<SimpleMyProfileController>() == nullptr; }))
      << ::testing::PrintToString(LaunchedApp::visibleTexts());
  const std::vector<std::string> after = keysOnTheServer(app, app.user().userId);
  ASSERT_EQ(after.size(), before.size() + 1);
  EXPECT_EQ(std::vector<std::string>(after.begin() + 1, after.end()), before) << "the others follow in their order";
  EXPECT_EQ(after.front().find(MyProfileViewController::kLocalPrefix), std::string::npos);
}

}  // namespace head_pictures_launched_test
