/*
 * Chooses a launch picture from local files and asks the server which picture a game should have.
 * Reading goes from the selected character to its game id, then to the picture key in user
 * defaults, then to the file, with the built-in picture as the way out at each gap. The network
 * path compares the server's key with the stored one and starts a download when they differ. Both
 * paths meet in the key made by pictureKeyFor.
 */
#include "app/screen/OpenImageManager.h"

#include "app/screen/DownloadImageService.h"
#include "app/GameCommon.h"
#include "base/UserDefaults.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "ui/Image.h"
#include "ui/Screen.h"

OpenImageManager& OpenImageManager::singleton() {
  // Never deleted, so the this captured by the answer handler below stays valid for the whole
  // process.
  static OpenImageManager* instance = new OpenImageManager();
  return *instance;
}

std::string OpenImageManager::pictureKeyFor(const std::string& gameId) {
  return "openImage__" + gameId;
}

std::string OpenImageManager::defaultImageName(double pixelWidth, double pixelHeight) {
  auto is = [&](double w, double h) { return pixelWidth == w && pixelHeight == h; };
  if (is(640, 1136)) return "Defaults-5@2x.png";
  if (is(750, 1334)) return "Defaults-6@2x.png";
  if (is(1125, 2001) || is(1242, 2208)) return "Defaults-6p@2x.png";
  return "Defaults@2x.png";
}

std::shared_ptr<ui::Image> OpenImageManager::getDefaultOpenImage() {
  const ui::Screen& screen = ui::Screen::main();
  return ui::Image::named(
      defaultImageName(screen.size().width * screen.scale(), screen.size().height * screen.scale()));
}

std::shared_ptr<ui::Image> OpenImageManager::getOpemImageByImageId(const std::string& imageId,
                                                                   const std::string& gameId) {
  if (const auto file = DownloadImageService::pictureFile(imageId, gameId)) {
    std::shared_ptr<ui::Image> image = ui::Image::fromFile(*file);
    // A file that decodes to an empty picture counts as unusable, just like a missing one.
    if (image && image->size().width > 0 && image->size().height > 0) return image;
  }
  return getDefaultOpenImage();
}

std::shared_ptr<ui::Image> OpenImageManager::getOpenImage() {
  const base::Json character = GameCommon::getDefaultsInfo(GameCommon::selectedCharacterKey());
  const std::string gameId = GameCommon::fieldText(character, "gameid");
  const std::string imageId =
      GameCommon::getNewStringWithId(base::UserDefaults::standard().stringForKey(pictureKeyFor(gameId)).value_or(""));
  if (imageId.empty()) return getDefaultOpenImage();
  return getOpemImageByImageId(imageId, gameId);
}

void OpenImageManager::downloadImageWithID(const std::string& imageId, const std::string& gameId) {
  DownloadImageService::singleton().startDownload(imageId, gameId);
}

void OpenImageManager::getOpenImageFromNetWithGameId(const std::string& gameId) {
  const std::string game = GameCommon::getNewStringWithId(gameId);
  if (game.empty() || game == tempGameId_) return;
  // Remembered before the answer arrives, so repeated calls for the same game send one request.
  // Asking for A, B and A again sends three, as only the latest id is kept.
  tempGameId_ = game;
  const ui::Size screen = ui::Screen::main().size();
  // The factor is a fixed 2, whatever the screen's scale: 375 by 667 points asks for 750 by 1334.
  const base::Json params = {{"width", static_cast<int64_t>(screen.width * 2)},
                             {"height", static_cast<int64_t>(screen.height * 2)},
                             {"gameid", game}};
  RequestForResultManager::singleton().requestResult(
      params, RequestCode::kGameLaunchImage,
      [this, game](const io::HttpOperationRef&, const base::Json& entity) {
        if (!entity.is_object()) return;
        const std::string picture = GameCommon::fieldText(entity, "adImg");
        auto& defaults = base::UserDefaults::standard();
        if (picture.empty()) {
          defaults.setString(pictureKeyFor(game), "");
          defaults.synchronize();
          return;
        }
        // An unchanged key costs no download. The new key is not stored here; it is only passed on
        // with the download.
        if (defaults.stringForKey(pictureKeyFor(game)).value_or("") != picture) downloadImageWithID(picture, game);
      },
      nullptr);
}
