#include "net/ImageService.h"

#include <gtest/gtest.h>

#include "app/TempData.h"

namespace image_service_test {

using base::Json;

namespace {

class ImageServiceTest : public ::testing::Test {
 protected:
  void SetUp() override { TempData::sharedInstance().setQiniuBaseUrl("http://img.test/"); }
};

}  // namespace

TEST_F(ImageServiceTest, BuildsFullAndResizedAddresses) {
  EXPECT_EQ(ImageService::getImgUrl(" ABC \n"), "http://img.test/ABC");
  EXPECT_EQ(ImageService::getImageUrl4("ABC"), "http://img.test/ABC");
  EXPECT_EQ(ImageService::getImageUrl2("ABC"), "http://img.test/ABC?imageView2/1/w/80/h/80");
  EXPECT_EQ(ImageService::getImageUrl3("ABC", 120), "http://img.test/ABC?imageView2/1/w/120/h/120");
  EXPECT_EQ(ImageService::getImageUrlWithImageStr("http://x.test/p.jpg", 2, 300, 0),
            "http://x.test/p.jpg?imageView2/2/w/300/h/0");

  // A space inside a key: escaped in the resized forms; the unescaped full address is no address.
  EXPECT_EQ(ImageService::getImageUrlString("A B", 10, 20), "http://img.test/A%20B?imageView2/1/w/10/h/20");
  EXPECT_EQ(ImageService::getImageUrl4("A B"), std::nullopt);
  EXPECT_EQ(ImageService::getImageUrlString("图", 1, 1), "http://img.test/%E5%9B%BE?imageView2/1/w/1/h/1");
  // A missing id gives the base address alone rather than a made-up text.
  EXPECT_EQ(ImageService::getImgUrl(nullptr), "http://img.test/");
}

TEST_F(ImageServiceTest, SplitsKeyLists) {
  struct Case {
    Json list;
    std::vector<std::string> ids;
  };
  const std::vector<Case> cases = {
      {"A", {"A"}},
      {"A,,B,", {"A", "B"}},
      {",", {}},
      {"", {}},
      {nullptr, {}},
      {"null", {}},
      {"A, B", {"A", " B"}},  // elements are not trimmed
      {"A, ,B", {"A", "B"}},  // a single space counts as empty
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list.dump());
    EXPECT_EQ(ImageService::getImageIds(c.list), c.ids);
  }
  // ...while the address of an untrimmed element trims it.
  EXPECT_EQ(ImageService::getImageString(" B,C"), "http://img.test/B");
}

TEST_F(ImageServiceTest, FirstOfAListAndWidths) {
  EXPECT_EQ(ImageService::getImageStr("", 200), std::nullopt);
  EXPECT_EQ(ImageService::getImageOneId(","), std::nullopt);
  EXPECT_EQ(ImageService::getImageStr("K1,K2", 200), "http://img.test/K1?imageView2/1/w/200/h/200");
  EXPECT_EQ(ImageService::getImageStr2("K1,K2"), "http://img.test/K1");
  EXPECT_EQ(ImageService::getImageIds2("K1,K2", -5),
            (std::vector<std::string>{"http://img.test/K1", "http://img.test/K2"}));
  // Addresses that cannot be made are left out of the list.
  EXPECT_EQ(ImageService::getImageIds3("A B,K2"), (std::vector<std::string>{"http://img.test/K2"}));
}

}  // namespace image_service_test
