/*
 * Checks how a list of tag records becomes rows of buttons and how taps on them come back. setTags
 * replaces the buttons with one per record, in order, wraps them into rows and works out the
 * fitted size; a button's tag is its index in the list, which the delegate reads. The selection is
 * matched by text and outlives a later setTags. Expected sizes are measured with the same font and
 * limits as the buttons, so they do not hinge on the font's metrics.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TextLayout.h"
#include "ui/TouchDriver.h"
#include "ui/Window.h"
#include "widgets/SImpleLabel.h"
#include "widgets/TagListView.h"

namespace tag_list_view_test {

namespace {

using base::Json;
using ui::Rect;

// Keeps the indexes in the order of the taps, so that both a missing and a surplus call would
// show.
struct TapRecorder : TagListViewDelegate {
  std::vector<int64_t> tags;
  void tagClick(ui::Button& tag) override { tags.push_back(tag.tag()); }
};

// Valid only while every subview is a tag button. An index past the end throws from at() instead
// of reading beyond the list.
ui::Button& tagAt(TagListView& list, size_t i) { return static_cast<ui::Button&>(*list.subviews().at(i)); }

Json tagsOf(std::initializer_list<const char*> texts) {
  Json tags = Json::array();
  for (const char* text : texts) tags.push_back({{"value", text}});
  return tags;
}

TEST(TagListViewTest, EqualWidthsThreeToARowWrapTheFourth) {
  auto list = std::make_shared<TagListView>(Rect::make(0, 0, 300, 10));
  list->setTags(tagsOf({"上分", "开黑", "语音", "陪练"}), Json::array({"开黑"}), true, 3);
  ASSERT_EQ(list->subviews().size(), 4u);
  // A row is as high as its text plus 15. The view's own height of 10 plays no part.
  const double h = ui::TextLayout::measure("上分", ui::Font::systemFont(13), {300, 1500}, ui::LineBreakMode::CharWrap, 0)
                       .height + 15;
  // Each button is (300 − 20) / 3 = 93.33 wide with 5 between them, which gives 0, 98.33 and
  // 196.67. The third ends at 290, and a fourth no longer fits.
  const double xs[] = {0, 98.333333333333329, 196.66666666666666};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(tagAt(*list, i).frame().width(), 93.333333333333329, 1e-9);
    EXPECT_NEAR(tagAt(*list, i).frame().minX(), xs[i], 1e-9);
    EXPECT_EQ(tagAt(*list, i).frame().minY(), 0);
    EXPECT_EQ(tagAt(*list, i).tag(), static_cast<int64_t>(i));
  }
  EXPECT_EQ(tagAt(*list, 3).frame().origin, (ui::Point{0, h + 5}));
  // Two rows, the gap of 5 between them and 1 extra point below.
  EXPECT_EQ(list->fittedSize(), (ui::Size{300, h + 5 + h + 1}));

  // The selected text swaps the two background pictures.
  const auto click = ui::Image::named("tagBtn_click");
  // If the picture were missing, the pixel comparisons below would have nothing to compare with.
  ASSERT_FALSE(click->isEmpty());
  EXPECT_EQ(tagAt(*list, 1).backgroundImageForState(ui::ControlState::Normal)->pixelColor(30, 30),
            click->pixelColor(30, 30));
  EXPECT_NE(tagAt(*list, 0).backgroundImageForState(ui::ControlState::Normal)->pixelColor(30, 30),
            click->pixelColor(30, 30));
  EXPECT_EQ(tagAt(*list, 0).layer()->cornerRadius(), 3);
  EXPECT_EQ(tagAt(*list, 0).layer()->borderWidth(), 0.5);
  EXPECT_EQ(tagAt(*list, 0).backgroundColor(), ui::Color::rgb(0.93, 0.93, 0.93));

  // setTags keeps the earlier selection (and lays out text widths).
  list->setTags(tagsOf({"开黑", "x"}));
  ASSERT_EQ(list->subviews().size(), 2u);
  // "开黑" was at index 1 and is now at 0, yet still drawn as selected: the match goes by text, not
  // by position.
  EXPECT_EQ(tagAt(*list, 0).backgroundImageForState(ui::ControlState::Normal)->pixelColor(30, 30),
            click->pixelColor(30, 30));
  // Setting the property alone does not change the drawing.
  list->setSelectArray(Json::array({"x"}));
  // In contrast to the selection, a new background colour reaches the existing buttons at once.
  list->setLabelBackgroundColor(ui::Color::blueColor());
  EXPECT_NE(tagAt(*list, 1).backgroundImageForState(ui::ControlState::Normal)->pixelColor(30, 30),
            click->pixelColor(30, 30));
  EXPECT_EQ(tagAt(*list, 1).backgroundColor(), ui::Color::blueColor());
}

TEST(TagListViewTest, TextWidthsOddElementsAndEmptyList) {
  auto list = std::make_shared<TagListView>(Rect::make(0, 0, 300, 10));
  // Only the first element has a text under "value". A bare string, a record without that key and
  // a null still get a button each, so the button indexes stay in step with the array.
  list->setTags(Json::array({Json{{"value", "王者荣耀"}}, "plain", Json{{"other", 1}}, Json{{"value", nullptr}}}));
  ASSERT_EQ(list->subviews().size(), 4u);
  const double tw = ui::TextLayout::measure("王者荣耀", ui::Font::systemFont(13), {300, 1500},
                                            ui::LineBreakMode::CharWrap, 0).width;
  EXPECT_DOUBLE_EQ(tagAt(*list, 0).frame().width(), tw + 14);
  for (size_t i = 1; i < 4; ++i) {
    EXPECT_EQ(tagAt(*list, i).titleForState(ui::ControlState::Normal), "");
    // The 14 points added around a text are all that is left when the text is empty.
    EXPECT_EQ(tagAt(*list, i).frame().width(), 14);
  }
  list->setTags(Json::array());
  EXPECT_TRUE(list->subviews().empty());
  // No rows leave just the 1 extra point.
  EXPECT_EQ(list->fittedSize(), (ui::Size{300, 1}));
}

TEST(TagListViewTest, TapGoesToTheDelegateWithTheIndex) {
  auto window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
  window->makeKeyAndVisible();
  auto list = std::make_shared<TagListView>(Rect::make(0, 100, 300, 200));
  window->addSubview(list);
  list->setTags(tagsOf({"a", "b", "c"}));
  // The buttons need their final place in the window before the driver can hit them.
  window->layoutIfNeeded();
  ui::TouchDriver touches(window);
  touches.tap(tagAt(*list, 2));  // no delegate: nothing
  TapRecorder recorder;
  list->setTagDelegate(&recorder);
  touches.tap(tagAt(*list, 2));
  touches.tap(tagAt(*list, 0));
  // The first tap on button 2 came before the delegate was set; it is dropped, not delivered
  // later.
  EXPECT_EQ(recorder.tags, (std::vector<int64_t>{2, 0}));
  window->setHidden(true);
}

TEST(SImpleLabelTest, CarriesItsTagRecord) {
  auto label = std::make_shared<SImpleLabel>(Rect::make(0, 0, 60, 30));
  EXPECT_TRUE(label->isUserInteractionEnabled());
  EXPECT_EQ(label->contentHorizontalAlignment(), ui::ControlContentHorizontalAlignment::Center);
  auto info = base::makeJsonRef({{"tagId", "7"}, {"value", "开黑"}});
  // The label holds the shared record and not a copy, so the change made through info afterwards
  // is seen through tagInfo too.
  label->setTagInfo(info);
  (*info)["value"] = "上分";
  EXPECT_EQ((*label->tagInfo())["value"], "上分");
}

}  // namespace

}  // namespace tag_list_view_test
