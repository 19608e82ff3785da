// Draws the chat screen's remaining pictures into the resources folder: the three frames of the
// voice bubble's speaker on each side (the last frame also shows while nothing plays), the round
// head of a card without a picture, the arrow at the right end of a card, the grey picture a
// news card shows until its thumbnail has come, and the group chat's top-right button (two white
// figures, as the one-to-one chat's button shows one).
//
//   zorvi_make_chat_pictures <resources folder>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "ui/Color.h"
#include "SavePicture.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/Path.h"

namespace {

namespace fs = std::filesystem;
using ui::Color;
using ui::GraphicsContext;
using ui::Point;
using ui::Rect;

fs::path folder;

void save(const std::string& name, const ui::Image& image) { art::savePng2x(folder, name, image); }

// A speaker: a dot with `waves` arcs around it, opening to the right (or to the left when
// `facingLeft`), drawn in the ink given.
void voiceFrame(const std::string& name, int waves, bool facingLeft, Color ink) {
  auto context = GraphicsContext::makeImageContext({20, 20}, 2, false);
  if (facingLeft) {
    context->translate(20, 0);
    context->scaleBy(-1, 1);
  }
  const Point centre{4, 10};
  context->setFillColor(ink);
  context->fillEllipse(Rect::make(2.5, 8.5, 3, 3));
  context->setStrokeColor(ink);
  context->setLineWidth(1.8);
  context->setLineCap(ui::LineCap::Round);
  for (int wave = 1; wave <= waves; ++wave) {
    const double radius = 2 + wave * 4.5;
    context->strokePath(ui::Path::arc(centre, radius, -M_PI / 4, M_PI / 4, true));
  }
  save(name, *context->makeImage());
}

// A grey round head with a figure: shoulders and a face.
void head() {
  auto context = GraphicsContext::makeImageContext({50, 50}, 2, false);
  context->setFillColor(Color::rgb255(210, 214, 220));
  context->fillEllipse(Rect::make(0, 0, 50, 50));
  context->clipToPath(ui::Path::oval(Rect::make(0, 0, 50, 50)));
  context->setFillColor(Color::whiteColor());
  context->fillEllipse(Rect::make(17, 10, 16, 16));
  context->fillEllipse(Rect::make(8, 29, 34, 30));
  save("head", *context->makeImage());
}

// A thin grey chevron pointing right.
void rightCard() {
  auto context = GraphicsContext::makeImageContext({8, 13}, 2, false);
  context->setStrokeColor(Color::rgb255(180, 180, 180));
  context->setLineWidth(1.5);
  context->setLineCap(ui::LineCap::Round);
  context->setLineJoin(ui::LineJoin::Round);
  ui::Path chevron;
  chevron.moveTo({1.5, 1.5});
  chevron.lineTo({6.5, 6.5});
  chevron.lineTo({1.5, 11.5});
  context->strokePath(chevron);
  save("rightCard", *context->makeImage());
}

// A light grey square with a framed mountain and sun, for pictures still loading.
void placeholder() {
  auto context = GraphicsContext::makeImageContext({60, 60}, 2, false);
  context->setFillColor(Color::rgb255(232, 232, 232));
  context->fillRect(Rect::make(0, 0, 60, 60));
  const Color ink = Color::rgb255(200, 200, 200);
  context->setFillColor(ink);
  context->fillEllipse(Rect::make(35, 14, 9, 9));
  ui::Path hills;
  hills.moveTo({12, 46});
  hills.lineTo({25, 28});
  hills.lineTo({33, 38});
  hills.lineTo({39, 32});
  hills.lineTo({48, 46});
  hills.close();
  context->fillPath(hills);
  save("placeholder", *context->makeImage());
}

// Two white figures side by side, the one behind smaller, on a clear ground of the top bar's
// button size.
void groupInfoSet() {
  auto context = GraphicsContext::makeImageContext({65, 44}, 2, false);
  context->setFillColor(Color::rgb(1, 1, 1, 0.75));
  context->fillEllipse(Rect::make(35, 12, 9, 9));
  context->fillPath(ui::Path::roundedRect(Rect::make(32, 23, 16, 10), 4.5));
  context->setFillColor(Color::whiteColor());
  context->fillEllipse(Rect::make(23, 10, 11, 11));
  context->fillPath(ui::Path::roundedRect(Rect::make(18, 23, 21, 11), 5));
  save("groupInfoSet", *context->makeImage());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <resources folder>\n", argv[0]);
    return 2;
  }
  folder = argv[1];
  const Color own = Color::rgb255(70, 70, 70);
  const Color other = Color::rgb255(90, 90, 90);
  for (int frame = 1; frame <= 3; ++frame) {
    voiceFrame("SenderVoiceNodePlaying000" + std::to_string(frame), frame, true, own);
    voiceFrame("ReceiverVoiceNodePlaying00" + std::to_string(frame), frame, false, other);
  }
  // The name the own speaker starts with before its first configuration.
  voiceFrame("SenderVoiceNodePlaying003", 3, true, own);
  head();
  rightCard();
  placeholder();
  groupInfoSet();
  return 0;
}
