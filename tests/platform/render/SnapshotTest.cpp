/*
 * Writes a small red layer as a PNG and checks that both new folders and the file are open to
 * their owner alone, and that the file's bytes equal the in-memory encoding of the same layer.
 */
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "base/Folders.h"
#include "render/Snapshot.h"
#include "support/TestEnvironment.h"
#include "ui/Color.h"
#include "ui/Layer.h"

namespace snapshot_test {

namespace {

namespace fs = std::filesystem;

int fileMode(const fs::path& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return -1;
  return static_cast<int>(info.st_mode & 07777);
}

TEST(SnapshotFiles, ArePrivateInPrivateFoldersEvenUnderAPermissiveUmask) {
  auto layer = ui::Layer::create();
  layer->setFrame(ui::Rect::make(0, 0, 8, 8));
  layer->setBackgroundColor(ui::Color::redColor());
  const fs::path folder = test::temporaryHome() / "snapshots";
  fs::remove_all(folder);
  const fs::path path = folder / "screens" / "red.png";

  // The mask belongs to the whole process. At 0 it strips no bits, so the modes seen below come
  // from the writer itself; the saved mask goes back before an assertion can end the test early.
  const mode_t saved = ::umask(0);
  const bool written = render::writePng(*layer, path);
  ::umask(saved);

  ASSERT_TRUE(written);
  EXPECT_EQ(fileMode(folder), 0700);
  EXPECT_EQ(fileMode(folder / "screens"), 0700);
  EXPECT_EQ(fileMode(path), 0600);
  EXPECT_EQ(base::readFile(path), render::snapshotPng(*layer));

  // Writing again over a picture that others could read leaves a private one.
  fs::permissions(path, fs::perms(0644));
  ASSERT_TRUE(render::writePng(*layer, path));
  EXPECT_EQ(fileMode(path), 0600);
  EXPECT_EQ(fs::directory_iterator(folder / "screens")->path().filename(), "red.png");
  fs::remove_all(folder);
}

}  // namespace

}  // namespace snapshot_test
