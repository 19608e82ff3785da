#include <memory>

#include <gtest/gtest.h>

#include "ui/ImageView.h"
#include "ui/TextField.h"
#include "widgets/MySearchBar.h"

namespace my_search_bar_test {

namespace {

TEST(MySearchBarTest, PlatformBackgroundMakesWayForAFlatGreyOne) {
  auto bar = std::make_shared<MySearchBar>(ui::Rect::make(0, 0, 300, 44));
  ASSERT_NE(bar->backgroundView(), nullptr);
  EXPECT_TRUE(bar->backgroundView()->isHidden());
  EXPECT_EQ(bar->backgroundView()->superview(), nullptr);
  auto* back = dynamic_cast<ui::ImageView*>(bar->subviews().front().get());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->frame(), ui::Rect::make(0, 0, 320, 44));
  EXPECT_EQ(back->backgroundColor(), ui::Color::rgb255(230, 231, 232));
  // The field stays as the platform draws it, in front.
  EXPECT_EQ(bar->searchField()->superview(), bar.get());

  // The plain platform bar shows its tint through its background view.
  auto plain = std::make_shared<ui::SearchBar>(ui::Rect::make(0, 0, 300, 44));
  EXPECT_EQ(plain->subviews().front(), plain->backgroundView());
  plain->setBarTintColor(ui::Color::redColor());
  EXPECT_EQ(plain->backgroundView()->backgroundColor(), ui::Color::redColor());
}

}  // namespace

}  // namespace my_search_bar_test
