// Draws the pictures of the group pages into the resources folder: the header backgrounds of the
// five kinds of group, the manage and more buttons, the chat bar's mark, the notice card and its
// button faces, the join form's row and OK button and a small placeholder. Everything is drawn
// here from shapes and text.
//
//   zorvi_make_group_pictures <resources folder>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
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

void saveJpeg(const std::string& name, GraphicsContext& context) {
  const std::string bytes = context.makeImage()->jpegData(0.9);
  std::ofstream out(folder / (name + "@2x.jpg"), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  std::printf("%s@2x.jpg (%zu bytes)\n", name.c_str(), bytes.size());
}

// A header of 320 × 320: a dark gradient of the kind's colour, soft rings and the kind's name
// near the top, leaving the middle to the group's round picture.
void header(const std::string& name, Color top, Color bottom, const std::string& kind) {
  auto context = GraphicsContext::makeImageContext({320, 320}, 2);
  context->drawLinearGradient({top, bottom}, {}, {0, 0}, {0, 320});
  context->setStrokeColor(Color::rgb(1, 1, 1, 0.08));
  for (int ring = 1; ring <= 5; ++ring) {
    context->setLineWidth(1.5);
    const double r = 40.0 * ring;
    context->strokeEllipse(Rect::make(160 - r, 200 - r, 2 * r, 2 * r));
  }
  context->drawText(kind, Rect::make(0, 80, 320, 40), ui::Font::boldSystemFont(26),
                    Color::rgb(1, 1, 1, 0.35), ui::LineBreakMode::TruncateTail,
                    ui::TextAlignment::Center);
  saveJpeg(name, *context);
}

void manageButton() {
  auto context = GraphicsContext::makeImageContext({69, 24}, 2);
  context->setFillColor(Color::rgb(0, 0, 0, 0.35));
  context->fillPath(ui::Path::roundedRect(Rect::make(0.5, 0.5, 68, 23), 11.5));
  context->setStrokeColor(Color::rgb(1, 1, 1, 0.8));
  context->setLineWidth(1);
  context->strokePath(ui::Path::roundedRect(Rect::make(0.5, 0.5, 68, 23), 11.5));
  context->drawText("群管理", Rect::make(0, 4, 69, 16), ui::Font::systemFont(12),
                    Color::whiteColor(), ui::LineBreakMode::TruncateTail, ui::TextAlignment::Center);
  savePicture("groupManageIMG2", *context);
}

// The chat bar's mark: a speech bubble and "进入群聊".
void chatMark(const std::string& name, Color color) {
  auto context = GraphicsContext::makeImageContext({58.5, 18}, 2);
  context->setFillColor(color);
  context->fillPath(ui::Path::roundedRect(Rect::make(0, 2, 16, 12), 3));
  ui::Path tail;
  tail.moveTo({4, 13});
  tail.lineTo({4, 17});
  tail.lineTo({8, 13});
  tail.close();
  context->fillPath(tail);
  context->drawText("进入群聊", Rect::make(18, 1, 40.5, 16), ui::Font::systemFont(10), color,
                    ui::LineBreakMode::TruncateTail, ui::TextAlignment::Left);
  savePicture(name, *context);
}

// The notice card: white with a hairline and round corners; drawn small, stretched by the rows.
void noticeCard() {
  auto context = GraphicsContext::makeImageContext({40, 40}, 2);
  context->setFillColor(Color::whiteColor());
  context->fillPath(ui::Path::roundedRect(Rect::make(0.5, 0.5, 39, 39), 4));
  context->setStrokeColor(Color::white(0.85));
  context->setLineWidth(0.5);
  context->strokePath(ui::Path::roundedRect(Rect::make(0.5, 0.5, 39, 39), 4));
  savePicture("group_cell_bg", *context);
}

void lineButton(const std::string& name, Color fill) {
  auto context = GraphicsContext::makeImageContext({20, 33}, 2);
  context->setFillColor(fill);
  context->fillRect(Rect::make(0, 0, 20, 33));
  context->setFillColor(Color::white(0.88));
  context->fillRect(Rect::make(0, 0, 20, 0.5));
  savePicture(name, *context);
}

// The character row of the join request: a white rounded field as wide as the row (the screen
// less 10 points on each side), so that its corners stay round.
void cardField() {
  auto context = GraphicsContext::makeImageContext({300, 40}, 2);
  context->setFillColor(Color::whiteColor());
  context->fillPath(ui::Path::roundedRect(Rect::make(0.5, 0.5, 299, 39), 5));
  context->setStrokeColor(Color::white(200.0 / 255));
  context->setLineWidth(1);
  context->strokePath(ui::Path::roundedRect(Rect::make(0.5, 0.5, 299, 39), 5));
  savePicture("group_cardtf", *context);
}

void okButton() {
  auto context = GraphicsContext::makeImageContext({65, 44}, 2);
  context->setStrokeColor(Color::whiteColor());
  context->setLineWidth(2.5);
  context->setLineCap(ui::LineCap::Round);
  context->strokeLine({24, 22}, {30, 28});
  context->strokeLine({30, 28}, {42, 15});
  savePicture("okButton", *context);
}

void channelPlaceholder() {
  auto context = GraphicsContext::makeImageContext({40, 40}, 2);
  context->setFillColor(Color::rgb255(226, 228, 232));
  context->fillRect(Rect::make(0, 0, 40, 40));
  context->setFillColor(Color::rgb255(196, 199, 205));
  context->fillEllipse(Rect::make(13, 9, 14, 14));
  context->fillPath(ui::Path::roundedRect(Rect::make(8, 25, 24, 12), 6));
  savePicture("channelPlaceholder", *context);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <resources folder>\n", argv[0]);
    return 2;
  }
  folder = argv[1];
  header("P_samecity", Color::rgb255(64, 110, 170), Color::rgb255(30, 36, 52), "同城群");
  header("P_sameFans", Color::rgb255(186, 84, 120), Color::rgb255(44, 30, 46), "粉丝群");
  header("P_sameJie", Color::rgb255(150, 120, 60), Color::rgb255(42, 36, 30), "同阶群");
  header("P_samerealm", Color::rgb255(60, 140, 120), Color::rgb255(28, 44, 44), "同服群");
  header("P_sameHobby", Color::rgb255(120, 90, 170), Color::rgb255(36, 30, 52), "兴趣群");
  manageButton();
  chatMark("longChat01", Color::rgb255(232, 232, 232));
  chatMark("longChat03", Color::rgb255(232, 232, 232));
  noticeCard();
  lineButton("line_btn_normal", Color::whiteColor());
  lineButton("line_btn_click", Color::white(0.92));
  cardField();
  okButton();
  channelPlaceholder();
  return 0;
}
