// Draws the pictures of the team pages into the resources folder: the captain's and the
// players' corner badges of the team rows, the create button of the top bars and the icons of
// the board's team entry, and the marks of a chosen and an unchosen group row of the create-team
// page. Everything is drawn here from shapes.
//
//   zorvi_make_team_pictures <resources folder>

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

std::filesystem::path teamArtFolder;

void teamArtSave(const std::string& name, GraphicsContext& context) {
  art::savePng2x(teamArtFolder, name, *context.makeImage());
}

// A five-pointed star around the centre.
ui::Path teamArtStar(ui::Point centre, double outer, double inner) {
  ui::Path star;
  for (int i = 0; i < 10; ++i) {
    const double angle = -M_PI / 2 + i * M_PI / 5;
    const double radius = i % 2 == 0 ? outer : inner;
    const ui::Point point{centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)};
    if (i == 0) {
      star.moveTo(point);
    } else {
      star.lineTo(point);
    }
  }
  star.close();
  return star;
}

// The badge in a row's top-right corner: a coloured corner triangle with a white mark.
void teamArtBadge(const std::string& name, Color fill, bool star) {
  auto context = GraphicsContext::makeImageContext({30, 30}, 2);
  ui::Path corner;
  corner.moveTo({0, 0});
  corner.lineTo({30, 0});
  corner.lineTo({30, 30});
  corner.close();
  context->setFillColor(fill);
  context->fillPath(corner);
  context->setFillColor(Color::whiteColor());
  if (star) {
    context->fillPath(teamArtStar({21, 9}, 6, 2.6));
  } else {
    context->fillEllipse(Rect::make(17.5, 3.5, 6, 6));
    context->fillPath(ui::Path::roundedRect(Rect::make(15.5, 10, 10, 5), 2.5));
  }
  teamArtSave(name, *context);
}

// The create button: a "+" in a ring, white (pressed: dimmed), centred on the top bar's
// 65 × 44 button face.
void teamArtCreate(const std::string& name, double alpha) {
  auto context = GraphicsContext::makeImageContext({65, 44}, 2);
  context->setStrokeColor(Color::white(1, alpha));
  context->setLineWidth(1.6);
  context->strokeEllipse(Rect::make(22.5, 11, 22, 22));
  context->setLineWidth(2);
  context->strokeLine({33.5, 16}, {33.5, 28});
  context->strokeLine({27.5, 22}, {39.5, 22});
  teamArtSave(name, *context);
}

// The board's team entry: three heads on a coloured tile.
void teamArtEntry(const std::string& name, Color tile) {
  auto context = GraphicsContext::makeImageContext({24, 24}, 2);
  context->setFillColor(tile);
  context->fillPath(ui::Path::roundedRect(Rect::make(0, 0, 24, 24), 5));
  context->setFillColor(Color::whiteColor());
  for (double x : {4.0, 10.0, 16.0}) {
    context->fillEllipse(Rect::make(x, 6, 4, 4));
    context->fillPath(ui::Path::roundedRect(Rect::make(x - 1, 11, 6, 7), 2));
  }
  teamArtSave(name, *context);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <resources folder>\n", argv[0]);
    return 2;
  }
  teamArtFolder = argv[1];
  teamArtBadge("m_team_captain_icon_2", Color::rgb255(255, 168, 0), true);
  teamArtBadge("m_team_players_icon_2", Color::rgb255(0, 185, 248), false);
  teamArtCreate("create_430", 1);
  teamArtCreate("create_430_d", 0.5);
  teamArtEntry("team-img2", Color::rgb255(138, 227, 149));
  teamArtEntry("group-img2", Color::rgb255(0, 185, 248));
  return 0;
}
