/*
 * Drives a progress bar from a scripted web view's loads and samples it at chosen moments of the
 * test clock. The web view reports to a tracker, whose block passes each progress value on to the
 * bar with animation. The checks therefore read both the value set on a view and the value shown
 * at that instant.
 */
#include "ui/WebViewProgressView.h"

#include <memory>

#include <gtest/gtest.h>

#include "base/Clock.h"
#include "support/TestEnvironment.h"
#include "ui/ScriptedWebView.h"
#include "ui/WebViewProgress.h"

namespace web_view_progress_view_test {

namespace {

using ui::Rect;
using ui::View;
using ui::WebViewProgressView;

// The presentation layer holds the value in mid-animation, while the view's own alpha already
// gives the target.
double shownAlpha(const View& view) { return view.layer()->presentationLayer()->opacity(); }
double shownWidth(const View& view) { return view.layer()->presentationLayer()->bounds().width(); }

TEST(WebViewProgressViewTest, FollowsTheLoadsOfAWebViewAndFadesOutAtTheEnd) {
  auto web = std::make_shared<ui::ScriptedWebView>(Rect::make(0, 0, 320, 500));
  auto bar = std::make_shared<WebViewProgressView>(Rect::make(0, 64, 320, 3));
  ui::WebViewProgress tracker;
  tracker.setProgressBlock([&](double p) { bar->setProgress(p, true); });
  web->setDelegate(&tracker);
  EXPECT_EQ(bar->barView()->alpha(), 0);

  web->loadRequest("https://a.example/");
  test::clock().advance(0.3);
  EXPECT_EQ(shownAlpha(*bar->barView()), 1);
  EXPECT_GT(shownWidth(*bar->barView()), 0);
  EXPECT_LT(shownWidth(*bar->barView()), 320);

  test::clock().advance(0.11);  // the load ended
  EXPECT_EQ(bar->progress(), 1);
  test::clock().advance(WebViewProgressView::kFadeOutDelay / 2);
  EXPECT_EQ(shownAlpha(*bar->barView()), 1);  // waits before fading
  // Completes the delay and runs half of the fade, so the shown opacity must lie strictly between
  // 0 and 1.
  test::clock().advance(WebViewProgressView::kFadeOutDelay / 2 + WebViewProgressView::kFadeOutDuration / 2);
  EXPECT_GT(shownAlpha(*bar->barView()), 0);
  EXPECT_LT(shownAlpha(*bar->barView()), 1);
  EXPECT_GT(shownWidth(*bar->barView()), 300);
  test::clock().advance(1);
  EXPECT_EQ(shownAlpha(*bar->barView()), 0);
  EXPECT_EQ(bar->barView()->frame().width(), 0);

  // The next load starts again from the left, visible.
  web->loadRequest("https://a.example/2");
  test::clock().advance(0.05);
  EXPECT_EQ(bar->barView()->alpha(), 1);
  EXPECT_GT(shownAlpha(*bar->barView()), 0);
  // The limit is 160 points, so a bar still left at the previous load's full width would fail
  // here.
  EXPECT_LT(bar->barView()->frame().width(), 320 * 0.5);
}

}  // namespace

}  // namespace web_view_progress_view_test
