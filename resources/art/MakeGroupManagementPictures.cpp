// Draws the pictures of the group management screens into the resources folder: the marks of
// picked members and contacts, the top bar's remove and select-all faces, the blue buttons, the
// chosen strip's end item, the add-photo tile and the default header of the information editor.
// Everything is drawn here from shapes and text.
//
//   zorvi_make_group_management_pictures <resources folder>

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

// Shared by the whole program: main fills it from its single argument before the first picture is
// drawn, and both save and defaultHeader build on it. Called earlier, defaultHeader would write
// into the working directory, since an empty path joined with a name is just the name.
std::filesystem::path folder;
const Color kBlue = Color::rgb255(1, 187, 248);

void save(const std::string& name, GraphicsContext& context) {
  art::savePng2x(folder, name, *context.makeImage());
}

void tick(GraphicsContext& context, double size) {
  ui::Path path;
  path.moveTo({size * 0.27, size * 0.52});
  path.lineTo({size * 0.44, size * 0.68});
  path.lineTo({size * 0.74, size * 0.34});
  context.setStrokeColor(Color::whiteColor());
  context.setLineWidth(size * 0.1);
  context.strokePath(path);
}

// A filled round mark with a tick, or an empty ring.
void mark(const std::string& name, bool on) {
  auto context = GraphicsContext::makeImageContext({20, 20}, 2);
  if (on) {
    context->setFillColor(kBlue);
    context->fillEllipse(Rect::make(1, 1, 18, 18));
    tick(*context, 20);
  } else {
    context->setStrokeColor(Color::white(0.78));
    context->setLineWidth(1.5);
    // The stroke straddles its outline, so the inset of 1.5 puts the ring's outer edge at 0.75,
    // inside the picture.
    context->strokeEllipse(Rect::make(1.5, 1.5, 17, 17));
  }
  save(name, *context);
}

// A top bar face: white text centred in 65 × 44.
void barText(const std::string& name, const std::string& text) {
  auto context = GraphicsContext::makeImageContext({65, 44}, 2);
  context->drawText(text, Rect::make(0, 13, 65, 20), ui::Font::systemFont(15), Color::whiteColor(),
                    ui::LineBreakMode::TruncateTail, ui::TextAlignment::Center);
  save(name, *context);
}

void blueButton(const std::string& name, double width, double height, double radius) {
  auto context = GraphicsContext::makeImageContext({width, height}, 2);
  context->setFillColor(kBlue);
  context->fillPath(ui::Path::roundedRect(Rect::make(0, 0, width, height), radius));
  save(name, *context);
}

// The strip's end item: a dashed square with a plus.
void billboard() {
  auto context = GraphicsContext::makeImageContext({34, 34}, 2);
  context->setStrokeColor(Color::white(0.7));
  context->setLineWidth(1.2);
  context->setLineDash({3, 2});
  context->strokePath(ui::Path::roundedRect(Rect::make(1, 1, 32, 32), 4));
  // Back to a solid line, or the plus would come out dashed like the frame.
  context->setLineDash({});
  context->setLineWidth(2);
  context->strokeLine({17, 10}, {17, 24});
  context->strokeLine({10, 17}, {24, 17});
  save("find_billboard", *context);
}

void addPhoto() {
  auto context = GraphicsContext::makeImageContext({100, 100}, 2);
  context->setFillColor(Color::white(0.93));
  context->fillRect(Rect::make(0, 0, 100, 100));
  context->setStrokeColor(Color::white(0.7));
  context->setLineWidth(3);
  // The plus is centred on (50, 42), above the tile's middle, and ends at 58 to leave room for the
  // words that start at 66.
  context->strokeLine({50, 26}, {50, 58});
  context->strokeLine({34, 42}, {66, 42});
  context->drawText("添加照片", Rect::make(0, 66, 100, 18), ui::Font::systemFont(12), Color::white(0.55),
                    ui::LineBreakMode::TruncateTail, ui::TextAlignment::Center);
  save("tianjiazhaopian", *context);
}

// Writes its file itself because this picture is a JPEG, while save produces PNG; the "@2x" is
// therefore spelled out in the name.
void defaultHeader() {
  auto context = GraphicsContext::makeImageContext({320, 320}, 2);
  context->drawLinearGradient({Color::rgb255(70, 96, 130), Color::rgb255(30, 34, 44)}, {}, {0, 0}, {0, 320});
  context->setStrokeColor(Color::rgb(1, 1, 1, 0.08));
  context->setLineWidth(1.5);
  for (int ring = 1; ring <= 5; ++ring) {
    // The rings share the centre (160, 200) with radii 40 to 200. The fifth spans -40 to 360
    // across and 0 to 400 down, so the picture's edges cut it off.
    const double r = 40.0 * ring;
    context->strokeEllipse(Rect::make(160 - r, 200 - r, 2 * r, 2 * r));
  }
  context->drawText("群组", Rect::make(0, 80, 320, 40), ui::Font::boldSystemFont(26),
                    Color::rgb(1, 1, 1, 0.35), ui::LineBreakMode::TruncateTail, ui::TextAlignment::Center);
  const std::string bytes = context->makeImage()->jpegData(0.9);
  // Binary mode keeps line-end translation from altering the JPEG bytes, and truncation replaces
  // the result of an earlier run.
  std::ofstream out(folder / "groupinfo_top@2x.jpg", std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  std::printf("groupinfo_top@2x.jpg (%zu bytes)\n", bytes.size());
}

}  // namespace

int main(int argc, char** argv) {
  // The count includes the program's name, so 2 means exactly one argument; otherwise nothing is
  // drawn.
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <resources folder>\n", argv[0]);
    return 2;
  }
  folder = argv[1];
  mark("select_groupMember", true);
  mark("choose", true);
  mark("unchoose", false);
  barText("removeGroupMember", "移除");
  barText("allSelect", "全选");
  barText("allNoSelect", "全不选");
  // The same faces as allSelect and allNoSelect under second names; change the words in both pairs
  // together.
  barText("choose_all_normal", "全选");
  barText("choose_no_normal", "全不选");
  blueButton("group_list_btn1", 300, 44, 5);
  blueButton("addmembers_ok", 55, 25, 4);
  billboard();
  addPhoto();
  defaultHeader();
  return 0;
}
