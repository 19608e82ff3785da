// Draws the pictures of the channel screens into the resources folder: the information button of
// a channel's top bar (normal and pressed), the publish and follow marks of its bottom bar, the
// publish panel's picture button, the creation wizard's pictures (conditions, kinds, the
// nickname notice), the marks of the like and vote notices and a post's like control. Everything is drawn here from
// shapes.
//
//   zorvi_make_channel_pictures <resources folder>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "SavePicture.h"
#include "ui/Color.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/Path.h"

namespace {

using ui::Color;
using ui::GraphicsContext;
using ui::Rect;

std::filesystem::path channelArtFolder;

void channelArtSave(const std::string& name, GraphicsContext& context) {
  art::savePng2x(channelArtFolder, name, *context.makeImage());
}

// The information button: an "i" in a ring on the top bar's 65 × 44 button face.
void channelArtInfo(const std::string& name, double alpha) {
  auto context = GraphicsContext::makeImageContext({65, 44}, 2);
  context->setStrokeColor(Color::white(1, alpha));
  context->setFillColor(Color::white(1, alpha));
  context->setLineWidth(1.6);
  context->strokeEllipse(Rect::make(22.5, 11, 22, 22));
  context->fillEllipse(Rect::make(32, 15.5, 3, 3));
  context->fillPath(ui::Path::roundedRect(Rect::make(32.2, 20.5, 2.6, 8.5), 1.2));
  channelArtSave(name, *context);
}

// The publish mark: a pencil over a line, grey like the bar's texts.
void channelArtPublish(const std::string& name) {
  auto context = GraphicsContext::makeImageContext({25, 25}, 2);
  const Color grey = Color::rgb255(144, 144, 144);
  context->setFillColor(grey);
  ui::Path pencil;
  pencil.moveTo({6, 17});
  pencil.lineTo({16, 7});
  pencil.lineTo({19, 10});
  pencil.lineTo({9, 20});
  pencil.lineTo({5, 21});
  pencil.close();
  context->fillPath(pencil);
  context->fillRect(Rect::make(12, 20.5, 9, 1.5));
  channelArtSave(name, *context);
}

// The follow mark: a "+" in a ring.
void channelArtFollow(const std::string& name) {
  auto context = GraphicsContext::makeImageContext({25, 25}, 2);
  const Color grey = Color::rgb255(144, 144, 144);
  context->setStrokeColor(grey);
  context->setLineWidth(1.6);
  context->strokeEllipse(Rect::make(3.5, 3.5, 18, 18));
  context->setLineWidth(2);
  context->strokeLine({12.5, 8}, {12.5, 17});
  context->strokeLine({8, 12.5}, {17, 12.5});
  channelArtSave(name, *context);
}

// A picture of a landscape: a sun over two hills in a frame.
void channelArtLandscape(GraphicsContext& context, const Rect& frame, Color colour) {
  context.setStrokeColor(colour);
  context.setFillColor(colour);
  context.setLineWidth(frame.width() / 18);
  context.strokePath(ui::Path::roundedRect(frame, frame.width() / 9));
  const double x = frame.x();
  const double y = frame.y();
  const double w = frame.width();
  const double h = frame.height();
  context.fillEllipse(Rect::make(x + w * 0.62, y + h * 0.2, w * 0.16, w * 0.16));
  ui::Path hills;
  hills.moveTo({x + w * 0.1, y + h * 0.85});
  hills.lineTo({x + w * 0.38, y + h * 0.45});
  hills.lineTo({x + w * 0.58, y + h * 0.7});
  hills.lineTo({x + w * 0.7, y + h * 0.58});
  hills.lineTo({x + w * 0.9, y + h * 0.85});
  hills.close();
  context.fillPath(hills);
}

// The publish panel's picture button: a landscape in grey on light grey.
void channelArtPublishImage(const std::string& name) {
  auto context = GraphicsContext::makeImageContext({36, 36}, 2);
  context->setFillColor(Color::rgb255(243, 243, 243));
  context->fillPath(ui::Path::roundedRect(Rect::make(0, 0, 36, 36), 4));
  channelArtLandscape(*context, Rect::make(8, 9, 20, 18), Color::rgb255(160, 160, 160));
  channelArtSave(name, *context);
}

// A condition's mark: met a white tick on green, not met a white cross on grey.
void channelArtCondition(const std::string& name, bool met) {
  auto context = GraphicsContext::makeImageContext({14, 14}, 2);
  context->setFillColor(met ? Color::rgb255(76, 184, 96) : Color::rgb255(190, 190, 190));
  context->fillEllipse(Rect::make(0, 0, 14, 14));
  context->setStrokeColor(Color::whiteColor());
  context->setLineWidth(1.6);
  if (met) {
    ui::Path tick;
    tick.moveTo({3.8, 7.2});
    tick.lineTo({6.2, 9.6});
    tick.lineTo({10.4, 4.8});
    context->strokePath(tick);
  } else {
    context->strokeLine({4.5, 4.5}, {9.5, 9.5});
    context->strokeLine({9.5, 4.5}, {4.5, 9.5});
  }
  channelArtSave(name, *context);
}

// The conditions page's picture: a tower sending waves to three channel cards.
void channelArtConditionsBanner(const std::string& name) {
  auto context = GraphicsContext::makeImageContext({320, 216}, 2);
  context->drawLinearGradient({Color::rgb255(214, 240, 252), Color::rgb255(255, 255, 255)}, {0, 1}, {160, 0},
                              {160, 216});
  const Color blue = Color::rgb255(1, 186, 248);
  context->setStrokeColor(blue);
  context->setLineWidth(5);
  context->strokeLine({160, 80}, {135, 150});
  context->strokeLine({160, 80}, {185, 150});
  context->strokeLine({143, 128}, {177, 128});
  context->setFillColor(blue);
  context->fillEllipse(Rect::make(150, 70, 20, 20));
  context->setLineWidth(3);
  for (int ring = 1; ring <= 3; ++ring) {
    const double r = 18.0 * ring + 8;
    context->strokePath(ui::Path::arc({160, 80}, r, -2.4, -0.75, true));
  }
  // Two channel cards at the sides, one under the tower.
  const Rect cards[] = {Rect::make(24, 34, 72, 44), Rect::make(224, 34, 72, 44), Rect::make(124, 160, 72, 44)};
  const Color colours[] = {Color::rgb255(255, 151, 151), Color::rgb255(76, 184, 96), Color::rgb255(116, 139, 197)};
  for (int i = 0; i < 3; ++i) {
    context->setFillColor(colours[i]);
    context->fillPath(ui::Path::roundedRect(cards[i], 8));
    context->setFillColor(Color::whiteColor());
    context->fillRect(Rect::make(cards[i].x() + 10, cards[i].y() + 12, 52, 5));
    context->fillRect(Rect::make(cards[i].x() + 10, cards[i].y() + 24, 36, 5));
  }
  channelArtSave(name, *context);
}

// A kind's picture: a coloured rounded square with the kind's sign in white.
void channelArtKind(const std::string& name, Color colour, int sign) {
  auto context = GraphicsContext::makeImageContext({50, 50}, 2);
  context->setFillColor(colour);
  context->fillPath(ui::Path::roundedRect(Rect::make(0, 0, 50, 50), 10));
  context->setFillColor(Color::whiteColor());
  if (sign == 0) {  // text: lines
    for (int i = 0; i < 4; ++i) context->fillRect(Rect::make(12, 13 + i * 7, i == 3 ? 16 : 26, 3));
  } else if (sign == 1) {  // picture and text
    channelArtLandscape(*context, Rect::make(11, 11, 28, 24), Color::whiteColor());
    context->setFillColor(Color::whiteColor());
    context->fillRect(Rect::make(11, 38, 20, 3));
  } else {  // vote: bars
    context->fillRect(Rect::make(12, 28, 6, 12));
    context->fillRect(Rect::make(22, 14, 6, 26));
    context->fillRect(Rect::make(32, 22, 6, 18));
  }
  channelArtSave(name, *context);
}

// The nickname notice's picture: a crowned owner and two members with name tags, as a JPEG.
void channelArtNicknames(const std::string& name) {
  auto context = GraphicsContext::makeImageContext({300, 139}, 2);
  context->drawLinearGradient({Color::rgb255(1, 186, 248), Color::rgb255(116, 139, 197)}, {0, 1}, {0, 0}, {300, 139});
  const auto person = [&](double x, double size, Color colour) {
    context->setFillColor(colour);
    context->fillEllipse(Rect::make(x - size / 2, 40, size, size));
    context->fillPath(ui::Path::roundedRect(Rect::make(x - size * 0.8, 42 + size, size * 1.6, size), size / 2));
    context->setFillColor(Color::white(1, 0.9));
    context->fillPath(ui::Path::roundedRect(Rect::make(x - 24, 112, 48, 14), 7));
  };
  person(150, 30, Color::rgb255(255, 210, 90));
  person(70, 24, Color::white(1, 0.85));
  person(230, 24, Color::white(1, 0.85));
  context->setFillColor(Color::rgb255(255, 210, 90));
  ui::Path crown;
  crown.moveTo({136, 36});
  crown.lineTo({140, 22});
  crown.lineTo({146, 30});
  crown.lineTo({150, 18});
  crown.lineTo({154, 30});
  crown.lineTo({160, 22});
  crown.lineTo({164, 36});
  crown.close();
  context->fillPath(crown);
  const std::string bytes = context->makeImage()->jpegData(0.9);
  std::ofstream out(channelArtFolder / (name + "@2x.jpg"), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  std::printf("%s@2x.jpg (%zu bytes)\n", name.c_str(), bytes.size());
}

// The like notice's mark: a pink heart.
void channelArtHeart(const std::string& name) {
  auto context = GraphicsContext::makeImageContext({16.5, 13}, 2);
  context->setFillColor(Color::rgb255(255, 151, 151));
  ui::Path heart;
  heart.moveTo({8.25, 12.5});
  heart.curveTo({0.3, 4.2}, {2.5, 9.5}, {0.3, 6.8});
  heart.curveTo({8.25, 2.6}, {0.3, 0.2}, {6.2, -0.4});
  heart.curveTo({16.2, 4.2}, {10.3, -0.4}, {16.2, 0.2});
  heart.curveTo({8.25, 12.5}, {16.2, 6.8}, {14, 9.5});
  heart.close();
  context->fillPath(heart);
  channelArtSave(name, *context);
}

// A heart filling the rectangle, its point at the bottom.
ui::Path channelArtHeartPath(const Rect& frame) {
  const auto at = [&](double x, double y) {
    return ui::Point{frame.minX() + x / 16.5 * frame.width(), frame.minY() + y / 13 * frame.height()};
  };
  ui::Path heart;
  heart.moveTo(at(8.25, 12.5));
  heart.curveTo(at(0.3, 4.2), at(2.5, 9.5), at(0.3, 6.8));
  heart.curveTo(at(8.25, 2.6), at(0.3, 0.2), at(6.2, -0.4));
  heart.curveTo(at(16.2, 4.2), at(10.3, -0.4), at(16.2, 0.2));
  heart.curveTo(at(8.25, 12.5), at(16.2, 6.8), at(14, 9.5));
  heart.close();
  return heart;
}

// A post's like control, 22 points square: a heart in a ring. Not liked, the heart is an outline
// in grey; liked, it is filled in red. The post's health (0 to 4) shows as that many quarters of
// the ring drawn in the heart's colour from the top; pressed, everything is darker.
void channelArtLike(const std::string& name, int health, bool liked, bool pressed) {
  auto context = GraphicsContext::makeImageContext({22, 22}, 2);
  const double dim = pressed ? 0.75 : 1;
  const Color mark = liked ? Color::rgb255(235, 80, 100) : Color::rgb255(150, 150, 150);
  const Color shown = Color::rgb(mark.red * dim, mark.green * dim, mark.blue * dim, 1);
  context->setLineWidth(1.5);
  context->setStrokeColor(Color::rgb255(220, 220, 220));
  context->strokeEllipse(Rect::make(1.5, 1.5, 19, 19));
  if (health > 0) {
    constexpr double kTop = -1.5707963267948966;
    context->setStrokeColor(shown);
    context->setLineCap(ui::LineCap::Round);
    context->strokePath(ui::Path::arc({11, 11}, 9.5, kTop, kTop + health * 1.5707963267948966, true));
  }
  const ui::Path heart = channelArtHeartPath(Rect::make(6, 7, 10, 8));
  if (liked) {
    context->setFillColor(shown);
    context->fillPath(heart);
  } else {
    context->setStrokeColor(shown);
    context->setLineWidth(1.3);
    context->strokePath(heart);
  }
  channelArtSave(name, *context);
}

// The vote notice's mark: three blue bars in a rounded square.
void channelArtVoteMark(const std::string& name) {
  auto context = GraphicsContext::makeImageContext({14, 14}, 2);
  context->setFillColor(Color::rgb255(147, 198, 228));
  context->fillPath(ui::Path::roundedRect(Rect::make(0, 0, 14, 14), 3));
  context->setFillColor(Color::whiteColor());
  context->fillRect(Rect::make(3, 7.5, 2, 4));
  context->fillRect(Rect::make(6, 3, 2, 8.5));
  context->fillRect(Rect::make(9, 5.5, 2, 6));
  channelArtSave(name, *context);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <resources folder>\n", argv[0]);
    return 2;
  }
  channelArtFolder = argv[1];
  channelArtInfo("channel_info_normal", 1);
  channelArtInfo("channel_info_click", 0.5);
  channelArtPublish("fabiao");
  channelArtFollow("channel_guanzhu");
  channelArtPublishImage("publish-image");
  channelArtCondition("channelAbstract-1", false);
  channelArtCondition("channelAbstract-2", true);
  channelArtConditionsBanner("channelAbstract-3");
  channelArtKind("channel-4", Color::rgb255(116, 139, 197), 0);
  channelArtKind("channel-5", Color::rgb255(1, 186, 248), 1);
  channelArtKind("channel-vote", Color::rgb255(255, 151, 151), 2);
  channelArtNicknames("channel-nick1");
  channelArtHeart("praise_notifity_icon");
  channelArtVoteMark("vote_notifity_icon");
  // A post's like control: not liked ("zan-a", by health "zan-a1" to "zan-a4"; pressed "zan-ab…")
  // and liked ("zan-b1" to "zan-b4").
  for (int health = 0; health <= 4; ++health) {
    const std::string level = health == 0 ? "" : std::to_string(health);
    channelArtLike("zan-a" + level, health, false, false);
    channelArtLike("zan-ab" + level, health, false, true);
    if (health > 0) channelArtLike("zan-b" + level, health, true, false);
  }
  return 0;
}
