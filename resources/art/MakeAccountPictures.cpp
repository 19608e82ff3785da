// Draws the pictures of the public-account screens into the resources folder: the "..." button
// pressed, the owner mark, the article picture placeholder and the account button of the
// articles list. Everything is drawn here from shapes.
//
//   zorvi_make_account_pictures <resources folder>

#include <cstdio>
#include <filesystem>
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

std::filesystem::path accountArtFolder;

void accountArtSave(const std::string& name, GraphicsContext& context) {
  art::savePng2x(accountArtFolder, name, *context.makeImage());
}

// Three dots on the top bar's 65 × 44 button face.
void accountArtDots(const std::string& name, double alpha) {
  auto context = GraphicsContext::makeImageContext({65, 44}, 2);
  context->setFillColor(Color::white(1, alpha));
  for (int i = 0; i < 3; ++i) context->fillEllipse(Rect::make(22 + i * 9, 19.5, 5, 5));
  accountArtSave(name, *context);
}

// The owner mark: a small orange badge with "主".
void accountArtOwner(const std::string& name) {
  auto context = GraphicsContext::makeImageContext({20, 20}, 2);
  context->setFillColor(Color::rgb255(242, 140, 40));
  context->fillPath(ui::Path::roundedRect(Rect::make(1, 2, 18, 16), 3));
  context->drawText("主", Rect::make(1, 2.5, 18, 16), ui::Font::boldSystemFont(11), Color::whiteColor(),
                    ui::LineBreakMode::WordWrap, ui::TextAlignment::Center);
  accountArtSave(name, *context);
}

// The placeholder of an article's picture: a light panel with a landscape outline.
void accountArtPlaceholder(const std::string& name) {
  auto context = GraphicsContext::makeImageContext({270, 150}, 2);
  context->setFillColor(Color::rgb255(232, 232, 232));
  context->fillRect(Rect::make(0, 0, 270, 150));
  context->setFillColor(Color::rgb255(205, 205, 205));
  ui::Path hills;
  hills.moveTo({95, 100});
  hills.lineTo({120, 65});
  hills.lineTo({140, 90});
  hills.lineTo({152, 78});
  hills.lineTo({175, 100});
  hills.close();
  context->fillPath(hills);
  context->fillEllipse(Rect::make(150, 50, 14, 14));
  accountArtSave(name, *context);
}

// The account button of the articles list: a head and shoulders on the 65 × 44 button face.
void accountArtPerson(const std::string& name) {
  auto context = GraphicsContext::makeImageContext({65, 44}, 2);
  context->setFillColor(Color::whiteColor());
  context->fillEllipse(Rect::make(27, 10, 11, 11));
  context->fillPath(ui::Path::roundedRect(Rect::make(22, 23, 21, 11), 5));
  accountArtSave(name, *context);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <resources folder>\n", argv[0]);
    return 2;
  }
  accountArtFolder = argv[1];
  accountArtDots("dianxia", 0.5);
  accountArtOwner("RSSOwner");
  accountArtPlaceholder("bg_20150109B");
  accountArtPerson("personInfo");
  return 0;
}
