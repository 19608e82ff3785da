// A picker of several pictures: the files come in the order chosen, cut at the maximum, without
// what is no file; a one-picture source still serves it, and a source of several still serves
// a picker of one.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/Folders.h"
#include "base/RunLoop.h"
#include "device/ImagePicker.h"
#include "support/TestEnvironment.h"

namespace image_picker_several_test {

namespace {

using device::ImagePicker;
using device::ImagePickerSourceType;
using Paths = std::vector<std::filesystem::path>;

// Keeps the two kinds of result in separate lists, so a test can tell which callback the picker
// chose as well as what it delivered.
struct SeveralLog : device::ImagePickerDelegate {
  std::vector<Paths> results;
  std::vector<base::Json> singles;
  int cancels = 0;
  void imagePickerDidFinishPickingPictures(ImagePicker&, const Paths& pictures) override {
    results.push_back(pictures);
  }
  void imagePickerDidFinishPicking(ImagePicker&, const base::Json& info) override { singles.push_back(info); }
  void imagePickerDidCancel(ImagePicker&) override { ++cancels; }
};

// Writes a real file and returns its path. The file has to exist, because the picker drops chosen
// paths that are no file. Its content carries the name, so no two pictures are alike.
std::filesystem::path file(const std::string& name) {
  const auto path = test::temporaryHome() / "picks" / name;
  base::Folders::ensure(path.parent_path());
  EXPECT_TRUE(base::writeFileAtomically(path, "picture " + name));
  return path;
}

class ImagePickerSeveralTest : public ::testing::Test {
 protected:
  // Sources are registered for the whole process, so they are taken away first. Removing the
  // folder uses the error code form, which does not throw, and the loops are drained last so that
  // queued work does not run inside the next test.
  void TearDown() override {
    ImagePicker::resetForTesting();
    std::error_code ignored;
    std::filesystem::remove_all(test::temporaryHome() / "picks", ignored);
    base::drainAllLoops();
  }
  std::shared_ptr<ImagePicker> picker(size_t maximum) {
    auto made = std::make_shared<ImagePicker>();
    made->setSourceType(ImagePickerSourceType::PhotoLibrary);
    made->setMaximumCount(maximum);
    made->setDelegate(log_);
    return made;
  }
  // The test framework builds a new fixture for each test, so the log starts empty every time.
  std::shared_ptr<SeveralLog> log_ = std::make_shared<SeveralLog>();
};

TEST_F(ImagePickerSeveralTest, PicturesComeInTheOrderChosenCutAtTheMaximumWithoutNonFiles) {
  // "gone.png" is never written. With a maximum of 3 the result is c, a, b: the missing file is
  // dropped before the cut. Cutting first would keep c, a and gone, and leave two pictures.
  const Paths chosen = {file("c.png"), file("a.png"), test::temporaryHome() / "picks" / "gone.png",
                        file("b.png"), file("d.png")};
  size_t asked = 0;
  ImagePicker::setSeveralSource(ImagePickerSourceType::PhotoLibrary,
                                [&](size_t maximum, ImagePicker::SeveralAnswer answer) {
                                  asked = maximum;
                                  answer(chosen);
                                });
  EXPECT_TRUE(ImagePicker::isSourceTypeAvailable(ImagePickerSourceType::PhotoLibrary));
  auto three = picker(3);
  ASSERT_TRUE(three->present());
  // The picker still counts as presenting here, although the source answers as soon as it is
  // called. The result arrives, and the state ends, once the loops are drained.
  EXPECT_TRUE(three->isPresenting());
  base::drainAllLoops();
  EXPECT_EQ(asked, 3u);
  ASSERT_EQ(log_->results.size(), 1u);
  EXPECT_EQ(log_->results[0], (Paths{chosen[0], chosen[1], chosen[3]}));
  EXPECT_FALSE(three->isPresenting());
  EXPECT_TRUE(log_->singles.empty());
}

TEST_F(ImagePickerSeveralTest, NothingChosenIsACancel) {
  ImagePicker::setSeveralSource(ImagePickerSourceType::PhotoLibrary,
                                [](size_t, ImagePicker::SeveralAnswer answer) { answer({}); });
  auto nine = picker(9);
  ASSERT_TRUE(nine->present());
  base::drainAllLoops();
  // An empty choice is reported through the cancel callback, not as a result with an empty list.
  EXPECT_EQ(log_->cancels, 1);
  EXPECT_TRUE(log_->results.empty());
}

TEST_F(ImagePickerSeveralTest, EachKindOfSourceServesTheOtherKindOfPicker) {
  const auto one = file("one.png");
  // This source can answer with a single path. A picker with a maximum of 9 still reports through
  // the callback for several, as a list of one.
  ImagePicker::setSource(ImagePickerSourceType::PhotoLibrary,
                         [one](ImagePicker::Answer answer) { answer(one); });
  auto nine = picker(9);
  ASSERT_TRUE(nine->present());
  base::drainAllLoops();
  ASSERT_EQ(log_->results.size(), 1u);
  EXPECT_EQ(log_->results[0], Paths{one});

  // Takes away the one-picture source, so that the second half is served by the source of several
  // alone.
  ImagePicker::resetForTesting();
  const auto first = file("first.png");
  size_t asked = 0;
  ImagePicker::setSeveralSource(ImagePickerSourceType::PhotoLibrary,
                                [&](size_t maximum, ImagePicker::SeveralAnswer answer) {
                                  asked = maximum;
                                  // Answers with two files although one was asked for, to show
                                  // that the picker itself keeps to its maximum and takes the
                                  // first.
                                  answer({first, file("second.png")});
                                });
  auto single = picker(0);  // never below one
  EXPECT_EQ(single->maximumCount(), 1u);
  ASSERT_TRUE(single->present());
  base::drainAllLoops();
  EXPECT_EQ(asked, 1u);
  // With a maximum of one the result comes through the one-picture callback, as Json with the path
  // under kOriginalImage.
  ASSERT_EQ(log_->singles.size(), 1u);
  EXPECT_EQ(log_->singles[0][ImagePicker::kOriginalImage], first.string());
  EXPECT_FALSE(ImagePicker::isSourceTypeAvailable(ImagePickerSourceType::Camera));
}

}  // namespace

}  // namespace image_picker_several_test
