// Draws the pictures of the groups page, the group browser and the group type chooser into the
// resources folder: the browser's filter button, the member badge's small person, and the round
// icons of the five group types. Everything is drawn here from shapes and text.
//
//   zorvi_make_group_browse_pictures <resources folder>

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

std::filesystem::path folder;

void savePicture(const std::string& name, GraphicsContext& context) {
  art::savePng2x(folder, name, *context.makeImage());
}

// The filter button: a white rounded face with a funnel and "筛选".
void filterButton() {
  auto context = GraphicsContext::makeImageContext({64.5, 28}, 2);
  context->setFillColor(Color::whiteColor());
  context->fillPath(ui::Path::roundedRect(Rect::make(0, 0, 64.5, 28), 3));
  ui::Path funnel;
  funnel.moveTo({9, 8});
  funnel.lineTo({21, 8});
  funnel.lineTo({16.5, 14});
  funnel.lineTo({16.5, 20});
  funnel.lineTo({13.5, 21.5});
  funnel.lineTo({13.5, 14});
  funnel.close();
  context->setFillColor(Color::rgb255(14, 94, 250));
  context->fillPath(funnel);
  context->drawText("筛选", Rect::make(24, 5, 36, 18), ui::Font::systemFont(13), Color::rgb255(14, 94, 250),
                    ui::LineBreakMode::TruncateTail, ui::TextAlignment::Center);
  savePicture("screening_icon", *context);
}

// A small white person: a head over shoulders.
void personIcon() {
  auto context = GraphicsContext::makeImageContext({10, 10}, 2);
  context->setFillColor(Color::whiteColor());
  context->fillEllipse(Rect::make(3, 0.5, 4, 4));
  context->fillPath(ui::Path::roundedRect(Rect::make(1, 5.5, 8, 4.5), 2));
  savePicture("人数ICON", *context);
}

// A group type's round icon: a coloured disc with the type's character.
void typeIcon(const std::string& name, Color color, const std::string& mark) {
  auto context = GraphicsContext::makeImageContext({50, 50}, 2);
  context->setFillColor(color);
  context->fillEllipse(Rect::make(1, 1, 48, 48));
  context->setStrokeColor(Color::rgb(1, 1, 1, 0.5));
  context->setLineWidth(1.5);
  context->strokeEllipse(Rect::make(5, 5, 40, 40));
  context->drawText(mark, Rect::make(0, 12, 50, 26), ui::Font::boldSystemFont(20), Color::whiteColor(),
                    ui::LineBreakMode::TruncateTail, ui::TextAlignment::Center);
  savePicture(name, *context);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <resources folder>\n", argv[0]);
    return 2;
  }
  folder = argv[1];
  filterButton();
  personIcon();
  typeIcon("sameCity", Color::rgb255(17, 190, 233), "城");
  typeIcon("sameFuwuqi", Color::rgb255(201, 153, 84), "服");
  typeIcon("sameJIe", Color::rgb255(17, 64, 113), "阶");
  typeIcon("sameFans", Color::rgb255(68, 136, 79), "粉");
  typeIcon("sameHobby", Color::rgb255(150, 90, 200), "趣");
  return 0;
}
