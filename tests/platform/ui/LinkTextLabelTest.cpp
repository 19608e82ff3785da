/*
 * Checks how a label finds the tappable stretches of its text, sizes itself and reports taps, and
 * which notifications the application posts as it turns active or inactive. The span finder is
 * called directly as a static function, while the tap test goes the whole way from touch driver
 * through root view and label to the delegate. Span positions count UTF-16 units, not bytes, which
 * matters for the Chinese text used here.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/NotificationCenter.h"
#include "ui/Application.h"
#include "ui/Font.h"
#include "ui/LinkTextLabel.h"
#include "ui/TextLayout.h"
#include "ui/TouchDriver.h"
#include "ui/View.h"

namespace link_text_label_test {

namespace {

using ui::LinkTextKind;
using ui::LinkTextLabel;

struct Tapped : ui::LinkTextLabelDelegate {
  void linkTextLabelDidSelectLink(LinkTextLabel&, const std::string& text,
                                  LinkTextKind kind) override {
    taps.push_back({text, kind});
  }
  std::vector<std::pair<std::string, LinkTextKind>> taps;
};

TEST(LinkTextLabel, MarksLinksAddressesNumbersAndWhenAskedNamesAndTopics) {
  const std::string text =
      "看 http://zorvi.example/a?b=1 或写 me@mail.example 或打 13800138000 @小明 #开黑#";
  // The last flag is off, so "@小明" and "#开黑#" stay plain text and three spans remain, in text
  // order.
  auto spans = LinkTextLabel::findSpans(text, true, true, true, false);
  ASSERT_EQ(spans.size(), 3u);
  EXPECT_EQ(spans[0].text, "http://zorvi.example/a?b=1");
  EXPECT_EQ(spans[0].kind, LinkTextKind::Link);
  // In UTF-8 the same prefix would be 3 + 1 = 4 bytes, so a byte offset fails here.
  EXPECT_EQ(spans[0].range.location, 2u);  // UTF-16 units: "看 "
  EXPECT_EQ(spans[1].text, "me@mail.example");
  EXPECT_EQ(spans[1].kind, LinkTextKind::Email);
  EXPECT_EQ(spans[2].text, "13800138000");
  EXPECT_EQ(spans[2].kind, LinkTextKind::PhoneNumber);

  spans = LinkTextLabel::findSpans(text, true, true, true, true);
  ASSERT_EQ(spans.size(), 5u);
  EXPECT_EQ(spans[3].text, "@小明");
  EXPECT_EQ(spans[3].kind, LinkTextKind::User);
  EXPECT_EQ(spans[4].text, "#开黑#");
  EXPECT_EQ(spans[4].kind, LinkTextKind::Topic);
  // An address's "@" is not a name.
  EXPECT_EQ(LinkTextLabel::findSpans("me@mail.example", true, true, true, true).size(), 1u);
}

TEST(LinkTextLabel, ItsPreferredSizeIsThePaintedSizeAndGrowsWithLines) {
  auto label = std::make_shared<LinkTextLabel>();
  label->setNumberOfLines(0);
  label->setFont(ui::Font::systemFont(16));
  label->setText("你好 😀 http://zorvi.example");
  const ui::Size one = label->sizeThatFits({190, 0});
  EXPECT_GT(one.width, 0);
  // Unless the letters average under 6.4 points (190 / 30), a run of w's has to break inside the
  // word to keep within the width.
  label->setText(std::string(30, 'w') + " " + std::string(30, 'w'));
  const ui::Size two = label->sizeThatFits({190, 0});
  EXPECT_LE(two.width, 190);
  EXPECT_GT(two.height, one.height);
}

TEST(LinkTextLabel, ATapOnASpanIsReportedWithItsTextAndKind) {
  auto root = std::make_shared<ui::View>(ui::Rect::make(0, 0, 320, 100));
  auto label = std::make_shared<LinkTextLabel>(ui::Rect::make(0, 0, 320, 40));
  label->setFont(ui::Font::systemFont(16));
  label->setDetectsUsersAndTopics(true);
  label->setText("@小明 你好");
  Tapped delegate;
  label->setDelegate(&delegate);
  root->addSubview(label);
  ui::TouchDriver touches(root);
  // The label is 40 high, so y = 20 is its middle, and x = 8 lies within the first characters at
  // font size 16.
  touches.tap(ui::Point{8, 20});  // on "@小明"
  ASSERT_EQ(delegate.taps.size(), 1u);
  EXPECT_EQ(delegate.taps[0].first, "@小明");
  EXPECT_EQ(delegate.taps[0].second, LinkTextKind::User);
  // Still inside the 320-wide label, so this shows that the text is hit-tested, not the frame.
  touches.tap(ui::Point{300, 20});  // past the text
  EXPECT_EQ(delegate.taps.size(), 1u);
}

TEST(ApplicationActivity, ResigningAndBecomingActiveArePosted) {
  auto& center = base::NotificationCenter::defaultCenter();
  std::vector<std::string> heard;
  // Only its address matters: it identifies both observers, so one removal takes them off
  // together.
  int owner = 0;
  for (const char* name : {ui::Application::kWillResignActiveNotification,
                           ui::Application::kDidBecomeActiveNotification}) {
    center.addObserver(&owner, name, nullptr,
                       [&heard](const base::Notification& note) { heard.push_back(note.name); });
  }
  auto& app = ui::Application::shared();
  // Four calls give three notifications; the first is heard only if the application starts out
  // inactive.
  app.becomeActive();
  app.resignActive();
  app.resignActive();  // already inactive: nothing
  app.becomeActive();
  // Done before the reset, so that nothing the reset might post ends up in the list being
  // compared.
  center.removeObserver(&owner);
  app.resetForTesting();
  EXPECT_EQ(heard, (std::vector<std::string>{ui::Application::kDidBecomeActiveNotification,
                                             ui::Application::kWillResignActiveNotification,
                                             ui::Application::kDidBecomeActiveNotification}));
}

}  // namespace

}  // namespace link_text_label_test
