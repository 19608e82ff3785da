// Draws the pictures of the channel screens into the resources folder: the information button of
// a channel's top bar (normal and pressed) and the publish and follow marks of its bottom bar.
// Everything is drawn here from shapes.
//
//   zorvi_make_channel_pictures <resources folder>

#include <cstdio>
#include <filesystem>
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
  return 0;
}
