// Draws the pictures of the group creation wizard and the invitation of proposed players into the
// resources folder: each group type's radar background and ring centres (searching, inviting,
// ready), the small icons beside the heads, the sweep, the next-step and finish buttons, and the
// interest tag's cards. Everything is drawn here from shapes and text.
//
//   zorvi_make_group_creation_pictures <resources folder>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <string>

#include "SavePicture.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/Path.h"
#include "ui/TextLayout.h"

namespace {

using ui::Color;
using ui::GraphicsContext;
using ui::Rect;

std::filesystem::path folder;

void savePicture(const std::string& name, GraphicsContext& context) {
  art::savePng2x(folder, name, *context.makeImage());
}

// A radar background: rings fading outwards in the type's light colour.
void radar(const std::string& name, Color light) {
  const double side = 280;
  auto context = GraphicsContext::makeImageContext({side, side}, 2);
  for (int ring = 1; ring <= 4; ++ring) {
    const double inset = side / 2 - ring * side / 8.5;
    context->setStrokeColor(Color::rgb(light.red, light.green, light.blue, 0.55 - ring * 0.1));
    context->setLineWidth(1.5);
    context->strokeEllipse(Rect::make(inset, inset, side - 2 * inset, side - 2 * inset));
  }
  context->setStrokeColor(Color::rgb(light.red, light.green, light.blue, 0.2));
  context->strokeLine({side / 2, 4}, {side / 2, side - 4});
  context->strokeLine({4, side / 2}, {side - 4, side / 2});
  savePicture(name, *context);
}

// A ring centre: a disc of the colour with a word.
void centre(const std::string& name, Color color, const std::string& word) {
  auto context = GraphicsContext::makeImageContext({100, 100}, 2);
  context->setFillColor(color);
  context->fillEllipse(Rect::make(2, 2, 96, 96));
  context->setStrokeColor(Color::rgb(1, 1, 1, 0.6));
  context->setLineWidth(2);
  context->strokeEllipse(Rect::make(8, 8, 84, 84));
  context->drawText(word, Rect::make(0, 38, 100, 26), ui::Font::boldSystemFont(18), Color::whiteColor(),
                    ui::LineBreakMode::TruncateTail, ui::TextAlignment::Center);
  savePicture(name, *context);
}

// The small icon beside a head.
void smallIcon(const std::string& name, Color color, const std::string& mark) {
  auto context = GraphicsContext::makeImageContext({11, 11}, 2);
  context->setFillColor(color);
  context->fillEllipse(Rect::make(0, 0, 11, 11));
  context->drawText(mark, Rect::make(0, 1, 11, 10), ui::Font::systemFont(7), Color::whiteColor(),
                    ui::LineBreakMode::Clip, ui::TextAlignment::Center);
  savePicture(name, *context);
}

// The sweep: a bright wedge fading anticlockwise from twelve o'clock.
void sweep() {
  const double side = 280;
  auto context = GraphicsContext::makeImageContext({side, side}, 2);
  const ui::Point middle{side / 2, side / 2};
  for (int step = 0; step < 30; ++step) {
    ui::Path wedge;
    const double end = -std::numbers::pi / 2 - step * std::numbers::pi / 90;
    wedge.moveTo(middle);
    wedge.addArc(middle, side / 2 - 2, end - std::numbers::pi / 90, end, true);
    wedge.close();
    context->setFillColor(Color::rgb(1, 1, 1, 0.35 * (1 - step / 30.0)));
    context->fillPath(wedge);
  }
  savePicture("Circle3_03", *context);
}

// A wide rounded button with its words.
void wideButton(const std::string& name, Color fill, Color text, const std::string& words) {
  auto context = GraphicsContext::makeImageContext({275, 41}, 2);
  context->setFillColor(fill);
  context->fillPath(ui::Path::roundedRect(Rect::make(0.5, 0.5, 274, 40), 20));
  context->drawText(words, Rect::make(0, 10, 275, 22), ui::Font::systemFont(16), text, ui::LineBreakMode::Clip,
                    ui::TextAlignment::Center);
  savePicture(name, *context);
}

// An interest tag's card.
void card(const std::string& name, Color fill, Color edge) {
  auto context = GraphicsContext::makeImageContext({88, 30}, 2);
  context->setFillColor(fill);
  context->fillPath(ui::Path::roundedRect(Rect::make(0.5, 0.5, 87, 29), 15));
  context->setStrokeColor(edge);
  context->setLineWidth(1);
  context->strokePath(ui::Path::roundedRect(Rect::make(0.5, 0.5, 87, 29), 15));
  savePicture(name, *context);
}

struct Look {
  const char* suffix;
  const char* searching;
  Color light;
  Color strong;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <resources folder>\n", argv[0]);
    return 2;
  }
  folder = argv[1];
  const Look looks[] = {{"sameCity", "SS_sameCity", Color::rgb255(17, 190, 233), Color::rgb255(110, 60, 170)},
                        {"sameFuwuqi", "SS_sameFuwwuqi", Color::rgb255(255, 226, 185), Color::rgb255(170, 120, 50)},
                        {"sameJie", "SS_sameJie", Color::rgb255(17, 190, 233), Color::rgb255(30, 100, 170)},
                        {"sameFans", "SS_sameFans", Color::rgb255(130, 231, 147), Color::rgb255(50, 150, 70)}};
  for (const Look& look : looks) {
    radar(std::string("Y_") + look.suffix, look.light);
    centre(look.searching, look.strong, "搜索中");
    centre(std::string("I_") + look.suffix, look.strong, "邀请中");
    centre(std::string("S_") + look.suffix, look.strong, "邀请");
  }
  smallIcon("sameCitySmall", Color::rgb255(17, 190, 233), "城");
  smallIcon("sameJieSmall", Color::rgb255(30, 100, 170), "阶");
  smallIcon("sameFansSmall", Color::rgb255(68, 136, 79), "粉");
  sweep();
  wideButton("addGroupInfo2", Color::rgb(1, 1, 1, 0.25), Color::whiteColor(), "下一步");
  wideButton("addGroupInfo", Color::whiteColor(), Color::rgb255(72, 30, 111), "下一步，完善群信息");
  wideButton("finishInvite02", Color::rgb(1, 1, 1, 0.25), Color::whiteColor(), "完成邀请");
  wideButton("finishInvite01", Color::whiteColor(), Color::rgb255(72, 30, 111), "完成邀请");
  card("card_show", Color::whiteColor(), Color::rgb255(200, 200, 200));
  card("card_click", Color::rgb255(14, 94, 250), Color::rgb255(14, 94, 250));
  return 0;
}
