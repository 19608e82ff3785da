// The picture walk on the launched program: its pictures are whole screens at the screen's scale,
// each showing its own screen, every step of the walk still reaches its screen, and the guide's
// pictures are the ones it makes now.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "gallery/ScreenWalk.h"
#include "support/TestEnvironment.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/Screen.h"

namespace gallery_test {

namespace {

namespace fs = std::filesystem;

// What a picture of the walk must be: the whole screen at its scale, and a drawn screen (more
// than a few colours: a flat or nearly empty picture is a screen that was never painted).
void expectScreenPicture(const screen_walk::Shot& shot) {
  SCOPED_TRACE(shot.file);
  ASSERT_EQ(shot.failure, "");
  ASSERT_TRUE(fs::exists(shot.path));
  const auto picture = ui::Image::fromFile(shot.path);
  ASSERT_NE(picture, nullptr);
  const ui::Screen& screen = ui::Screen::main();
  EXPECT_EQ(picture->pixelWidth(), static_cast<int>(screen.bounds().width() * screen.scale()));
  EXPECT_EQ(picture->pixelHeight(), static_cast<int>(screen.bounds().height() * screen.scale()));
  std::set<std::tuple<int, int, int>> colours;
  for (int y = 0; y < picture->pixelHeight(); y += 7) {
    for (int x = 0; x < picture->pixelWidth(); x += 7) {
      const ui::Color c = picture->pixelColor(x, y);
      colours.emplace(static_cast<int>(c.red * 255), static_cast<int>(c.green * 255),
                      static_cast<int>(c.blue * 255));
    }
  }
  EXPECT_GT(colours.size(), 8u) << "a flat picture";
}

std::string bytesOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A few screens, each reached another way (a tab, taps, a name), into a temporary folder: each is
// a picture of its own screen.
TEST(GalleryTest, PicturesAFewScreensEachOfItsOwn) {
  const fs::path folder = test::temporaryHome() / "gallery";
  const std::vector<std::string> few = {"04-messages", "05-chat", "18-public-accounts", "25-character"};
  const auto shots = screen_walk::walk(folder, few);
  ASSERT_EQ(shots.size(), few.size());
  std::set<std::string> pictures;
  for (const auto& shot : shots) {
    expectScreenPicture(shot);
    pictures.insert(bytesOf(shot.path));
  }
  EXPECT_EQ(pictures.size(), shots.size()) << "two steps pictured the same screen";
  fs::remove_all(folder);
}

// Making the pictures again gives the same files: nothing of the run (a port, a time, an id)
// shows in them. The channel's post links to a page of the stand-ins; a user page and the profile
// editor show counts, distances and times.
TEST(GalleryTest, MakingThePicturesAgainGivesTheSameBytes) {
  const std::vector<std::string> some = {"16-channel", "20-user-page", "22-edit-profile"};
  const fs::path first = test::temporaryHome() / "gallery-first";
  const fs::path again = test::temporaryHome() / "gallery-again";
  const auto made = screen_walk::walk(first, some);
  const auto remade = screen_walk::walk(again, some);
  ASSERT_EQ(made.size(), some.size());
  ASSERT_EQ(remade.size(), some.size());
  for (size_t i = 0; i < some.size(); ++i) {
    SCOPED_TRACE(some[i]);
    ASSERT_EQ(made[i].failure, "");
    ASSERT_EQ(remade[i].failure, "");
    EXPECT_TRUE(bytesOf(made[i].path) == bytesOf(remade[i].path)) << "the picture changed when made again";
  }
  fs::remove_all(first);
  fs::remove_all(again);
}

// The guide's pictures (docs/pictures) are what the walk makes now, byte for byte, and the folder
// holds no picture the walk does not make. With --remake the walk writes them there instead
// (./run-tests --pictures).
TEST(GalleryTest, TheGuidesPicturesAreWhatTheWalkMakesNow) {
  std::vector<std::string> files;
  for (const auto& screen : screen_walk::screens())
    if (screen.inGuide) files.push_back(screen.file);
  const fs::path guide = screen_walk::guideFolder();
  const bool remake = screen_walk::remakeRequested();
  const fs::path folder = remake ? guide : test::temporaryHome() / "gallery-guide";
  const auto shots = screen_walk::walk(folder, files);
  ASSERT_EQ(shots.size(), files.size());
  for (const auto& shot : shots) expectScreenPicture(shot);
  const std::string remade = std::string("; make the guide's pictures again with ") + screen_walk::kRemakeCommand;
  for (const auto& shot : shots) {
    const fs::path kept = guide / (shot.file + ".png");
    const bool same = fs::exists(kept) && bytesOf(kept) == bytesOf(shot.path);
    EXPECT_TRUE(same) << "docs/pictures/" << shot.file << ".png is not what the walk makes now" << remade;
  }
  for (const auto& entry : fs::directory_iterator(guide)) {
    const std::string file = entry.path().stem().string();
    EXPECT_NE(std::find(files.begin(), files.end(), file), files.end())
        << "docs/pictures/" << entry.path().filename().string() << " is no screen of the walk" << remade;
  }
  if (!remake) fs::remove_all(folder);
}

// The walk's further screens, into the folder --out or ZORVI_GALLERY_OUT names (a temporary one
// otherwise): every one is still reached and pictured.
TEST(GalleryTest, WalksEveryFurtherScreen) {
  std::vector<std::string> files;
  for (const auto& screen : screen_walk::screens())
    if (!screen.inGuide) files.push_back(screen.file);
  fs::path folder = screen_walk::requestedFolder();
  const bool temporary = folder.empty();
  if (temporary) folder = test::temporaryHome() / "gallery-further";
  const auto shots = screen_walk::walk(folder, files);
  EXPECT_EQ(shots.size(), files.size());
  for (const auto& shot : shots) expectScreenPicture(shot);
  if (temporary) fs::remove_all(folder);
}

}  // namespace

}  // namespace gallery_test
