// Pictures on the chat screen: several chosen in the photo picker's grid sent in the order chosen
// with two files each, the square thumbnail, the camera, the chat background and devices without
// album or camera.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "ChatScreenFixture.h"
#include "base/Folders.h"
#include "chat/screen/KKChatMenuButton.h"
#include "device/ImagePicker.h"
#include "device/PhotoLibrary.h"
#include "media/PhotoLibraryHelper.h"
#include "media/PhotoPickerController.h"
#include "net/UpLoadFileService.h"
#include "support/FakeUploadHost.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/UiTestDriver.h"

namespace chat_pictures_test {

namespace {

using base::Json;
using device::ImagePicker;
using device::ImagePickerSourceType;
using Paths = std::vector<std::filesystem::path>;

class ChatPicturesTest : public ChatScreenTest {
 protected:
  void SetUp() override {
    ChatScreenTest::SetUp();
    setenv("ZORVI_UPLOAD_HOST", uploadHost_.url().c_str(), 1);
    // Uploads are answered with status 500, so none succeeds while the tests look at the local
    // paths in the rows' payloads.
    uploadHost_.failWith(500, "pictures stay waiting");
    base::UserDefaults::standard().setObject(UpLoadFileService::kTokenKey, Json("PIC-TOKEN"));
    base::UserDefaults::standard().setObject(UpLoadFileService::kExpiryKey, Json("99999999999999"));
  }
  void TearDown() override {
    // An expectation that fails early in expectAlert() leaves its alert up, and the next test
    // would find it as the visible one.
    if (auto* alert = ui::AlertView::visibleAlert()) alert->dismissWithClickedButtonIndex(0, false);
    // Work still queued may use the picker sources, the photo library or the folders, so it runs
    // out before those are reset and deleted.
    base::drainAllLoops();
    ImagePicker::resetForTesting();
    device::PhotoLibrary::setShared(nullptr);
    PhotoLibraryHelper::sharedPhotoLibraryHelper().clearData();
    PhotoLibraryHelper::sharedPhotoLibraryHelper().setBReverse(false);
    base::UserDefaults::standard().removeObjectForKey(UpLoadFileService::kTokenKey);
    base::UserDefaults::standard().removeObjectForKey(UpLoadFileService::kExpiryKey);
    std::error_code ignored;
    // The tests count the files in tempImage exactly, so anything left over from an earlier test
    // would break the count. The error code keeps a missing folder from throwing.
    for (const char* folder : {"tempImage", "chatBgImage"})
      std::filesystem::remove_all(base::Folders::documents() / folder, ignored);
    std::filesystem::remove_all(base::Folders::temporary() / "album", ignored);
    std::filesystem::remove_all(ImagePicker::albumFolder(), ignored);
    ChatScreenTest::TearDown();
  }

  // A JPEG file of width × height points: red left of x = 150, blue up to 250, green beyond.
  static std::filesystem::path pictureFile(const std::string& name, double width, double height) {
    auto context = ui::GraphicsContext::makeImageContext({width, height}, 1);
    const struct {
      double from, to;
      ui::Color color;
    } bands[] = {{0, 150, ui::Color::rgb(1, 0, 0)},
                 {150, 250, ui::Color::rgb(0, 0, 1)},
                 {250, 100000, ui::Color::rgb(0, 1, 0)}};
    for (const auto& band : bands) {
      // Bands that start beyond the right edge are skipped, and the last one drawn is cut at the
      // edge. A width of 200 gives red from 0 to 150 and blue from 150 to 200; the green band
      // starts at 250 and is not drawn.
      if (band.from >= width) break;
      context->setFillColor(band.color);
      context->fillRect(ui::Rect::make(band.from, 0, std::min(band.to, width) - band.from, height));
    }
    const auto folder = base::Folders::temporary() / "album";
    base::Folders::ensure(folder);
    const auto path = folder / name;
    // EXPECT rather than ASSERT, because a fatal assertion can only return from a function without
    // a result.
    EXPECT_TRUE(base::writeFileAtomically(path, context->makeImage()->jpegData(1.0)));
    return path;
  }

  // Needs signIn() to have run. The caller keeps the returned pointer for as long as it uses the
  // screen.
  std::shared_ptr<KKChatController> open() {
    auto screen = makeScreen("normal", kPeer);
    show(screen);
    return screen;
  }
  // Taps an entry of the add panel as the user does.
  void tapAddEntry(KKChatController& screen, const std::string& text) {
    // Subviews that are not menu buttons are passed over, and the first entry with exactly this
    // text gets the touch event directly. A text that matches nothing fails the test without
    // stopping it.
    for (const auto& view : screen.kkChatAddView()->subviews()) {
      auto entry = std::dynamic_pointer_cast<KKChatMenuButton>(view);
      if (entry && entry->textLable->text() == text) {
        entry->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
        return;
      }
    }
    ADD_FAILURE() << "no entry " << text;
  }
  // The device's album holds these pictures, oldest first (the picker shows them newest first);
  // the device has an album, but its file chooser is no longer what the picker asks.
  static void useAlbum(const Paths& files) {
    // Files written in quick succession could share a modification time, so each gets its own: the
    // first the fixed base time, the ninth eight minutes later. This makes the index in the list
    // the library position that choose() takes.
    for (size_t i = 0; i < files.size(); ++i) {
      std::filesystem::last_write_time(files[i], std::filesystem::file_time_type(std::chrono::hours(480000) +
                                                                                 std::chrono::minutes(i)));
    }
    // The library is given the folder, not the list, so other files in it would count as album
    // pictures too. An empty list takes the temporary folder, since front() needs at least one
    // element.
    device::PhotoLibrary::setShared(
        std::make_shared<device::FolderPhotoLibrary>(files.empty() ? base::Folders::temporary() : files.front().parent_path()));
    ImagePicker::setSeveralSource(ImagePickerSourceType::PhotoLibrary, [](size_t, ImagePicker::SeveralAnswer) {
      ADD_FAILURE() << "the photo picker asked the file chooser";
    });
  }
  // In the presented picker: taps the album's pictures of these library positions, in this
  // order, then OK (several) or nothing more (one).
  void choose(KKChatController& screen, const std::vector<size_t>& positions) {
    driver_.finishTransitions();
    settle();
    auto* picker = dynamic_cast<PhotoPickerController*>(screen.presentedViewController());
    // A fatal failure here returns from choose() only; the calling test goes on to its own checks.
    ASSERT_TRUE(picker);
    picker->view()->layoutIfNeeded();
    const int64_t count = picker->cvPhotoList()->numberOfItems(0);
    for (size_t position : positions) {
      // The grid runs opposite to the library. With nine pictures, position 0 is item 8 and
      // position 8 is item 0.
      auto cell = picker->cvPhotoList()->cellForItem(ui::IndexPath::forItem(count - 1 - static_cast<int64_t>(position), 0));
      ASSERT_TRUE(cell) << position;
      driver_.tap(*cell);
      settle();
    }
    if (picker->isMultiPick()) picker->btOK()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  }
  // Lets the presented picker appear and its answer arrive.
  void pick() {
    // The second round covers any transition or work that the first one sets going.
    driver_.finishTransitions();
    settle();
    driver_.finishTransitions();
    settle();
  }
  // A payload that does not parse becomes an empty Json, while a row that does not exist throws
  // from at().
  static Json payloadOf(const KKChatController& screen, size_t row) {
    return base::parseJson(GameCommon::fieldText(*screen.messages.at(row), "payload"), false).value_or(Json());
  }
  // Iterating a missing folder would throw, so it counts as zero files. Subfolders are not
  // entered, but each counts as one entry.
  static size_t filesIn(const std::filesystem::path& folder) {
    std::error_code error;
    if (!std::filesystem::exists(folder, error)) return 0;
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
    return count;
  }
  // Dismisses the alert once checked, so that the next call sees a new alert and not this one.
  static void expectAlert(const char* title, const char* message, const char* button) {
    auto* alert = ui::AlertView::visibleAlert();
    ASSERT_TRUE(alert) << message;
    EXPECT_EQ(alert->title(), title);
    EXPECT_EQ(alert->message(), message);
    ASSERT_EQ(alert->numberOfButtons(), 1);
    EXPECT_EQ(alert->buttonTitleAtIndex(0), button);
    alert->dismissWithClickedButtonIndex(0, false);
  }

  // Built before SetUp() asks for its address and destroyed after TearDown() has drained the
  // loops, so late uploads still find a host.
  test::FakeUploadHost uploadHost_;
};

TEST_F(ChatPicturesTest, NineAlbumPicturesSendNineMessagesInPickerOrderEachWithItsOwnFiles) {
  signIn();
  Paths chosen;
  for (int i = 0; i < 9; ++i) {
    // Each picture has a size of its own, from 300 × 100 for the first to 140 × 180 for the ninth,
    // so the size in a payload tells which picture the row carries.
    chosen.push_back(pictureFile("p" + std::to_string(i) + ".jpg", 300 - 20 * i, 100 + 10 * i));
  }
  useAlbum(chosen);
  auto screen = open();
  tapAddEntry(*screen, "相册");
  EXPECT_TRUE(screen->oTherPage);
  auto* picker = dynamic_cast<PhotoPickerController*>(screen->presentedViewController());
  ASSERT_TRUE(picker);
  EXPECT_EQ(picker->nMaxCount(), 9);
  EXPECT_EQ(picker->nColumnCount(), 3);
  EXPECT_EQ(picker->nResultType(), 1);  // the library's photos: each row names its photo before it is decoded
  // Chosen in the album's order, which is not the grid's (newest first).
  choose(*screen, {0, 1, 2, 3, 4, 5, 6, 7, 8});
  pick();
  EXPECT_EQ(screen->presentedViewController(), nullptr);
  ASSERT_EQ(screen->messages.size(), 9u);
  std::vector<std::string> files;
  for (size_t i = 0; i < 9; ++i) {
    const Json payload = payloadOf(*screen, i);
    EXPECT_EQ(payload["width"], 300 - 20 * static_cast<int>(i)) << i;
    EXPECT_EQ(payload["height"], 100 + 10 * static_cast<int>(i)) << i;
    for (const char* key : {"thumb", "title"}) {
      const std::string path = GameCommon::fieldText(payload, key);
      EXPECT_TRUE(std::regex_match(path, std::regex(".*/Documents/tempImage/[0-9A-F]{32}_me\\.jpg"))) << path;
      EXPECT_TRUE(std::filesystem::exists(path)) << path;
      files.push_back(path);
    }
  }
  std::sort(files.begin(), files.end());
  // On a sorted list unique() returns the end only if no path occurs twice, so no two rows share a
  // file, nor do a row's thumbnail and picture.
  EXPECT_EQ(std::unique(files.begin(), files.end()), files.end());
  // Nine pictures with two files each make 18, with nothing extra left behind.
  EXPECT_EQ(filesIn(base::Folders::documents() / "tempImage"), 18u);
  EXPECT_EQ(PhotoLibraryHelper::sharedPhotoLibraryHelper().getGroupCount(), 0);
  EXPECT_EQ(PhotoLibraryHelper::sharedPhotoLibraryHelper().getPhotoCountOfCurrentGroup(), 0);
}

TEST_F(ChatPicturesTest, APickedPhotoThatCannotBeReadShowsFailedAndItsResendWritesItFromThePhoto) {
  signIn();
  const Paths chosen = {pictureFile("r0.jpg", 300, 100), pictureFile("r1.jpg", 200, 120)};
  useAlbum(chosen);
  auto screen = open();
  screen->photoFromPhotoLibraryMore();
  // The grid has to list both photos before one of them is moved away; otherwise it would offer
  // only one.
  driver_.finishTransitions();
  settle();
  // The second photo leaves its folder after the grid listed it.
  const auto away = chosen[1].string() + ".away";
  std::filesystem::rename(chosen[1], away);
  choose(*screen, {0, 1});
  pick();
  ASSERT_EQ(screen->messages.size(), 2u) << "a photo that could not be read was dropped";
  EXPECT_EQ(payloadOf(*screen, 0)["width"], 300);
  EXPECT_EQ(GameCommon::fieldText(*screen->messages[1], "status"), "8");
  // The stored message is checked as well as the row on screen, since the two could differ.
  const auto stored = store::findFirst(store::kCommonMsgs,
                                       store::same("messageuuid", GameCommon::fieldText(*screen->messages[1], "messageuuid")));
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->text("status"), "8");

  // Back in its folder, the resend writes its files from it.
  std::filesystem::rename(away, chosen[1]);
  screen->resendMsgAction(screen->messages[1], 1);
  settle();
  // The same row is read again: the resend fills in its payload, with the size of r1.jpg and not
  // that of r0.jpg.
  const Json payload = payloadOf(*screen, 1);
  EXPECT_EQ(payload["width"], 200);
  EXPECT_EQ(payload["height"], 120);
  EXPECT_TRUE(std::filesystem::exists(GameCommon::fieldText(payload, "title")));
  EXPECT_TRUE(std::filesystem::exists(GameCommon::fieldText(payload, "thumb")));
}

TEST_F(ChatPicturesTest, ThumbnailsKeepTheMiddleSquareAndSmallPicturesStayAsTheyAre) {
  signIn();
  const struct {
    double width, height;
    double thumbWidth, thumbHeight;
  } cases[] = {{400, 100, 200, 200}, {150, 100, 150, 100}};
  auto screen = open();
  for (const auto& c : cases) {
    std::error_code ignored;
    // The second case starts with an empty album, so positions 0 and 1 are its own two pictures.
    std::filesystem::remove_all(base::Folders::temporary() / "album", ignored);
    useAlbum({pictureFile("t1.jpg", c.width, c.height), pictureFile("t2.jpg", c.width, c.height)});
    // Both cases send into the same chat, so the first row of a case is 0 and then 2.
    const size_t before = screen->messages.size();
    screen->photoFromPhotoLibraryMore();
    choose(*screen, {0, 1});
    pick();
    ASSERT_EQ(screen->messages.size(), before + 2) << c.width;
    const Json payload = payloadOf(*screen, before);
    EXPECT_EQ(payload["width"], c.width);
    EXPECT_EQ(payload["height"], c.height);
    auto thumb = ui::Image::fromFile(GameCommon::fieldText(payload, "thumb"));
    ASSERT_TRUE(thumb && !thumb->isEmpty());
    EXPECT_EQ(thumb->size(), (ui::Size{c.thumbWidth, c.thumbHeight}));
    if (c.width == 400) {
      // Drawn 800 × 200 and centred: only the blue middle band of the picture is left.
      for (int x : {2, 100, 197}) {
        // The cut keeps 300 to 500 of the doubled width, which is 150 to 250 in the picture,
        // exactly the blue band. The samples at 2 and 197 lie near the edges, where a cut off
        // centre would show red or green. Scaling x by the pixel width makes the check independent
        // of the image's scale, and the loose limits allow for JPEG losses.
        const ui::Color pixel = thumb->pixelColor(x * thumb->pixelWidth() / 200, thumb->pixelHeight() / 2);
        EXPECT_GT(pixel.blue, 0.8) << x;
        EXPECT_LT(pixel.red, 0.2) << x;
        EXPECT_LT(pixel.green, 0.2) << x;
      }
    }
  }
}

TEST_F(ChatPicturesTest, OneBackgroundPictureIsShownAndStoredAndSendsNothing) {
  signIn();
  useAlbum({pictureFile("bg.jpg", 1000, 2000)});
  auto screen = open();
  screen->photoFromPhotoLibrary();
  auto* picker = dynamic_cast<PhotoPickerController*>(screen->presentedViewController());
  ASSERT_TRUE(picker);
  EXPECT_EQ(picker->nMaxCount(), 1);
  choose(*screen, {0});
  pick();
  EXPECT_EQ(screen->presentedViewController(), nullptr);
  EXPECT_TRUE(screen->messages.empty());
  const auto stored = base::Folders::documents() / "chatBgImage" / "chatBgImage.jpg";
  ASSERT_TRUE(std::filesystem::exists(stored));
  auto back = ui::Image::fromFile(stored);
  ASSERT_TRUE(back && !back->isEmpty());
  // The stored file keeps the picture's full size; only the image on screen is resized, to twice
  // the view's width and height.
  EXPECT_EQ(back->size(), (ui::Size{1000, 2000}));
  ASSERT_TRUE(screen->bgImageView->image());
  const ui::Size view = screen->view()->bounds().size;
  EXPECT_EQ(screen->bgImageView->image()->size(), (ui::Size{view.width * 2, view.height * 2}));
  EXPECT_EQ(filesIn(base::Folders::documents() / "tempImage"), 0u);
  // Queued work runs first, so an upload started by mistake would have its chance to show up.
  settle();
  EXPECT_TRUE(uploadHost_.uploads().empty());
}

TEST_F(ChatPicturesTest, TheCameraSendsOnePictureAndKeepsItInTheAlbum) {
  signIn();
  const auto file = pictureFile("shot.jpg", 320, 240);
  ImagePicker::setSource(ImagePickerSourceType::Camera,
                         [file](ImagePicker::Answer answer) { answer(file); });
  auto screen = open();
  tapAddEntry(*screen, "相机");
  EXPECT_TRUE(screen->oTherPage);
  settle();
  ASSERT_EQ(screen->messages.size(), 1u);
  const Json payload = payloadOf(*screen, 0);
  EXPECT_EQ(payload["width"], 320);
  EXPECT_EQ(payload["height"], 240);
  EXPECT_TRUE(std::filesystem::exists(GameCommon::fieldText(payload, "thumb")));
  EXPECT_TRUE(std::filesystem::exists(GameCommon::fieldText(payload, "title")));
  EXPECT_EQ(filesIn(ImagePicker::albumFolder()), 1u);
  // The picture goes up once, whether the screen or its row asks.
  ASSERT_TRUE(uploadHost_.waitForUploads(1));
  settle();
  EXPECT_EQ(uploadHost_.uploads().size(), 1u);
}

TEST_F(ChatPicturesTest, WithoutCameraOrAlbumTheDeviceSaysSoAndNothingOpens) {
  signIn();
  // No camera source is set and useAlbum() is not called, which is what makes the device count as
  // having neither.
  auto screen = open();
  tapAddEntry(*screen, "相机");
  expectAlert("温馨提示", "您的设备不支持相机", "好的");
  tapAddEntry(*screen, "相册");
  expectAlert("温馨提示", "您的设备不支持相册", "了解");
  // The background picture is asked for by another route than the album entry, and has to give the
  // same alert.
  screen->photoFromPhotoLibrary();
  expectAlert("温馨提示", "您的设备不支持相册", "了解");
  settle();
  // Stays false here, whereas the tests in which an entry does open the album or camera find it
  // true.
  EXPECT_FALSE(screen->oTherPage);
  EXPECT_EQ(screen->presentedViewController(), nullptr);
  EXPECT_TRUE(screen->messages.empty());
}

}  // namespace

}  // namespace chat_pictures_test
