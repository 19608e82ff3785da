// Draws the pictures of the lists of people into the resources folder: the small gender marks of
// the shared user row and the visitor record's empty-state picture in its three sizes. Everything
// is drawn here from shapes.
//
//   zorvi_make_relation_pictures <resources folder>

#include <cmath>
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

std::filesystem::path folder;

void save(const std::string& name, GraphicsContext& context) { art::savePng2x(folder, name, *context.makeImage()); }

// A round mark (20 by 20) with the male sign (an arrow up and right) or the female sign (a cross
// below).
void genderMark(const std::string& name, bool male) {
  auto c = GraphicsContext::makeImageContext({20, 20}, 2);
  c->setFillColor(male ? Color::rgb255(74, 144, 217) : Color::rgb255(236, 98, 146));
  c->fillEllipse(Rect::make(0, 0, 20, 20));
  c->setStrokeColor(Color::whiteColor());
  c->setLineWidth(1.6);
  c->setLineCap(ui::LineCap::Round);
  if (male) {
    c->strokeEllipse(Rect::make(4.5, 7.5, 8, 8));
    c->strokeLine({11.5, 8.5}, {15.5, 4.5});
    c->strokeLine({12, 4.5}, {15.5, 4.5});
    c->strokeLine({15.5, 4.5}, {15.5, 8});
  } else {
    c->strokeEllipse(Rect::make(6, 3.5, 8, 8));
    c->strokeLine({10, 11.5}, {10, 17});
    c->strokeLine({7.5, 14.5}, {12.5, 14.5});
  }
  save(name, *c);
}

// The empty visitor record: an open door with footprints leading to it, on a soft round ground.
void emptyVisitors(const std::string& name, double width, double height) {
  auto c = GraphicsContext::makeImageContext({width, height}, 2);
  const double s = width / 174.5;
  c->setFillColor(Color::rgb255(238, 242, 247));
  c->fillEllipse(Rect::make(6 * s, 16 * s, 162 * s, 140 * s));
  // The door and its frame.
  c->setFillColor(Color::rgb255(205, 214, 226));
  c->fillPath(ui::Path::roundedRect(Rect::make(58 * s, 26 * s, 58 * s, 92 * s), 6 * s));
  c->setFillColor(Color::rgb255(255, 255, 255));
  c->fillPath(ui::Path::roundedRect(Rect::make(64 * s, 32 * s, 46 * s, 86 * s), 4 * s));
  c->setFillColor(Color::rgb255(120, 170, 230));
  c->fillPath(ui::Path::roundedRect(Rect::make(64 * s, 32 * s, 30 * s, 86 * s), 4 * s));
  c->setFillColor(Color::rgb255(255, 214, 102));
  c->fillEllipse(Rect::make(86 * s, 74 * s, 5 * s, 5 * s));
  // Footprints towards the door.
  c->setFillColor(Color::rgb255(170, 182, 198));
  for (int i = 0; i < 4; ++i) {
    const double x = (30 + 12 * i) * s + (i % 2) * 8 * s;
    const double y = (146 - 9 * i) * s;
    c->fillEllipse(Rect::make(x, y, 7 * s, 10 * s));
    c->fillEllipse(Rect::make(x + 1 * s, y - 5 * s, 5 * s, 4 * s));
  }
  // Two small stars of welcome.
  c->setStrokeColor(Color::rgb255(255, 190, 80));
  c->setLineWidth(2 * s);
  c->setLineCap(ui::LineCap::Round);
  for (const auto& [x, y] : {std::pair{136.0, 40.0}, std::pair{32.0, 52.0}}) {
    c->strokeLine({(x - 6) * s, y * s}, {(x + 6) * s, y * s});
    c->strokeLine({x * s, (y - 6) * s}, {x * s, (y + 6) * s});
  }
  save(name, *c);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <resources folder>\n", argv[0]);
    return 2;
  }
  folder = argv[1];
  genderMark("gender_boy01", true);
  genderMark("gender_girl01", false);
  emptyVisitors("visitors_image_640", 174.5, 163.5);
  emptyVisitors("visitors_image_750", 208, 195);
  emptyVisitors("visitors_image_1242", 230, 215);
  return 0;
}
