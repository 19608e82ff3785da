#pragma once
// Keeps the launch picture of each game up to date: asks the application server which picture
// belongs to a game when the user switches to a character of another game, and picks the
// picture to show at launch (the stored one of the current game, else a built-in one).

#include <memory>
#include <string>

namespace ui {
class Image;
}

class OpenImageManager {
 public:
  static constexpr const char* kRequestCode = "263";

  static OpenImageManager& singleton();

  OpenImageManager(const OpenImageManager&) = delete;
  OpenImageManager& operator=(const OpenImageManager&) = delete;

  // The picture to show now (never null): the stored picture of the selected character's game,
  // else the built-in picture for the screen.
  std::shared_ptr<ui::Image> getOpenImage();

  // Asks the server for the game's picture, at most once in a row per game; an empty game id
  // asks nothing. An answer naming no picture clears the game's stored picture key; a new key
  // is downloaded.
  void getOpenImageFromNetWithGameId(const std::string& gameId);

  // Hands the download to DownloadImageService.
  void downloadImageWithID(const std::string& imageId, const std::string& gameId);

  // The stored file's picture, or the built-in one when the file is missing or unreadable.
  std::shared_ptr<ui::Image> getOpemImageByImageId(const std::string& imageId, const std::string& gameId);

  // The built-in picture for the main screen's pixel size.
  std::shared_ptr<ui::Image> getDefaultOpenImage();
  // Its resource name for a screen of that many pixels.
  static std::string defaultImageName(double pixelWidth, double pixelHeight);

  // The game asked last in this process ("" before the first).
  const std::string& tempGameId() const { return tempGameId_; }
  // Forgets the game asked last, as a new process finds the manager. Each test case starts from it.
  void resetForTesting() { tempGameId_.clear(); }

  // The user-defaults key of a game's picture key.
  static std::string pictureKeyFor(const std::string& gameId);

 private:
  OpenImageManager() = default;

  std::string tempGameId_;
};
