// Every emoticon name the demo world writes into posts, comments and judgements ("[哈哈]") is a
// picture of the emoticon bundle, so that the screens draw it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>

#include "BuildConfig.h"
#include "feed/EmoticonText.h"
#include "messages/emoji/WBStatusHelper.h"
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

}  // namespace

}  // namespace demo_emoticons_test
