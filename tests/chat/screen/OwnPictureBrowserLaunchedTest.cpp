// A picture the user sends from the album opens in the picture browser like the pictures he
// receives, in the program launched on the stand-ins: tapped, the browser opens on that very
// picture (not on another one of the chat) and shows it.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "app/GameCommon.h"
#include "base/Folders.h"
#include "chat/screen/KKChatController.h"
#include "chat/screen/KKImgCell.h"
#include "device/ImagePicker.h"
#include "device/PhotoLibrary.h"
#include "media/BrowserPicture.h"
#include "media/PhotoLibraryHelper.h"
#include "media/PhotoPickerController.h"
#include "media/PictureBrowser.h"
#include "media/PictureBrowserCell.h"
#include "support/TestEnvironment.h"
#include "support/app/LaunchedApp.h"
#include "support/app/PhotoAlbumFolder.h"
#include "support/app/OtherUser.h"
#include "ui/Button.h"
#include "ui/CollectionView.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/Window.h"

namespace own_picture_browser_launched_test {

namespace {

namespace fs = std::filesystem;
using test::LaunchedApp;
using test::OtherUser;

// Sends one album picture through the app's own controls and checks that a tap on its bubble opens
// the browser on it. The helpers pick the photo, fetch the cell of a chat row and look for the
// browser in the window. Three received pictures go into the chat first, so the own one is fourth
// and a browser that opened on its first page would be noticed.
class OwnPictureBrowserLaunchedTest : public ::testing::Test {
 protected:
  // Runs before the test body launches the app, so the album already holds its photo when the
  // picker opens.
  void SetUp() override { photos_.addPicture("mine.png", 320, 240, ui::Color::rgb(0.9, 0.3, 0.1)); }

  // ⊕ → 相册 → the album's one photo → ✓.
  static void sendFromAlbum(LaunchedApp& app, KKChatController& chat) {
    // A failed ASSERT leaves only this helper; the calling test goes on to its own checks.
    ASSERT_TRUE(app.tap(*chat.kkChatAddButton));
    ASSERT_TRUE(app.tapText("相册"));
    auto* picker = app.frontmostAs<PhotoPickerController>();
    ASSERT_NE(picker, nullptr) << ::testing::PrintToString(LaunchedApp::visibleTexts());
    std::shared_ptr<ui::CollectionViewCell> photo;
    // The item may have no cell yet, so each pass lays the list out again before asking. The
    // shared pointer keeps the found cell alive for the tap below.
    ASSERT_TRUE(app.waitUntil([&] {
      picker->cvPhotoList()->layoutIfNeeded();
      photo = picker->cvPhotoList()->cellForItem(ui::IndexPath::forItem(0, 0));
      return photo != nullptr;
    }));
    ASSERT_TRUE(app.tap(*photo));
    ASSERT_TRUE(app.tap(*picker->btOK()));
  }

  // The picture cell of a row, scrolled into view.
  static std::shared_ptr<KKImgCell> pictureCell(KKChatController& chat, size_t row) {
    const ui::IndexPath path = ui::IndexPath::forRow(static_cast<int64_t>(row), 0);
    // The row has to be on screen and laid out before the table is asked for its cell. The cast
    // gives null when the row holds another kind of cell.
    chat.tView->scrollToRow(path, ui::TableViewScrollPosition::Middle, false);
    chat.tView->layoutIfNeeded();
    return std::dynamic_pointer_cast<KKImgCell>(chat.tView->cellForRow(path));
  }

  // Looks only at the window's direct subviews and returns null when none is a browser. The
  // pointer does not own the view.
  static PictureBrowser* browser(LaunchedApp& app) {
    for (const auto& view : app.window().subviews())
      if (auto* found = dynamic_cast<PictureBrowser*>(view.get())) return found;
    return nullptr;
  }

  test::PhotoAlbumFolder photos_;
};

TEST_F(OwnPictureBrowserLaunchedTest, TheOwnPictureOpensOnItselfAndShows) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  const OtherUser::Peer me = OtherUser::user(app.user().userId);
  // 夜雨's pictures come first: the user's own is the last picture of the chat.
  ASSERT_TRUE(app.otherWrites("看看这几张"));
  for (int i = 0; i < 3; ++i) ASSERT_FALSE(app.other().sendPicture(me).empty());
  app.closeActivityPopUp();
  ASSERT_TRUE(app.selectTab(3));
  ASSERT_TRUE(app.tapText(test::demoUserB().name));
  auto* chat = app.frontmostAs<KKChatController>();
  ASSERT_NE(chat, nullptr);
  // Four rows are the greeting text and the three pictures.
  ASSERT_TRUE(app.waitUntil([&] { return chat->messages.size() >= 4; }));

  sendFromAlbum(app, *chat);
  // Waiting for the other user to get the picture proves that it was sent before its row is looked
  // up and tapped.
  const auto got = app.other().receive([](const ChatMsg& message) { return message.body == "[图片]"; });
  ASSERT_TRUE(got.has_value()) << "the picture never went out";
  app.settle();

  // Starts at the row count, meaning not found, and ends as the last row sent by "you"; the
  // assertion below catches a chat without one.
  size_t own = chat->messages.size();
  for (size_t row = 0; row < chat->messages.size(); ++row)
    if (GameCommon::fieldText(*chat->messages[row], "sender") == "you") own = row;
  ASSERT_LT(own, chat->messages.size());
  auto cell = pictureCell(*chat, own);
  ASSERT_NE(cell, nullptr);
  ASSERT_TRUE(app.tap(*cell->msgImageView()));

  PictureBrowser* shown = browser(app);
  ASSERT_NE(shown, nullptr) << "no browser opened";
  ASSERT_EQ(shown->pictures().size(), 4u);
  // Pages count from 0 and the text row has none, so the fourth picture is page 3.
  EXPECT_EQ(shown->currentIndex(), 3u) << "the browser opened on another picture";
  // The failure text ends the wait too, so a failed load is reported by the next check and not as
  // a timeout.
  ASSERT_TRUE(app.waitUntil([&] {
    auto page = shown->cellAtIndex(shown->currentIndex());
    return (page && page->picture() && page->picture()->isLoaded) ||
           LaunchedApp::showsText(PictureBrowserCell::kFailureText);
  }));
  EXPECT_FALSE(LaunchedApp::showsText(PictureBrowserCell::kFailureText));
  auto page = shown->cellAtIndex(shown->currentIndex());
  ASSERT_NE(page, nullptr);
  ASSERT_NE(page->imageView()->image(), nullptr);
  EXPECT_FALSE(page->imageView()->image()->isEmpty());
}

}  // namespace

}  // namespace own_picture_browser_launched_test
