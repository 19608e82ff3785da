// Time to paint one phone screen (320 x 568 points at scale 2) of 60 text layers and 20 images:
//   - BM_PaintScreen: a screen shown before, painted again (what every frame of an unchanged
//     screen costs), side by side with cairo and pango alone painting the same screen from
//     layouts they keep; "ratio" is our rate over theirs (1.0: as fast);
//   - BM_PaintScreenFirstFrame: a screen of new layers painted for the first time.
// Every repetition paints into a new canvas.

#include <ctime>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "render/Painter.h"
#include "ui/CairoSupport.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/Layer.h"
#include "ui/TextLayer.h"

namespace render_bench {

namespace {

// Each side's time is the CPU time of this thread: on a shared machine the wall clock also counts
// the time other processes hold the core, unevenly between the sides.
double threadSeconds() {
  timespec now{};
  // The count has no useful starting point of its own, so callers subtract two readings taken on
  // the same thread. Work done on another thread would not show in it.
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// One image and three texts a row make the 20 images and 60 texts. Rows are 28 points apart, so
// the last starts at 532 and its text ends at 556, inside the 568 of the screen.
constexpr int kRows = 20;
constexpr double kScale = 2;

std::string rowText(int row, int column) {
  return column == 0 ? "召唤师" + std::to_string(row) : "战绩 12/3/8 胜率 56%";
}

const std::shared_ptr<ui::Image>& picture() {
  // Built on the first call and shared by every layer and by the bare side. 40 points at scale 2
  // make 80 pixels a side, the 80 that BareScreen::paint divides by.
  static const auto image = ui::Image::solidColor(ui::Color::rgb255(90, 140, 220), {40, 40}, 2);
  return image;
}

std::shared_ptr<ui::Layer> makeScreen() {
  auto screen = ui::Layer::create();
  screen->setFrame(ui::Rect::make(0, 0, 320, 568));
  screen->setBackgroundColor(ui::Color::whiteColor());
  for (int row = 0; row < kRows; ++row) {
    const double y = row * 28.0;
    auto image = ui::Layer::create();
    image->setFrame(ui::Rect::make(4, y + 2, 24, 24));
    image->setContents(picture());
    // Half the side of 24, so the mask is a full circle, which the bare side matches with an arc
    // of radius 12.
    image->setCornerRadius(12);
    image->setMasksToBounds(true);
    screen->addSublayer(image);
    for (int column = 0; column < 3; ++column) {
      auto text = ui::TextLayer::create();
      // Columns start at 32, 128 and 224; the last ends at 316. BareScreen::paint repeats these
      // numbers, so a change here must be made there too, or the two sides paint different
      // screens.
      text->setFrame(ui::Rect::make(32 + column * 96.0, y + 4, 92, 20));
      text->setString(rowText(row, column));
      text->setFontSize(13);
      text->setForegroundColor(ui::Color::darkGray());
      text->setTruncation(ui::TextTruncation::End);
      screen->addSublayer(text);
    }
  }
  return screen;
}

// ---- The same screen with cairo and pango alone ----

class BareScreen {
 public:
  // Makes the 60 layouts once, with the same strings, size, width and ellipsis as the text layers,
  // so that painting reuses them instead of building them each frame.
  BareScreen() : context_(ui::detail::newPangoContext()) {
    PangoFontDescription* font = pango_font_description_from_string("Noto Sans CJK SC");
    pango_font_description_set_absolute_size(font, 13 * PANGO_SCALE);
    for (int row = 0; row < kRows; ++row) {
      for (int column = 0; column < 3; ++column) {
        PangoLayout* layout = pango_layout_new(context_);
        // The layout takes its own copy of the description, which is why one font serves them all
        // and can be freed after the loop.
        pango_layout_set_font_description(layout, font);
        pango_layout_set_width(layout, 92 * PANGO_SCALE);
        pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
        const std::string text = rowText(row, column);
        pango_layout_set_text(layout, text.data(), int(text.size()));
        // Row by row, three to a row: paint() finds row 2, column 1 at 2 * 3 + 1 = 7.
        layouts_.push_back(layout);
      }
    }
    pango_font_description_free(font);
  }
  BareScreen(const BareScreen&) = delete;
  BareScreen& operator=(const BareScreen&) = delete;
  ~BareScreen() {
    for (PangoLayout* layout : layouts_) g_object_unref(layout);
    g_object_unref(context_);
  }

  void paint(cairo_t* cr) const {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_surface_t* image = ui::detail::surfaceOf(*picture());
    const ui::Color gray = ui::Color::darkGray();
    for (int row = 0; row < kRows; ++row) {
      const double y = row * 28.0;
      cairo_save(cr);
      // Cairo's save and restore leave the path alone, so the point set for the previous row's
      // last text is still current here; without a new path the arc would be joined to it by a
      // line.
      cairo_new_path(cr);
      cairo_arc(cr, 16, y + 14, 12, 0, 2 * M_PI);
      cairo_clip(cr);
      cairo_translate(cr, 4, y + 2);
      cairo_scale(cr, 24.0 / 80, 24.0 / 80);
      cairo_set_source_surface(cr, image, 0, 0);
      // The filter belongs to the source pattern, so it has to be set after the source is chosen.
      cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
      cairo_paint(cr);
      cairo_restore(cr);
      for (int column = 0; column < 3; ++column) {
        cairo_save(cr);
        cairo_rectangle(cr, 32 + column * 96.0, y + 4, 92, 20);
        cairo_clip(cr);
        cairo_move_to(cr, 32 + column * 96.0, y + 4);
        cairo_set_source_rgba(cr, gray.red, gray.green, gray.blue, gray.alpha);
        pango_cairo_show_layout(cr, layouts_[size_t(row * 3 + column)]);
        cairo_restore(cr);
      }
    }
  }

 private:
  PangoContext* context_;
  std::vector<PangoLayout*> layouts_;
};

void BM_PaintScreen(benchmark::State& state) {
  auto screen = makeScreen();
  render::Painter painter;
  {
    auto context = ui::GraphicsContext::makeImageContext({320, 568}, kScale);
    painter.paint(*screen, *context);  // shown once before
  }
  const BareScreen bare;
  double ours = 0;
  double theirs = 0;
  bool oursFirst = true;
  for (auto _ : state) {
    double oursNow = 0;
    auto oursSide = [&] {
      const double start = threadSeconds();
      auto context = ui::GraphicsContext::makeImageContext({320, 568}, kScale);
      painter.paint(*screen, *context);
      benchmark::DoNotOptimize(context.get());
      // Releasing the canvas counts in our time, as destroying the surface counts in the bare
      // side's.
      context.reset();
      oursNow = threadSeconds() - start;
    };
    auto bareSide = [&] {
      const double start = threadSeconds();
      // 320 x 568 points at kScale 2, the same pixels as our canvas.
      cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 640, 1136);
      cairo_t* cr = cairo_create(surface);
      cairo_scale(cr, kScale, kScale);
      bare.paint(cr);
      cairo_destroy(cr);
      cairo_surface_destroy(surface);
      theirs += threadSeconds() - start;
    };
    // The sides swap places each repetition, so neither always runs on caches the other has just
    // filled or emptied.
    if (oursFirst) {
      oursSide();
      bareSide();
    } else {
      bareSide();
      oursSide();
    }
    oursFirst = !oursFirst;
    // Only our side is reported as the benchmark's time, though both run in each repetition; the
    // bare side appears in the counters alone.
    state.SetIterationTime(oursNow);
    ours += oursNow;
  }
  // Times divided the other way round give the ratio of rates: 2 ms for theirs and 4 ms for ours
  // is 0.5.
  state.counters["ratio"] = theirs / ours;
  state.counters["bare_ms"] = theirs * 1000 / double(state.iterations());
  state.SetLabel("per frame");
}
BENCHMARK(BM_PaintScreen)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_PaintScreenFirstFrame(benchmark::State& state) {
  render::Painter painter;
  for (auto _ : state) {
    // Building the layers, and dropping them below, stays outside the time. The canvas is released
    // at the end of the body, after timing has resumed, so its release is counted.
    state.PauseTiming();
    auto screen = makeScreen();
    state.ResumeTiming();
    auto context = ui::GraphicsContext::makeImageContext({320, 568}, kScale);
    painter.paint(*screen, *context);
    benchmark::DoNotOptimize(context.get());
    state.PauseTiming();
    screen.reset();
    state.ResumeTiming();
  }
  state.SetLabel("per frame");
}
BENCHMARK(BM_PaintScreenFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace render_bench
