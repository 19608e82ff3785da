// Where the WebKitGTK page shows: over its view's place on screen at scale 2, following moves,
// animations, hiding and removal, and cut away where views painted above it cover it.

#include "desktop/GtkWebView.h"

#include <functional>
#include <utility>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Clock.h"
#include "support/TestEnvironment.h"
#include "shell/GtkWebViewTestWindow.h"
#include "ui/AlertView.h"
#include "ui/Color.h"
#include "widgets/ShareMenuController.h"

namespace gtk_web_view_placement_test {

namespace {

using test::GtkWebViewTestWindow;
using ui::Rect;

// The colour X shows at a point of the GTK window, as 0xRRGGBB.
uint32_t pixelAt(GtkWidget* window, int x, int y) {
  GdkPixbuf* pixbuf = gdk_pixbuf_get_from_window(gtk_widget_get_window(window), x, y, 1, 1);
  if (pixbuf == nullptr) return 0xFFFFFFFF;
  const guchar* p = gdk_pixbuf_get_pixels(pixbuf);
  const uint32_t rgb = (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
  g_object_unref(pixbuf);
  return rgb;
}

struct Loaded : ui::WebViewDelegate {
  bool finished = false;
  void webViewDidFinishLoad(ui::WebView&) override { finished = true; }
};

class GtkWebViewPlacementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!GtkWebViewTestWindow::available(&why)) GTEST_SKIP() << why;
    window_ = std::make_unique<GtkWebViewTestWindow>();
    container_ = std::make_shared<ui::View>(Rect::make(10, 20, 300, 500));
    window_->screen->addSubview(container_);
    web_ = std::dynamic_pointer_cast<desktop::GtkWebView>(ui::WebView::create(Rect::make(0, 44, 300, 400)));
    ASSERT_NE(web_, nullptr);
    container_->addSubview(web_);
  }

  void TearDown() override {
    if (web_ != nullptr) web_->removeFromSuperview();
    web_.reset();
    container_.reset();
    window_.reset();
  }

  // Where GTK has the page: its place in the page layer and its size (empty when not shown).
  Rect widgetRect() const {
    GtkWidget* page = web_->widget();
    if (!gtk_widget_get_visible(page) || gtk_widget_get_parent(page) != desktop::GtkWebViewHost::pageLayer()) return {};
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    gtk_container_child_get(GTK_CONTAINER(desktop::GtkWebViewHost::pageLayer()), page, "x", &x, "y", &y, nullptr);
    gtk_widget_get_size_request(page, &width, &height);
    return Rect::make(x, y, width, height);
  }

  std::vector<Rect> whole(const Rect& pixels) const { return {Rect::make(0, 0, pixels.size.width, pixels.size.height)}; }

  std::unique_ptr<GtkWebViewTestWindow> window_;
  std::shared_ptr<ui::View> container_;
  std::shared_ptr<desktop::GtkWebView> web_;
};

TEST_F(GtkWebViewPlacementTest, PageFollowsItsViewOnScreenAtScaleTwo) {
  desktop::GtkWebViewHost::placeAll();
  const Rect first = Rect::make(20, 128, 600, 800);
  EXPECT_TRUE(web_->placement().shown);
  EXPECT_EQ(web_->placement().rect, first);
  EXPECT_EQ(web_->placement().visibleParts, whole(first));
  EXPECT_EQ(widgetRect(), first);

  // A move of an ancestor shows at the next frame the window paints.
  container_->setFrame(Rect::make(0, 0, 300, 500));
  desktop::GtkWebViewHost::placeAll();
  EXPECT_EQ(widgetRect(), Rect::make(0, 88, 600, 800));

  // A new size asks for a frame by itself.
  web_->setFrame(Rect::make(0, 0, 320, 480));
  ASSERT_TRUE(GtkWebViewTestWindow::pumpUntil([&] { return widgetRect() == Rect::make(0, 0, 640, 960); }))
      << "at " << widgetRect().origin.x << "," << widgetRect().origin.y;

  // An animated move: the page is where the view is shown, not where it will end.
  ui::View::animate(1.0, [&] { container_->setFrame(Rect::make(0, 100, 300, 500)); });
  test::clock().advance(0.5);
  desktop::GtkWebViewHost::placeAll();
  const Rect halfway = web_->placement().rect;
  EXPECT_GT(halfway.origin.y, 0);
  EXPECT_LT(halfway.origin.y, 200);
  test::clock().advance(1);
  desktop::GtkWebViewHost::placeAll();
  EXPECT_EQ(web_->placement().rect, Rect::make(0, 200, 640, 960));
}

TEST_F(GtkWebViewPlacementTest, HiddenOrRemovedViewsHideThePage) {
  struct Case {
    std::string name;
    std::function<void()> hide;
    std::function<void()> show;
  };
  const std::vector<Case> cases = {
      {"view hidden", [&] { web_->setHidden(true); }, [&] { web_->setHidden(false); }},
      {"ancestor hidden", [&] { container_->setHidden(true); }, [&] { container_->setHidden(false); }},
      {"ancestor transparent", [&] { container_->setAlpha(0); }, [&] { container_->setAlpha(1); }},
      {"window hidden", [&] { window_->screen->setHidden(true); }, [&] { window_->screen->makeKeyAndVisible(); }},
      {"view removed", [&] { web_->removeFromSuperview(); }, [&] { container_->addSubview(web_); }},
      {"ancestor removed", [&] { container_->removeFromSuperview(); }, [&] { window_->screen->addSubview(container_); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.hide();
    desktop::GtkWebViewHost::placeAll();
    EXPECT_FALSE(web_->placement().shown);
    EXPECT_FALSE(gtk_widget_get_visible(web_->widget()));
    c.show();
    desktop::GtkWebViewHost::placeAll();
    EXPECT_TRUE(web_->placement().shown);
    EXPECT_EQ(widgetRect(), Rect::make(20, 128, 600, 800));
  }
}

TEST_F(GtkWebViewPlacementTest, ViewsPaintedAboveCutThePageAway) {
  const Rect page = Rect::make(20, 128, 600, 800);
  // A clipping ancestor shows only its part.
  container_->setClipsToBounds(true);
  container_->setFrame(Rect::make(10, 20, 300, 244));
  desktop::GtkWebViewHost::placeAll();
  EXPECT_EQ(web_->placement().rect, page);
  EXPECT_EQ(web_->placement().visibleParts, (std::vector<Rect>{Rect::make(0, 0, 600, 400)}));
  container_->setClipsToBounds(false);
  container_->setFrame(Rect::make(10, 20, 300, 500));

  // A toast above: a hole where it is. A clear container above cuts nothing; a view below, neither.
  auto below = std::make_shared<ui::View>(Rect::make(0, 0, 320, 568));
  below->setBackgroundColor(ui::Color::white(1));
  window_->screen->insertSubview(below, 0);
  auto overlay = std::make_shared<ui::View>(Rect::make(0, 0, 320, 568));
  window_->screen->addSubview(overlay);
  auto toast = std::make_shared<ui::View>(Rect::make(60, 300, 200, 40));
  toast->setBackgroundColor(ui::Color::white(0, 0.8));
  overlay->addSubview(toast);
  desktop::GtkWebViewHost::placeAll();
  // The toast covers page pixels x 100 ... 500, y 472 ... 552.
  EXPECT_EQ(web_->placement().visibleParts,
            (std::vector<Rect>{Rect::make(0, 0, 600, 472), Rect::make(0, 472, 100, 80), Rect::make(500, 472, 100, 80),
                               Rect::make(0, 552, 600, 248)}));
  toast->setHidden(true);
  desktop::GtkWebViewHost::placeAll();
  EXPECT_EQ(web_->placement().visibleParts, whole(page));

  // An alert dims the whole screen: the page stays under the dimmed ground, cut away where the
  // alert's box is, so that the box shows and takes the touches.
  auto alert = std::make_shared<ui::AlertView>("提示", "加载失败", std::weak_ptr<ui::AlertViewDelegate>(), "知道了", std::vector<std::string>{});
  alert->show();
  test::clock().advance(1);
  desktop::GtkWebViewHost::placeAll();
  EXPECT_TRUE(web_->placement().shown);
  ASSERT_EQ(web_->placement().tints.size(), 1u);
  EXPECT_EQ(web_->placement().tints[0].rect, Rect::make(0, 0, 600, 800));
  EXPECT_GT(web_->placement().tints[0].color.alpha, 0.05);
  EXPECT_LT(web_->placement().tints[0].color.alpha, 1);
  EXPECT_NE(web_->placement().visibleParts, whole(page));
  alert->dismissWithClickedButtonIndex(0, false);
  test::clock().advance(1);
  desktop::GtkWebViewHost::placeAll();
  EXPECT_TRUE(web_->placement().shown);
  EXPECT_EQ(web_->placement().visibleParts, whole(page));
  EXPECT_TRUE(web_->placement().tints.empty());
}

TEST_F(GtkWebViewPlacementTest, TheShareSheetDimsThePageAndCoversItWithItsPanelOnly) {
  Loaded loaded;
  web_->setDelegate(&loaded);
  web_->loadHTMLString("<html><body style=\"margin: 0; background: #ff0000\"></body></html>", "");
  ASSERT_TRUE(GtkWebViewTestWindow::pumpUntil([&] { return loaded.finished; }));
  auto sheet = std::make_shared<ShareMenuController>(Rect::make(0, 0, 320, 568), window_->screen.get());
  sheet->show();
  test::clock().advance(1);
  desktop::GtkWebViewHost::placeAll();
  // Page pixels (20, 128) ... (620, 928): its head shows, dimmed by half; the panel's height is
  // cut away from its foot.
  const auto& placement = web_->placement();
  ASSERT_TRUE(placement.shown);
  ASSERT_EQ(placement.tints.size(), 1u);
  EXPECT_EQ(placement.tints[0].rect, Rect::make(0, 0, 600, 800));
  EXPECT_NEAR(placement.tints[0].color.alpha, 0.5, 0.01);
  ASSERT_FALSE(placement.visibleParts.empty());
  EXPECT_EQ(placement.visibleParts.front().origin, (ui::Point{0, 0}));
  ASSERT_TRUE(GtkWebViewTestWindow::pumpUntil([&] {
    const uint32_t pixel = pixelAt(window_->gtkWindow(), 300, 300);
    return (pixel >> 16) > 0x60 && (pixel >> 16) < 0xA0 && (pixel & 0xFFFF) == 0;
  })) << std::hex << pixelAt(window_->gtkWindow(), 300, 300);
  sheet->hide();
  test::clock().advance(1);
  desktop::GtkWebViewHost::placeAll();
  EXPECT_TRUE(web_->placement().tints.empty());
  EXPECT_EQ(web_->placement().visibleParts, whole(Rect::make(20, 128, 600, 800)));
}

TEST_F(GtkWebViewPlacementTest, PageShowsAndTakesClicksOnlyWhereNothingCoversIt) {
  // The painted window is blue; the page red.
  GtkWidget* overlay = gtk_bin_get_child(GTK_BIN(window_->gtkWindow()));
  GList* children = gtk_container_get_children(GTK_CONTAINER(overlay));
  GtkWidget* canvas = GTK_WIDGET(children->data);
  g_list_free(children);
  g_signal_connect(canvas, "draw", G_CALLBACK(+[](GtkWidget*, cairo_t* cr, gpointer) -> gboolean {
    cairo_set_source_rgb(cr, 0, 0, 1);
    cairo_paint(cr);
    return TRUE;
  }), nullptr);
  int canvasPresses = 0;
  gtk_widget_add_events(canvas, GDK_BUTTON_PRESS_MASK);
  g_signal_connect(canvas, "button-press-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer presses) -> gboolean {
    ++*static_cast<int*>(presses);
    return TRUE;
  }), &canvasPresses);
  gtk_widget_queue_draw(canvas);

  Loaded loaded;
  web_->setDelegate(&loaded);
  web_->loadHTMLString("<html><body style=\"margin: 0; background: #ff0000\"></body></html>", "");
  ASSERT_TRUE(GtkWebViewTestWindow::pumpUntil([&] { return loaded.finished; }));
  desktop::GtkWebViewHost::placeAll();
  // Page pixels (20, 128) ... (620, 928); a toast over page points (60, 300) ... (260, 340).
  ASSERT_TRUE(GtkWebViewTestWindow::pumpUntil([&] { return pixelAt(window_->gtkWindow(), 300, 620) == 0xFF0000; }));
  EXPECT_EQ(pixelAt(window_->gtkWindow(), 10, 10), 0x0000FFu);

  auto toast = std::make_shared<ui::View>(Rect::make(60, 300, 200, 40));
  toast->setBackgroundColor(ui::Color::white(0, 0.8));
  window_->screen->addSubview(toast);
  desktop::GtkWebViewHost::placeAll();
  // The page is drawn again in its new shape on WebKit's own time: what shows is read once
  // every part of it is there.
  GtkWebViewTestWindow::pumpUntil([&] {
    return pixelAt(window_->gtkWindow(), 300, 620) == 0x0000FF && pixelAt(window_->gtkWindow(), 300, 500) == 0xFF0000 &&
           pixelAt(window_->gtkWindow(), 300, 700) == 0xFF0000;
  });
  EXPECT_EQ(pixelAt(window_->gtkWindow(), 300, 620), 0x0000FFu);
  EXPECT_EQ(pixelAt(window_->gtkWindow(), 300, 500), 0xFF0000u);
  EXPECT_EQ(pixelAt(window_->gtkWindow(), 300, 700), 0xFF0000u);

  // A bar over the page's foot (page pixels y 848 ... 928) hides the foot only: the page's head
  // still shows.
  toast->setHidden(true);
  auto bar = std::make_shared<ui::View>(Rect::make(0, 424, 320, 60));
  bar->setBackgroundColor(ui::Color::white(1));
  window_->screen->addSubview(bar);
  desktop::GtkWebViewHost::placeAll();
  GtkWebViewTestWindow::pumpUntil([&] {
    return pixelAt(window_->gtkWindow(), 300, 900) == 0x0000FF && pixelAt(window_->gtkWindow(), 300, 134) == 0xFF0000 &&
           pixelAt(window_->gtkWindow(), 300, 210) == 0xFF0000 && pixelAt(window_->gtkWindow(), 300, 840) == 0xFF0000;
  });
  EXPECT_EQ(pixelAt(window_->gtkWindow(), 300, 900), 0x0000FFu);
  EXPECT_EQ(pixelAt(window_->gtkWindow(), 300, 134), 0xFF0000u);
  EXPECT_EQ(pixelAt(window_->gtkWindow(), 300, 210), 0xFF0000u);
  EXPECT_EQ(pixelAt(window_->gtkWindow(), 300, 840), 0xFF0000u);
  bar->removeFromSuperview();
  toast->setHidden(false);
  desktop::GtkWebViewHost::placeAll();

  // A click on the page stays in the page; others reach the painted window. Real X
  // clicks (XTest, through xdotool), so that the server and GDK route them.
  const std::unique_ptr<gchar, decltype(&g_free)> xdotool(g_find_program_in_path("xdotool"), g_free);
  if (xdotool == nullptr) GTEST_SKIP() << "xdotool is not installed: clicks not checked";
  int originX = 0;
  int originY = 0;
  gdk_window_get_origin(gtk_widget_get_window(window_->gtkWindow()), &originX, &originY);
  // In order: the page, beside the page (the layer lets it through), the toast.
  for (const auto& [x, y] : {std::pair{300, 500}, std::pair{10, 10}, std::pair{300, 620}}) {
    const std::string px = std::to_string(originX + x);
    const std::string py = std::to_string(originY + y);
    const gchar* argv[] = {xdotool.get(), "mousemove", px.c_str(), py.c_str(), "click", "1", nullptr};
    gint status = -1;
    ASSERT_TRUE(g_spawn_sync(nullptr, const_cast<gchar**>(argv), nullptr, G_SPAWN_DEFAULT, nullptr, nullptr, nullptr,
                             nullptr, &status, nullptr));
    ASSERT_EQ(status, 0);
  }
  ASSERT_TRUE(GtkWebViewTestWindow::pumpUntil([&] { return canvasPresses >= 2; }));
  EXPECT_EQ(canvasPresses, 2);
}

}  // namespace

}  // namespace gtk_web_view_placement_test
