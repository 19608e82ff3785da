// Time to paint one phone screen (320 x 568 points at scale 2) of 60 text layers and 20 images.

#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "render/Painter.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/Layer.h"
#include "ui/TextLayer.h"

namespace {

std::shared_ptr<ui::Layer> makeScreen() {
  auto screen = ui::Layer::create();
  screen->setFrame(ui::Rect::make(0, 0, 320, 568));
  screen->setBackgroundColor(ui::Color::whiteColor());
  auto picture = ui::Image::solidColor(ui::Color::rgb255(90, 140, 220), {40, 40}, 2);
  for (int row = 0; row < 20; ++row) {
    const double y = row * 28.0;
    auto image = ui::Layer::create();
    image->setFrame(ui::Rect::make(4, y + 2, 24, 24));
    image->setContents(picture);
    image->setCornerRadius(12);
    image->setMasksToBounds(true);
    screen->addSublayer(image);
    for (int column = 0; column < 3; ++column) {
      auto text = ui::TextLayer::create();
      text->setFrame(ui::Rect::make(32 + column * 96.0, y + 4, 92, 20));
      text->setString(column == 0 ? "召唤师" + std::to_string(row) : "战绩 12/3/8 胜率 56%");
      text->setFontSize(13);
      text->setForegroundColor(ui::Color::darkGray());
      text->setTruncation(ui::TextTruncation::End);
      screen->addSublayer(text);
    }
  }
  return screen;
}

void BM_PaintScreen(benchmark::State& state) {
  auto screen = makeScreen();
  render::Painter painter;
  for (auto _ : state) {
    auto context = ui::GraphicsContext::makeImageContext({320, 568}, 2);
    painter.paint(*screen, *context);
    benchmark::DoNotOptimize(context.get());
  }
  state.SetLabel("per frame");
}
BENCHMARK(BM_PaintScreen)->Unit(benchmark::kMillisecond);

}  // namespace
