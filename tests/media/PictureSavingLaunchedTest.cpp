// Pictures a friend sends, opened and kept by the user in the program launched on the stand-ins:
// the browser opens on the tapped picture, a swipe turns to the one before it, and 保存 keeps
// the picture on show (not the one first opened) in the phone's album, where the photo picker
// finds it.

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/GameCommon.h"
#include "base/Text.h"
#include "chat/screen/KKChatController.h"
#include "chat/screen/KKImgCell.h"
#include "device/ImagePicker.h"
#include "device/PhotoLibrary.h"
#include "media/BrowserPicture.h"
#include "media/PictureBrowser.h"
#include "media/PictureBrowserCell.h"
#include "support/app/LaunchedApp.h"
#include "support/app/OtherUser.h"
#include "support/app/PhotoAlbumFolder.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/Window.h"

namespace picture_saving_launched_test {

namespace {

namespace fs = std::filesystem;
using test::LaunchedApp;
using test::OtherUser;

// Looks only at the window's direct subviews and returns the first browser among them, or null
// when none is up. The pointer is borrowed: the window keeps the view, so it must not be used once
// the browser has been removed.
PictureBrowser* browserOf(LaunchedApp& app) {
  for (const auto& view : app.window().subviews())
    if (auto* found = dynamic_cast<PictureBrowser*>(view.get())) return found;
  return nullptr;
}

// The files lying directly in the album folder, in no particular order. A folder that doesn't
// exist yet gives an empty list, because the check takes an error code and the iterator is only
// made once the folder is known to be there.
std::vector<fs::path> savedPictures() {
  std::vector<fs::path> saved;
  std::error_code ignored;
  if (fs::is_directory(device::ImagePicker::albumFolder(), ignored))
    for (const auto& entry : fs::directory_iterator(device::ImagePicker::albumFolder()))
      if (entry.is_regular_file()) saved.push_back(entry.path());
  return saved;
}

// A page counts only when its cell exists, its picture is marked loaded and its image view holds
// an image with content. The tests run in that order so that a page without a cell or picture
// gives false and can be polled with waitUntil.
bool pageShowsItsPicture(PictureBrowser& browser, uint64_t index) {
  auto page = browser.cellAtIndex(index);
  return page && page->picture() && page->picture()->isLoaded && page->imageView()->image() &&
         !page->imageView()->image()->isEmpty();
}

TEST(PictureSavingLaunchedTest, TheFriendsPictureOnShowIsKeptInTheAlbum) {
  test::PhotoAlbumFolder photos;
  // Declared before the app, so it is destroyed after it, also when an ASSERT returns early.
  // Leftover files would break the count of exactly one saved picture in a later run.
  struct ClearAlbum {
    ~ClearAlbum() {
      std::error_code ignored;
      fs::remove_all(device::ImagePicker::albumFolder(), ignored);
    }
  } clearAlbum;

  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  const OtherUser::Peer me = OtherUser::user(app.user().userId);
  ASSERT_TRUE(app.otherWrites("给你看两张截图"));
  ASSERT_FALSE(app.other().sendPicture(me, {300, 500}).empty());  // the tall one first
  ASSERT_FALSE(app.other().sendPicture(me, {400, 300}).empty());
  app.closeActivityPopUp();
  ASSERT_TRUE(app.selectTab(3));
  ASSERT_TRUE(app.tapText(test::demoUserB().name));
  auto* chat = app.frontmostAs<KKChatController>();
  ASSERT_NE(chat, nullptr);
  // The text and the two pictures make three messages.
  ASSERT_TRUE(app.waitUntil([&] { return chat->messages.size() >= 3; }));

  // The last picture of the chat.
  const size_t last = chat->messages.size() - 1;
  // With three messages this is row 2, the 400 by 300 picture, which is index 1 in the browser
  // because the text has no page there.
  const ui::IndexPath path = ui::IndexPath::forRow(static_cast<int64_t>(last), 0);
  // The row is brought into view and laid out first, so that there is a cell to fetch and tap.
  chat->tView->scrollToRow(path, ui::TableViewScrollPosition::Middle, false);
  chat->tView->layoutIfNeeded();
  auto cell = std::dynamic_pointer_cast<KKImgCell>(chat->tView->cellForRow(path));
  ASSERT_NE(cell, nullptr) << "the last row is no picture";
  ASSERT_TRUE(app.tap(*cell->msgImageView()));

  PictureBrowser* browser = browserOf(app);
  ASSERT_NE(browser, nullptr) << "no browser opened";
  ASSERT_EQ(browser->pictures().size(), 2u);
  ASSERT_EQ(browser->currentIndex(), 1u);
  ASSERT_TRUE(app.waitUntil([&] { return pageShowsItsPicture(*browser, 1); })) << "the tapped picture never showed";

  // A swipe to the right turns to the picture before.
  app.drag(ui::Point{40, 300}, ui::Point{300, 300}, 12, 0.3);
  // The page turn needs time to finish before the index is read.
  app.wait(1);
  ASSERT_EQ(browser->currentIndex(), 0u) << "the swipe did not turn the page";
  ASSERT_TRUE(app.waitUntil([&] { return pageShowsItsPicture(*browser, 0); })) << "the picture before never showed";
  auto page = browser->cellAtIndex(0);
  EXPECT_TRUE(LaunchedApp::isVisible(*page->imageView())) << "the picture before is not on screen";

  ASSERT_TRUE(app.tap(*browser->saveButton()));
  ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::alert() != nullptr; })) << "saving said nothing";
  EXPECT_EQ(LaunchedApp::alert()->message(), "已保存至相册");
  ASSERT_TRUE(app.tapText("确定"));

  const auto saved = savedPictures();
  // Must stop the test on failure, since saved[0] is read next.
  ASSERT_EQ(saved.size(), 1u);
  auto kept = ui::Image::fromFile(saved[0]);
  ASSERT_NE(kept, nullptr) << "the album holds no picture";
  // The two pictures differ in size, so 300 by 500 proves that page 0 was saved; the picture first
  // opened would give 400 by 300.
  EXPECT_EQ(kept->size().width, 300) << "another picture was kept than the one on show";
  EXPECT_EQ(kept->size().height, 500);

  // The photo library lists it in the album of saved photos.
  std::vector<std::string> albums;
  device::PhotoLibrary::shared()->enumerateGroups(
      [&](const std::shared_ptr<device::PhotoAlbum>& album) {
        // A null album is skipped, and one without a name is listed as an empty string.
        if (album) albums.push_back(album->name().value_or(""));
      },
      [] {}, [](const std::string&) {});
  // Lets callbacks that come later fill the list before it is searched.
  app.settle();
  EXPECT_NE(std::find(albums.begin(), albums.end(), device::FolderPhotoLibrary::kSavedPhotosAlbumName), albums.end())
      << "the saved picture is in no album the picker lists";
}

}  // namespace

}  // namespace picture_saving_launched_test
