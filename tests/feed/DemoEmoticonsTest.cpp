// Every emoticon name the demo world writes into posts, comments and judgements ("[哈哈]") is a
// picture of the emoticon bundle, so that the screens draw it.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>

#include "BuildConfig.h"
#include "feed/EmoticonText.h"
#include "messages/emoji/WBStatusHelper.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/TextAttachment.h"

namespace demo_emoticons_test {

namespace {

namespace fs = std::filesystem;

// Whether the text between two brackets is one to four Chinese characters (three UTF-8 bytes
// each, lead bytes 0xE4 to 0xE9).
bool isChineseName(std::string_view inner) {
  if (inner.empty() || inner.size() > 12 || inner.size() % 3 != 0) return false;
  for (size_t i = 0; i < inner.size(); i += 3) {
    const auto lead = static_cast<unsigned char>(inner[i]);
    if (lead < 0xE4 || lead > 0xE9) return false;
  }
  return true;
}

// The bracketed names of one to four Chinese characters, as the players' texts write emoticons,
// in the data and source files under a folder, each with the file it was found in.
std::map<std::string, std::string> emoticonNamesUnder(const fs::path& folder) {
  std::map<std::string, std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    const std::string extension = entry.path().extension().string();
    if (extension != ".json" && extension != ".cpp") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const std::string content = text.str();
    for (size_t open = content.find('['); open != std::string::npos; open = content.find('[', open + 1)) {
      const size_t close = content.find(']', open);
      if (close == std::string::npos) break;
      if (isChineseName(std::string_view(content).substr(open + 1, close - open - 1))) {
        names.emplace(content.substr(open, close - open + 1), entry.path().filename().string());
      }
    }
  }
  return names;
}

TEST(DemoEmoticonsTest, EveryEmoticonTheDemoWorldWritesIsAPictureOfTheBundle) {
  const fs::path root = fs::path(ZORVI_SOURCE_RESOURCES_DIR).parent_path();
  std::map<std::string, std::string> names = emoticonNamesUnder(root / "resources" / "servers");
  names.merge(emoticonNamesUnder(root / "servers" / "serving"));
  // The demo world's posts and complaints use at least these.
  for (const char* used : {"[微笑]", "[哈哈]", "[哭]"}) EXPECT_TRUE(names.count(used)) << used;
  const auto& bundle = WBStatusHelper::emoticonDic();
  for (const auto& [name, file] : names) {
    SCOPED_TRACE(name + " (" + file + ")");
    const auto found = bundle.find(name);
    ASSERT_NE(found, bundle.end());
    const auto picture = WBStatusHelper::imageWithPath(found->second);
    ASSERT_TRUE(picture);
    EXPECT_FALSE(picture->isEmpty());
    // Shown in a post, the name is the picture.
    const ui::AttributedString shown = EmoticonText::withEmoticonPictures(ui::AttributedString(name), 15);
    ASSERT_EQ(shown.runs().size(), 1u);
    EXPECT_TRUE(ui::TextAttachment::fromAttributes(shown.runs()[0].attributes));
  }
}

// The highest dark (ink) pixel row of a face's mouth at a column (points), in the lower half of
// the face; -1 when that column holds no ink there.
double mouthTop(const ui::Image& face, double x) {
  const double scale = face.scale();
  const int column = static_cast<int>(x * scale);
  for (int row = static_cast<int>(17 * scale); row < static_cast<int>(30 * scale); ++row) {
    const ui::Color pixel = face.pixelColor(column, row);
    if (pixel.alpha > 0.5 && pixel.red < 0.4 && pixel.green < 0.4) return row / scale;
  }
  return -1;
}

// A face named for a smile smiles and one named for sorrow frowns: the middle of the mouth lies
// below its corners, or above them.
TEST(DemoEmoticonsTest, AFaceShowsTheMoodItsNameTells) {
  const struct {
    const char* name;
    int mood;  // 1 smiles, -1 frowns
  } kFaces[] = {{"[微笑]", 1}, {"[开心]", 1}, {"[大笑]", 1}, {"[胜利]", 1}, {"[微笑2]", 1},
                {"[难过]", -1}, {"[流泪]", -1}, {"[生气]", -1}, {"[难过2]", -1}};
  const auto& bundle = WBStatusHelper::emoticonDic();
  for (const auto& face : kFaces) {
    SCOPED_TRACE(face.name);
    const auto found = bundle.find(face.name);
    ASSERT_NE(found, bundle.end());
    const auto picture = WBStatusHelper::imageWithPath(found->second);
    ASSERT_TRUE(picture);
    const double middle = mouthTop(*picture, 16);
    const double corners = std::max(mouthTop(*picture, 11.5), mouthTop(*picture, 20.5));
    ASSERT_GE(middle, 0);
    ASSERT_GE(corners, 0);
    if (face.mood > 0) {
      EXPECT_GT(middle, corners + 0.5) << "the mouth does not smile";
    }
    else EXPECT_LT(middle + 0.5, std::min(mouthTop(*picture, 11.5), mouthTop(*picture, 20.5))) << "the mouth does not frown";
  }
}

}  // namespace

}  // namespace demo_emoticons_test
