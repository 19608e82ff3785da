// Draws the chat screen's remaining pictures into the resources folder: the three frames of the
// voice bubble's speaker on each side (the last frame also shows while nothing plays), the round
// head of a card without a picture, the arrow at the right end of a card, the grey picture a
// news card shows until its thumbnail has come, the group roles' badges before a sender's name,
// the top bar's group button and the arrow beside a group's unread title, the team applications'
// bar icons, the add panel's mark of a new entry and the resend marker beside an own message
// that failed: a red disc with a white exclamation mark, so that it never reads as the plain red
// dot of an unread count.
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
#include "ui/TextLayout.h"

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

// A word centred in the rectangle.
void centredWord(GraphicsContext& context, const std::string& word, const Rect& rect, const ui::Font& font, Color color) {
  const ui::Size measured = ui::TextLayout::measure(word, font);
  context.drawText(word,
                   Rect::make(rect.origin.x, rect.origin.y + (rect.size.height - measured.height) / 2,
                              rect.size.width, measured.height),
                   font, color, ui::LineBreakMode::Clip, ui::TextAlignment::Center);
}

// A group role's badge before the sender's name: a 23.5 by 10.5 pill of the role's colour with
// its word in white.
void roleBadge(const std::string& name, Color fill, const std::string& word) {
  auto context = GraphicsContext::makeImageContext({23.5, 10.5}, 2, false);
  context->setFillColor(fill);
  context->fillPath(ui::Path::roundedRect(Rect::make(0, 0, 23.5, 10.5), 2.5));
  centredWord(*context, word, Rect::make(0, 0, 23.5, 10.5), ui::Font::boldSystemFont(7.5), Color::whiteColor());
  save(name, *context->makeImage());
}

// The top bar's button of a group chat: two white figures, the front one larger.
void groupButton() {
  auto context = GraphicsContext::makeImageContext({65, 44}, 2, false);
  context->setFillColor(Color::rgb(1, 1, 1, 0.75));
  context->fillEllipse(Rect::make(34, 12, 9, 9));
  context->fillPath(ui::Path::roundedRect(Rect::make(31, 23, 16, 9), 4.5));
  context->setFillColor(Color::whiteColor());
  context->fillEllipse(Rect::make(24, 10, 11, 11));
  context->fillPath(ui::Path::roundedRect(Rect::make(19, 23, 21, 11), 5));
  save("groupInfoSet", *context->makeImage());
}

// The arrow beside a group's unread title: a white ring with a downward chevron; dimmer pressed.
void unreadArrow(const std::string& name, double alpha) {
  auto context = GraphicsContext::makeImageContext({13, 13}, 2, false);
  const Color ink = Color::rgb(1, 1, 1, alpha);
  context->setStrokeColor(ink);
  context->setLineWidth(1.2);
  context->strokeEllipse(Rect::make(0.6, 0.6, 11.8, 11.8));
  context->setLineCap(ui::LineCap::Round);
  context->setLineWidth(1.4);
  context->strokeLine({4, 5.5}, {6.5, 8});
  context->strokeLine({6.5, 8}, {9, 5.5});
  save(name, *context->makeImage());
}

// The team applications' bar (white on yellow): a figure with a plus at the left, a chevron at
// the right.
void teamApplyIcons() {
  auto left = GraphicsContext::makeImageContext({26, 26}, 2, false);
  left->setFillColor(Color::whiteColor());
  left->fillEllipse(Rect::make(6, 4, 9, 9));
  left->fillPath(ui::Path::roundedRect(Rect::make(2, 15, 17, 9), 4.5));
  left->setStrokeColor(Color::whiteColor());
  left->setLineWidth(2);
  left->strokeLine({21, 8}, {21, 16});
  left->strokeLine({17, 12}, {25, 12});
  save("team_apply_icon_chat", *left->makeImage());

  auto right = GraphicsContext::makeImageContext({22, 22}, 2, false);
  right->setStrokeColor(Color::whiteColor());
  right->setLineWidth(2.2);
  right->setLineCap(ui::LineCap::Round);
  right->strokeLine({8, 5}, {14, 11});
  right->strokeLine({14, 11}, {8, 17});
  save("team_right_top", *right->makeImage());
}

// The mark of a new entry on the add panel: a red disc with "新".
void newMark() {
  auto context = GraphicsContext::makeImageContext({26.5, 26.5}, 2, false);
  context->setFillColor(Color::rgb255(240, 60, 50));
  context->fillEllipse(Rect::make(3, 3, 20.5, 20.5));
  centredWord(*context, "新", Rect::make(3, 3, 20.5, 20.5), ui::Font::boldSystemFont(11), Color::whiteColor());
  save("150110newIcon", *context->makeImage());
}

}  // namespace

// The resend marker of a failed message, 24 points: a red disc and a white exclamation mark.
void failMarker() {
  auto context = GraphicsContext::makeImageContext({24, 24}, 2, false);
  context->setFillColor(Color::rgb255(230, 60, 60));
  context->fillEllipse(Rect::make(0.25, 0.25, 23.5, 23.5));
  context->setFillColor(Color::whiteColor());
  context->fillPath(ui::Path::roundedRect(Rect::make(10.5, 4.5, 3, 10.5), 1.5));
  context->fillEllipse(Rect::make(10.25, 16.75, 3.5, 3.5));
  save("fail_bg", *context->makeImage());
}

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
  roleBadge("ImQUNZhu", Color::rgb255(246, 166, 35), "群主");
  roleBadge("ImGuanLI", Color::rgb255(74, 144, 226), "管理");
  groupButton();
  unreadArrow("group_chat_title_img_normal", 1);
  unreadArrow("group_chat_title_img_click", 0.5);
  teamApplyIcons();
  newMark();
  failMarker();
  return 0;
}
