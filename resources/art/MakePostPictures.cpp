// Draws the pictures of the post page, the topic page and the one-person page into the resources
// folder: the author bar's band, the follow box and its mark, the
// more menu's entries, the default head, the topic's placeholder, tabs and empty-list marks, and
// the relation bar's buttons. Everything is drawn here from shapes and text.
//
//   zorvi_make_post_pictures <resources folder>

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

namespace fs = std::filesystem;
using ui::Color;
using ui::GraphicsContext;
using ui::Rect;

// Both save and saveJpeg build their paths on this, so main fills it before calling a drawing
// function.
fs::path folder;

// Call it last for a context: what is drawn afterwards does not reach the picture.
void save(const std::string& name, GraphicsContext& context) { art::savePng2x(folder, name, *context.makeImage()); }

// The pictures named with ".jpg" are looked up as <name>@2x.jpg.
void saveJpeg(const std::string& name, GraphicsContext& context) {
  // The encoding happens here and not through art::savePng2x, so the "@2x.jpg" ending is added by
  // hand and callers pass the bare name.
  const std::string bytes = context.makeImage()->jpegData(0.9);
  // Binary mode keeps the bytes free of newline translation, and trunc replaces a picture from an
  // earlier run. The stream does not create folders, so the resources folder must exist.
  std::ofstream out(folder / (name + "@2x.jpg"), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  std::printf("%s@2x.jpg (%zu bytes)\n", name.c_str(), bytes.size());
}

const Color kLightGrey = Color::rgb255(193, 193, 193);
// The normal colour of the relation bar's buttons; the pressed one is written out in relationBar
// and has to be adapted along with it.
const Color kBlue = Color::rgb255(0, 188, 251);

// Centres across the width through the alignment and down the height by measuring first. The text
// is regular unless bold is asked for, the reverse of the default in MakePersonalPictures.cpp.
void centredText(GraphicsContext& context, const std::string& text, const Rect& rect, double size, Color color,
                 bool bold = false) {
  const ui::Font font = bold ? ui::Font::boldSystemFont(size) : ui::Font::systemFont(size);
  const ui::Size measured = ui::TextLayout::measure(text, font);
  context.drawText(text, Rect::make(rect.origin.x, rect.origin.y + (rect.size.height - measured.height) / 2,
                                    rect.size.width, measured.height),
                   font, color, ui::LineBreakMode::Clip, ui::TextAlignment::Center);
}

void authorBar() {
  auto band = GraphicsContext::makeImageContext({320, 60}, 2, false);
  band->setFillColor(Color::whiteColor());
  band->fillRect(Rect::make(0, 0, 320, 60));
  band->setFillColor(Color::rgb255(230, 230, 230));
  // Half a point is one pixel at scale 2, so this is a hairline on the band's last pixel row. It
  // is painted after the white, which would otherwise hide it.
  band->fillRect(Rect::make(0, 59.5, 320, 0.5));
  save("detail_top_bg22", *band);
  auto box = GraphicsContext::makeImageContext({52, 23}, 2, false);
  box->setStrokeColor(Color::rgb255(200, 200, 200));
  box->setLineWidth(1);
  // The half point inset keeps the 1 point line from being cut at the picture's edge.
  box->strokePath(ui::Path::roundedRect(Rect::make(0.5, 0.5, 51, 22), 4));
  save("kuangback", *box);
  auto tick = GraphicsContext::makeImageContext({10.5, 10.5}, 2, false);
  tick->setStrokeColor(kLightGrey);
  tick->setLineWidth(1.5);
  // The two strokes of the tick share the point (4.2, 8.5); move it in both or the tick breaks.
  tick->strokeLine({1.5, 5.5}, {4.2, 8.5});
  tick->strokeLine({4.2, 8.5}, {9.5, 2});
  save("2_MarkMan", *tick);
}

// The three icons are white with nothing painted behind them, so they need a darker ground to be
// seen. Each has its own context, and colour and width are therefore set anew every time.
void moreMenu() {
  auto share = GraphicsContext::makeImageContext({18, 18}, 2, false);
  share->setStrokeColor(Color::whiteColor());
  share->setLineWidth(1.5);
  // Two slopes and a shaft meet at (9, 4) and form an arrow pointing up.
  share->strokeLine({3, 12}, {9, 4});
  share->strokeLine({9, 4}, {15, 12});
  share->strokeLine({9, 4}, {9, 16});
  save("share1", *share);
  auto report = GraphicsContext::makeImageContext({18, 18}, 2, false);
  report->setStrokeColor(Color::whiteColor());
  report->setLineWidth(1.5);
  report->strokeEllipse(Rect::make(2, 2, 14, 14));
  report->strokeLine({9, 5}, {9, 10.5});
  report->setFillColor(Color::whiteColor());
  // The dot is 1.8 wide from x 8.1, which centres it at 9 under the bar and in the ring.
  report->fillEllipse(Rect::make(8.1, 12, 1.8, 1.8));
  save("jubao1", *report);
  auto bin = GraphicsContext::makeImageContext({18, 18}, 2, false);
  bin->setStrokeColor(Color::whiteColor());
  bin->setLineWidth(1.5);
  bin->strokeLine({3, 4.5}, {15, 4.5});
  // Three strokes make the handle, rising from the lid line at x 7 and returning to it at x 11;
  // the lid line also runs along the top edge of the bin's body.
  bin->strokeLine({7, 4.5}, {7.5, 2.5});
  bin->strokeLine({7.5, 2.5}, {10.5, 2.5});
  bin->strokeLine({10.5, 2.5}, {11, 4.5});
  bin->strokeRect(Rect::make(4.5, 4.5, 9, 11.5));
  save("delete", *bin);
}

void topicPage() {
  auto placeholder = GraphicsContext::makeImageContext({320, 100}, 2, false);
  placeholder->setFillColor(Color::rgb255(226, 232, 238));
  placeholder->fillPath(ui::Path::roundedRect(Rect::make(0, 0, 320, 100), 6));
  centredText(*placeholder, "# 话题 #", Rect::make(0, 0, 320, 100), 22, Color::rgb255(150, 165, 180), true);
  // The one picture here that goes through saveJpeg; the others are written as PNG.
  saveJpeg("topic_PlaceholderImage", *placeholder);
  auto arrow = GraphicsContext::makeImageContext({8, 8}, 2, false);
  arrow->setStrokeColor(Color::rgb255(153, 153, 153));
  arrow->setLineWidth(1.2);
  // The arrow is symmetrical about y 4, half the picture's height, with its tip at (6, 4).
  arrow->strokeLine({2.5, 1}, {6, 4});
  arrow->strokeLine({6, 4}, {2.5, 7});
  save("right_image", *arrow);
  auto tab = GraphicsContext::makeImageContext({160, 40}, 2, false);
  tab->setFillColor(Color::whiteColor());
  tab->fillRect(Rect::make(0, 0, 160, 40));
  save("01", *tab);
  // Both pictures share the drawing and differ only in file name and words.
  for (const auto& [name, text] : {std::pair{"hot_emty_image", "暂无动态"}, std::pair{"latster_emty_image", "暂无热门"}}) {
    auto empty = GraphicsContext::makeImageContext({80, 80}, 2, false);
    empty->setStrokeColor(Color::rgb255(200, 205, 210));
    empty->setLineWidth(2);
    // The card is centred, 16 + 48 + 16 = 80, and ends at y 48, above the text band that starts at
    // 54.
    empty->strokePath(ui::Path::roundedRect(Rect::make(16, 8, 48, 40), 5));
    empty->strokeLine({24, 20}, {56, 20});
    empty->strokeLine({24, 30}, {48, 30});
    centredText(*empty, text, Rect::make(0, 54, 80, 20), 11, Color::rgb255(170, 175, 180));
    save(name, *empty);
  }
}

void relationBar() {
  const std::pair<const char*, const char*> buttons[] = {
      {"addAttention", "+ 关注"}, {"addFriend", "+ 加为好友"}};
  // Two buttons in two states give four pictures: addAttention01, addAttention02, addFriend01 and
  // addFriend02, where 02 is the pressed one.
  for (const auto& [name, text] : buttons) {
    for (int pressed = 0; pressed < 2; ++pressed) {
      auto button = GraphicsContext::makeImageContext({320, 40}, 2, false);
      button->setFillColor(pressed ? Color::rgb255(0, 150, 205) : kBlue);
      button->fillPath(ui::Path::roundedRect(Rect::make(10, 5, 300, 30), 4));
      // The word is centred on the painted rect and not on the picture, so both rects have to
      // change together.
      centredText(*button, text, Rect::make(10, 5, 300, 30), 14, Color::whiteColor(), true);
      // The name is made a std::string first because two character pointers cannot be joined with
      // +.
      save(std::string(name) + (pressed ? "02" : "01"), *button);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Without exactly one argument nothing is written and the status is 2.
  if (argc != 2) {
    std::fprintf(stderr, "usage: zorvi_make_post_pictures <resources folder>\n");
    return 2;
  }
  folder = argv[1];
  authorBar();
  moreMenu();
  topicPage();
  relationBar();
  return 0;
}
