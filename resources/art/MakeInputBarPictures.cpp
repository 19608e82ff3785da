// Draws the pictures of the chat screen's input bar into the resources folder: the bar's
// background, the text field's frame, the microphone, add and emoji buttons with their other
// states (the add button while its panel is open, the keyboard key while the emoji keys are), and
// the add panel's entries (album, camera, team, background), each plain and pressed, the voice
// mode's keyboard key and hold-to-talk background, the comment bars' pressed emoji toggle, and the
// recording overlay's microphone, its seven level steps and its cancel sign (white on the dark
// or red veil the overlay lays over the chat, the lower band left for the overlay's hint line).
// Everything is drawn here from shapes.
//
//   zorvi_make_input_bar_pictures <resources folder>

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

const Color kInk = Color::rgb255(120, 120, 120);

// The bar: light grey with a hairline along its top; stretched from its middle.
void barBackground() {
  auto context = GraphicsContext::makeImageContext({26, 44}, 2, false);
  context->setFillColor(Color::rgb255(244, 244, 246));
  context->fillRect(Rect::make(0, 0, 26, 44));
  context->setFillColor(Color::rgb255(205, 205, 210));
  context->fillRect(Rect::make(0, 0, 26, 0.5));
  save("back-img", *context->makeImage());
}

// The text field's frame: a white rounded box with a grey border, wide enough for its caps.
void fieldFrame() {
  auto context = GraphicsContext::makeImageContext({210, 31}, 2, false);
  const auto box = ui::Path::roundedRect(Rect::make(0.5, 0.5, 209, 30), 6);
  context->setFillColor(Color::whiteColor());
  context->fillPath(box);
  context->setStrokeColor(Color::rgb255(200, 200, 205));
  context->setLineWidth(1);
  context->strokePath(box);
  save("chatbox-img", *context->makeImage());
}

// The hold-to-talk button's background: a light rounded box with a grey border, wide and high
// enough for the caps it is stretched with (14 and 16 high, 103 and 105 wide).
void recordBackground() {
  auto context = GraphicsContext::makeImageContext({210, 31}, 2, false);
  const auto box = ui::Path::roundedRect(Rect::make(0.5, 0.5, 209, 30), 6);
  context->setFillColor(Color::rgb255(250, 250, 251));
  context->fillPath(box);
  context->setStrokeColor(Color::rgb255(190, 190, 196));
  context->setLineWidth(1);
  context->strokePath(box);
  save("recordBack-img", *context->makeImage());
}

// The comment bars' emoji toggle while pressed: the 40-point face of its plain state, darker on
// a grey disc.
void pressedFace() {
  auto context = GraphicsContext::makeImageContext({40, 40}, 2, false);
  const Color ink = Color::rgb255(95, 95, 95);
  context->setFillColor(Color::rgb255(222, 222, 226));
  context->fillEllipse(Rect::make(8, 8, 24, 24));
  context->setStrokeColor(ink);
  context->setLineWidth(1.6);
  context->strokeEllipse(Rect::make(8, 8, 24, 24));
  context->setFillColor(ink);
  context->fillEllipse(Rect::make(14, 16, 3.6, 3.6));
  context->fillEllipse(Rect::make(22.4, 16, 3.6, 3.6));
  context->setLineCap(ui::LineCap::Round);
  context->strokePath(ui::Path::arc({20, 20}, 6.5, M_PI / 5, M_PI * 4 / 5, true));
  save("faceDown-img", *context->makeImage());
}

// A 25-point round button outline with the sign drawn by `sign`.
template <typename Sign>
void roundButton(const std::string& name, bool filled, Sign sign) {
  auto context = GraphicsContext::makeImageContext({25, 25}, 2, false);
  if (filled) {
    context->setFillColor(Color::rgb255(225, 225, 228));
    context->fillEllipse(Rect::make(0.75, 0.75, 23.5, 23.5));
  }
  context->setStrokeColor(kInk);
  context->setLineWidth(1.5);
  context->strokeEllipse(Rect::make(0.75, 0.75, 23.5, 23.5));
  context->setFillColor(kInk);
  context->setLineCap(ui::LineCap::Round);
  sign(*context);
  save(name, *context->makeImage());
}

void microphone(GraphicsContext& context) {
  context.fillPath(ui::Path::roundedRect(Rect::make(10, 5, 5, 10), 2.5));
  context.setLineWidth(1.4);
  context.strokePath(ui::Path::arc({12.5, 12}, 5, 0, M_PI, true));
  context.strokeLine({12.5, 17}, {12.5, 20});
  context.strokeLine({9.5, 20}, {15.5, 20});
}

void plus(GraphicsContext& context) {
  context.setLineWidth(1.8);
  context.strokeLine({12.5, 7}, {12.5, 18});
  context.strokeLine({7, 12.5}, {18, 12.5});
}

// The add button while its panel is open: the plus turned into a cross.
void cross(GraphicsContext& context) {
  context.setLineWidth(1.8);
  context.strokeLine({8.6, 8.6}, {16.4, 16.4});
  context.strokeLine({16.4, 8.6}, {8.6, 16.4});
}

void smiley(GraphicsContext& context) {
  context.fillEllipse(Rect::make(8, 8.5, 2.4, 2.4));
  context.fillEllipse(Rect::make(14.6, 8.5, 2.4, 2.4));
  context.setLineWidth(1.5);
  context.strokePath(ui::Path::arc({12.5, 12.5}, 5.5, M_PI / 6, M_PI * 5 / 6, true));
}

void keys(GraphicsContext& context) {
  context.setLineWidth(1.2);
  context.strokePath(ui::Path::roundedRect(Rect::make(5, 8, 15, 10), 1.5));
  for (int row = 0; row < 2; ++row) {
    for (int column = 0; column < 4; ++column) {
      context.fillRect(Rect::make(7 + column * 3.1, 10 + row * 2.6, 1.6, 1.4));
    }
  }
  context.fillRect(Rect::make(9, 15.3, 7, 1.2));
}

// The recording overlay's microphone (150 points square): a white capsule on its holder, in the
// left half; the level steps are laid over the right half (85..120, 30..100), the hint line
// under both.
void recordingMicrophone() {
  auto context = GraphicsContext::makeImageContext({150, 150}, 2, false);
  const Color white = Color::rgb255(255, 255, 255);
  context->setFillColor(white);
  context->fillPath(ui::Path::roundedRect(Rect::make(41, 28, 30, 52), 15));
  context->setStrokeColor(white);
  context->setLineWidth(5);
  context->setLineCap(ui::LineCap::Round);
  context->strokePath(ui::Path::arc({56, 62}, 25, 0, M_PI, true));
  context->strokeLine({56, 87}, {56, 100});
  context->strokeLine({42, 100}, {70, 100});
  save("third_xiemessage_record_icon", *context->makeImage());
}

// The level steps 1 to 7 (35 x 70): seven bars growing wider upwards; step n lights the lowest n
// bars, the others stay faint.
void recordingLevels() {
  for (int step = 1; step <= 7; ++step) {
    auto context = GraphicsContext::makeImageContext({35, 70}, 2, false);
    for (int bar = 0; bar < 7; ++bar) {
      const double width = 11 + bar * 4;
      const double y = 70 - (bar + 1) * 10 + 2;
      context->setFillColor(bar < step ? Color::rgb255(255, 255, 255) : Color::rgb(1, 1, 1, 0.25));
      context->fillPath(ui::Path::roundedRect(Rect::make(0, y, width, 6), 3));
    }
    save("third_xiemessage_record_ani" + std::to_string(step), *context->makeImage());
  }
}

// The cancel sign (150 points square): a white arrow turning back, where the microphone stands
// while the finger is off the button.
void recordingCancel() {
  auto context = GraphicsContext::makeImageContext({150, 150}, 2, false);
  const Color white = Color::rgb255(255, 255, 255);
  context->setStrokeColor(white);
  context->setLineWidth(7);
  context->setLineCap(ui::LineCap::Round);
  context->setLineJoin(ui::LineJoin::Round);
  // The arrow's shaft: from the right, over the top and back down to the left.
  ui::Path shaft;
  shaft.moveTo({48, 96});
  shaft.lineTo({88, 96});
  shaft.addArc({88, 71}, 25, M_PI / 2, -M_PI / 2, false);
  shaft.lineTo({52, 46});
  context->strokePath(shaft);
  ui::Path head;
  head.moveTo({64, 30});
  head.lineTo({46, 46});
  head.lineTo({64, 62});
  context->strokePath(head);
  save("cancleRecord_1", *context->makeImage());
}

// An entry of the add panel: a 50-point rounded tile with its sign; darker when pressed.
template <typename Sign>
void entry(int index, bool pressed, Sign sign) {
  auto context = GraphicsContext::makeImageContext({50, 50}, 2, false);
  const auto tile = ui::Path::roundedRect(Rect::make(0.5, 0.5, 49, 49), 9);
  context->setFillColor(pressed ? Color::rgb255(222, 222, 226) : Color::whiteColor());
  context->fillPath(tile);
  context->setStrokeColor(Color::rgb255(210, 210, 214));
  context->setLineWidth(1);
  context->strokePath(tile);
  const Color ink = pressed ? Color::rgb255(90, 90, 90) : kInk;
  context->setStrokeColor(ink);
  context->setFillColor(ink);
  context->setLineWidth(1.8);
  context->setLineCap(ui::LineCap::Round);
  sign(*context);
  save(std::string(pressed ? "kkChatAddViewButtonsClick_" : "kkChatAddViewButtonsNomal_") +
           std::to_string(index),
       *context->makeImage());
}

// The album: a framed picture with a mountain and a sun.
void album(GraphicsContext& context) {
  context.strokePath(ui::Path::roundedRect(Rect::make(12, 14, 26, 22), 2));
  ui::Path mountain;
  mountain.moveTo({14, 33});
  mountain.lineTo({22, 24});
  mountain.lineTo({28, 30});
  mountain.lineTo({31, 27});
  mountain.lineTo({36, 33});
  mountain.close();
  context.fillPath(mountain);
  context.fillEllipse(Rect::make(29, 17, 4, 4));
}

// The camera: a body with a lens and a viewfinder bump.
void camera(GraphicsContext& context) {
  context.strokePath(ui::Path::roundedRect(Rect::make(11, 17, 28, 19), 3));
  context.fillPath(ui::Path::roundedRect(Rect::make(19, 13, 12, 5), 1.5));
  context.strokeEllipse(Rect::make(19.5, 21, 11, 11));
}

// The team: two figures side by side.
void team(GraphicsContext& context) {
  for (double x : {18.0, 32.0}) {
    context.fillEllipse(Rect::make(x - 4, 14, 8, 8));
    context.strokePath(ui::Path::arc({x, 34}, 7, M_PI, 2 * M_PI, true));
  }
}

// The background: a picture frame behind a brush stroke.
void background(GraphicsContext& context) {
  context.strokePath(ui::Path::roundedRect(Rect::make(12, 13, 26, 24), 2));
  context.setLineWidth(3);
  context.strokeLine({18, 31}, {32, 19});
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <resources folder>\n", argv[0]);
    return 2;
  }
  folder = argv[1];
  barBackground();
  fieldFrame();
  roundButton("recordup-img", false, microphone);
  roundButton("add-img", false, plus);
  roundButton("add2-img", true, cross);
  roundButton("face-img", false, smiley);
  roundButton("keyboarddd-img", false, keys);
  roundButton("keyboardup-img", false, keys);
  recordBackground();
  pressedFace();
  recordingMicrophone();
  recordingLevels();
  recordingCancel();
  for (bool pressed : {false, true}) {
    entry(0, pressed, album);
    entry(1, pressed, camera);
    entry(2, pressed, team);
    entry(4, pressed, background);
  }
  return 0;
}
