// Draws the pictures of the messages tab into the resources folder: the inbox icons of the
// conversation list, the group-setting marks, the add-friends button and the emoji keyboard's
// backspace and send buttons, the relation tags of the greetings list and the
// gender marks of the notice detail, the character-dynamics icons, and the emoticon
// keyboard with its bundle (groups of drawn faces and one of emoji). Everything is drawn here from shapes and text.
//
//   zorvi_make_message_pictures <resources folder>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "base/Json.h"
#include "base/PropertyList.h"
#include "ui/Color.h"
#include "ui/Font.h"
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
using ui::Size;

// Generates two kinds of output: single icons, saved as double-resolution PNG files, and an
// emoticon bundle, a directory tree of face images with the lists that describe them. Icon
// functions create a context, draw into it and pass the finished image to the save helper. The
// bundle code instead collects faces in memory, then writes each group's images and its list
// together, so that the file names in both come from the same index. Everything is placed under
// this directory, which main sets before it calls any drawing function.
fs::path folder;

void save(const std::string& name, const ui::Image& image) { art::savePng2x(folder, name, image); }

void centred(GraphicsContext& context, const std::string& words, const Rect& rect, double size, Color color) {
  // Only horizontal centring is requested here, so callers place the words vertically through the
  // rectangle they pass.
  context.drawText(words, rect, ui::Font::boldSystemFont(size), color, ui::LineBreakMode::Clip,
                   ui::TextAlignment::Center);
}

// An inbox icon: a rounded square in the inbox's colour with a white sign of one or two characters.
void inboxIcon(const std::string& name, Color colour, const std::string& sign) {
  const Size size{45, 45};
  auto context = GraphicsContext::makeImageContext(size, 2, false);
  context->setFillColor(colour);
  context->fillPath(ui::Path::roundedRect(Rect::make(0, 0, 45, 45), 8));
  // The size counts bytes, not characters. One Chinese character takes three bytes in UTF-8 and
  // gets the large font, while two take six and get the small one; up to three ASCII letters also
  // count as short.
  const double fontSize = sign.size() > 3 ? 15 : 22;
  // Centres the sign on an assumed line height of 1.25 times the font size: at 22 the top is (45 -
  // 27.5) / 2 = 8.75. The rectangle itself is a little taller, 1.4 times, to leave the glyphs some
  // room.
  centred(*context, sign, Rect::make(0, (45 - fontSize * 1.25) / 2, 45, fontSize * 1.4), fontSize, Color::whiteColor());
  save(name, *context->makeImage());
}

// A small bell: plain for "receive without notification", crossed for "blocked".
void bell(const std::string& name, bool crossed) {
  auto context = GraphicsContext::makeImageContext({17, 17}, 2, false);
  const Color ink = Color::rgb255(170, 170, 170);
  context->setFillColor(ink);
  context->fillPath(ui::Path::roundedRect(Rect::make(4, 3, 9, 10), 4));
  context->fillRect(Rect::make(2.5, 11, 12, 2));
  context->fillEllipse(Rect::make(7, 13, 3, 3));
  // The stroke comes last so that it lies over the bell.
  if (crossed) {
    context->setStrokeColor(Color::rgb255(230, 70, 60));
    context->setLineWidth(1.6);
    context->strokeLine({2, 2}, {15, 15});
  }
  save(name, *context->makeImage());
}

// The top bar's add-friends button: a figure with a plus, white or dimmed when pressed.
void addPerson(const std::string& name, double alpha) {
  auto context = GraphicsContext::makeImageContext({65, 44}, 2, false);
  const Color ink = Color::white(1, alpha);
  context->setFillColor(ink);
  context->fillEllipse(Rect::make(24, 11, 10, 10));
  // The body starts at 22, one below the head's lower edge at 21, so the translucent variant shows
  // no darker overlap between them.
  context->fillPath(ui::Path::roundedRect(Rect::make(20, 22, 18, 11), 5));
  context->fillRect(Rect::make(40, 18, 9, 2));
  context->fillRect(Rect::make(43.5, 14.5, 2, 9));
  save(name, *context->makeImage());
}

void keyboardButtons() {
  {  // backspace: a left-pointing key with a cross
    auto context = GraphicsContext::makeImageContext({40, 23}, 2, false);
    ui::Path key;
    key.moveTo({2, 11.5});
    key.lineTo({11, 2});
    key.lineTo({38, 2});
    key.lineTo({38, 21});
    key.lineTo({11, 21});
    key.close();
    context->setStrokeColor(Color::rgb255(120, 120, 120));
    context->setLineWidth(1.5);
    context->strokePath(key);
    // The two strokes cross at (23, 11.5), halfway down the key, and a little right of its middle
    // to balance the pointed left end.
    context->strokeLine({19, 7.5}, {27, 15.5});
    context->strokeLine({27, 7.5}, {19, 15.5});
    save("qqqqq_03", *context->makeImage());
  }
  {  // send
    auto context = GraphicsContext::makeImageContext({71.5, 32}, 2, false);
    context->setFillColor(Color::rgb255(33, 159, 255));
    context->fillPath(ui::Path::roundedRect(Rect::make(0, 0, 71.5, 32), 4));
    centred(*context, "发送", Rect::make(0, 7, 71.5, 20), 14, Color::whiteColor());
    save("btn_03", *context->makeImage());
  }
}

// The relation tag of a greeting that is a friend request.
void relationTag(const std::string& name, Color colour, const std::string& words) {
  auto context = GraphicsContext::makeImageContext({47.5, 15}, 2, false);
  context->setFillColor(colour);
  context->fillPath(ui::Path::roundedRect(Rect::make(0, 0, 47.5, 15), 5));
  centred(*context, words, Rect::make(0, 1, 47.5, 13), 10, Color::whiteColor());
  save(name, *context->makeImage());
}

// The gender marks of the notice detail's members and the unpicked member mark.
void genderMark(const std::string& name, Color colour, bool male) {
  auto context = GraphicsContext::makeImageContext({14, 14}, 2, false);
  context->setStrokeColor(colour);
  context->setLineWidth(1.6);
  // The ring moves to make room for its sign: the male one sits 3 lower because its arrow leaves
  // at the top right, and the female one sits at the top because its cross hangs below, starting
  // at the ring's lower edge, 1.5 + 8 = 9.5.
  context->strokeEllipse(Rect::make(1.5, male ? 4.5 : 1.5, 8, 8));
  if (male) {
    context->strokeLine({8.5, 5.5}, {12.5, 1.5});
    context->strokeLine({9, 1.5}, {12.5, 1.5});
    context->strokeLine({12.5, 1.5}, {12.5, 5});
  } else {
    context->strokeLine({5.5, 9.5}, {5.5, 13.5});
    context->strokeLine({3.5, 11.5}, {7.5, 11.5});
  }
  save(name, *context->makeImage());
}

void unpickedMark() {
  auto context = GraphicsContext::makeImageContext({14, 14}, 2, false);
  context->setStrokeColor(Color::rgb255(200, 200, 200));
  context->setLineWidth(1.2);
  context->strokeEllipse(Rect::make(1, 1, 12, 12));
  save("noSelect_groupMember", *context->makeImage());
}

// The character-dynamics icons: a class badge per PvE class (1 to 11) and a rarity medal per
// title level (0 to 6), and the list's clear button.
void dynamicsIcons() {
  for (int clazz = 1; clazz <= 11; ++clazz) {
    auto context = GraphicsContext::makeImageContext({37, 36}, 2, false);
    // Spreads the classes over the colour wheel, from about 0.08 for class 1 to 0.9 for class 11.
    // The factor 0.9 stops short of 1, where the hue would be back at red.
    context->setFillColor(Color::hsb(clazz / 11.0 * 0.9, 0.55, 0.85));
    context->fillPath(ui::Path::roundedRect(Rect::make(0, 0, 37, 36), 6));
    centred(*context, std::to_string(clazz), Rect::make(0, 7, 37, 22), 17, Color::whiteColor());
    save("clazz_" + std::to_string(clazz), *context->makeImage());
  }
  for (int level = 0; level <= 6; ++level) {
    auto context = GraphicsContext::makeImageContext({37, 36}, 2, false);
    context->setFillColor(Color::hsb(0.08 + level * 0.12, 0.7, 0.95));
    context->fillEllipse(Rect::make(3, 2, 31, 31));
    // Shows between one and three stars: levels 0 and 1 give one, level 2 gives two, and levels 3
    // to 6 are cut to three, so those differ by colour alone. Without the max, level 0 would have
    // no star.
    centred(*context, std::string(static_cast<size_t>(std::max(level, 1)), '*').substr(0, 3), Rect::make(3, 9, 31, 18),
            13, Color::whiteColor());
    save("rarenum_" + std::to_string(level), *context->makeImage());
  }
  // The first pair is spelled out so that the compiler can deduce the list's element type; the
  // second converts to it.
  for (const auto& [name, alpha] : {std::pair<const char*, double>{"deleteButton", 1}, {"deleteButton2", 0.5}}) {
    auto context = GraphicsContext::makeImageContext({65, 44}, 2, false);
    centred(*context, "清空", Rect::make(0, 13, 65, 20), 15, Color::white(1, alpha));
    save(name, *context->makeImage());
  }
}

// The emoticon keyboard's own pictures.
void emoticonKeyboard() {
  {
    auto context = GraphicsContext::makeImageContext({32, 32}, 2, false);
    ui::Path key;
    key.moveTo({3, 16});
    key.lineTo({11, 8});
    key.lineTo({29, 8});
    key.lineTo({29, 24});
    key.lineTo({11, 24});
    key.close();
    context->setStrokeColor(Color::rgb255(110, 110, 110));
    context->setLineWidth(1.5);
    context->strokePath(key);
    context->strokeLine({16, 12}, {23, 20});
    context->strokeLine({23, 12}, {16, 20});
    save("compose_emotion_delete", *context->makeImage());
  }
  {
    auto context = GraphicsContext::makeImageContext({60, 90}, 2, false);
    context->setFillColor(Color::whiteColor());
    // Stays in force for both fills below. It needs no reset, since the context is used for this
    // picture only, and the margin of 3 round the bubble leaves space for the blur.
    context->setShadow({0, 1}, 3, Color::white(0, 0.3));
    context->fillPath(ui::Path::roundedRect(Rect::make(3, 3, 54, 60), 10));
    context->fillPath(ui::Path::roundedRect(Rect::make(18, 50, 24, 36), 6));
    save("emoticon_keyboard_magnifier", *context->makeImage());
  }
  for (const auto& [name, colour] : {std::pair<const char*, Color>{"compose_emotion_table_left_normal", Color::rgb255(150, 150, 150)},
                                     {"compose_emotion_table_left_selected", Color::rgb255(240, 240, 240)},
                                     {"compose_emotion_table_right_normal", Color::rgb255(150, 150, 150)}}) {
    auto context = GraphicsContext::makeImageContext({4, 37}, 2, false);
    context->setFillColor(colour);
    context->fillRect(Rect::make(0, 0, 4, 37));
    context->setFillColor(Color::rgb255(120, 120, 120));
    // Half a point is one pixel at double scale, so this draws a hairline along the left edge.
    context->fillRect(Rect::make(0, 0, 0.5, 37));
    save(name, *context->makeImage());
  }
}

// How far the mouth of a named face bends: above 0 a smile (the more, the wider), below 0 a frown,
// 0 a straight mouth.
double mouthBend(const std::string& name) {
  static const std::pair<const char*, double> kMoods[] = {
      {"微笑", 2},  {"开心", 4},  {"大笑", 4},  {"偷笑", 2},  {"害羞", 2},  {"得意", 4},  {"酷", 2},   {"惊讶", 0},
      {"疑问", 0},  {"无语", 0},  {"难过", -4}, {"流泪", -4}, {"生气", -4}, {"抓狂", -4}, {"困", 0},   {"晕", 0},
      {"衰", -2},   {"加油", 4},  {"胜利", 4},  {"再见", 2},  {"点赞", 4},  {"鼓掌", 4},  {"握手", 2},  {"抱抱", 4},
      {"拜托", -2}, {"嘘", 0},    {"闭嘴", 0},  {"哈欠", 0},  {"思考", 0},  {"坏笑", 2}};
  // A match at position 0 means that the name starts with the known word, so numbered variants
  // share the mood of their base: "微笑2" bends like "微笑". No word in the table is the beginning of
  // another, so the order of entries does not matter.
  for (const auto& [known, bend] : kMoods)
    if (name.rfind(known, 0) == 0) return bend;
  return 0;
}

// A face of the emoticon groups: a coloured disc with eyes and a mouth that fits its name.
std::shared_ptr<ui::Image> face(int index, const std::string& name) {
  auto context = GraphicsContext::makeImageContext({32, 32}, 2, false);
  // The hue repeats after ten faces, running from 0.1 to 0.91 within each ten.
  context->setFillColor(Color::hsb(0.1 + (index % 10) * 0.09, 0.6, 1));
  context->fillEllipse(Rect::make(2, 2, 28, 28));
  context->setFillColor(Color::rgb255(60, 40, 30));
  context->fillEllipse(Rect::make(10, 11, 3.5, 4.5));
  context->fillEllipse(Rect::make(18.5, 11, 3.5, 4.5));
  context->setStrokeColor(Color::rgb255(60, 40, 30));
  context->setLineWidth(1.8);
  const double bend = mouthBend(name);
  ui::Path mouth;
  mouth.moveTo({10, 21});
  // The end point comes first and the control point second. As y grows downward, a positive bend
  // pulls the curve down into a smile. The curve goes only halfway to its control point: a bend of
  // 4 puts that at 29 and the lowest part of the mouth at 25, and a bend of -4 raises the middle
  // to 17.
  mouth.quadCurveTo({22, 21}, {16, 21 + bend * 2});
  context->strokePath(mouth);
  return context->makeImage();
}

// The laughing face: eyes squeezed shut over a wide open mouth.
std::shared_ptr<ui::Image> laughingFace() {
  auto context = GraphicsContext::makeImageContext({32, 32}, 2, false);
  const Color ink = Color::rgb255(60, 40, 30);
  context->setFillColor(Color::rgb255(255, 200, 60));
  context->fillEllipse(Rect::make(2, 2, 28, 28));
  context->setStrokeColor(ink);
  context->setLineWidth(1.8);
  context->setLineCap(ui::LineCap::Round);
  for (double x : {9.0, 18.5}) {
    ui::Path eye;
    eye.moveTo({x, 14});
    eye.lineTo({x + 2.5, 11.5});
    eye.lineTo({x + 5, 14});
    context->strokePath(eye);
  }
  ui::Path mouth;
  mouth.moveTo({8.5, 18});
  mouth.lineTo({23.5, 18});
  // Returns along the lower lip to the starting corner, so the shape is a half-open bowl under a
  // straight upper edge. The outline is stroked after the fill to stay visible on top of it.
  mouth.quadCurveTo({8.5, 18}, {16, 29});
  mouth.close();
  context->setFillColor(Color::rgb255(150, 40, 40));
  context->fillPath(mouth);
  context->strokePath(mouth);
  return context->makeImage();
}

// The crying face: a frown under closed eyes with a tear running down each cheek.
std::shared_ptr<ui::Image> cryingFace() {
  auto context = GraphicsContext::makeImageContext({32, 32}, 2, false);
  const Color ink = Color::rgb255(60, 40, 30);
  context->setFillColor(Color::rgb255(255, 205, 90));
  context->fillEllipse(Rect::make(2, 2, 28, 28));
  context->setStrokeColor(ink);
  context->setLineWidth(1.8);
  context->setLineCap(ui::LineCap::Round);
  context->strokeLine({9, 13}, {14, 13});
  context->strokeLine({18, 13}, {23, 13});
  ui::Path mouth;
  mouth.moveTo({11, 24});
  // The control point lies above both corners, which arches the mouth upward to about 21.5 in the
  // middle.
  mouth.quadCurveTo({21, 24}, {16, 19});
  context->strokePath(mouth);
  context->setFillColor(Color::rgb255(70, 160, 235));
  context->fillEllipse(Rect::make(9.5, 15, 3.5, 7));
  context->fillEllipse(Rect::make(19, 15, 3.5, 7));
  return context->makeImage();
}

// The emoticon bundle: two groups of drawn faces (one with extra faces under "additional") and
// one group of emoji.
void emoticonBundle() {
  const fs::path bundle = folder / "EmoticonWeibo.bundle";
  // The directories have to exist before any file is opened below, because an output stream does
  // not create them. Calling this for an existing directory does no harm, so the tool can run
  // again over its own output.
  fs::create_directories(bundle / "com.zorvi.faces");
  fs::create_directories(bundle / "com.zorvi.moods");
  fs::create_directories(bundle / "com.zorvi.emoji");
  fs::create_directories(bundle / "additional" / "com.zorvi.faces");
  base::Json packages = base::Json::array();
  for (const char* id : {"com.zorvi.faces", "com.zorvi.moods", "com.zorvi.emoji"}) {
    packages.push_back({{"id", id}, {"version", 1}, {"display_only", 0}});
  }
  base::plist::writeFile(bundle / "emoticons.plist", {{"packages", packages}});

  // The 30 entries match the modulus used in numbered below; a change to the count has to be made
  // in both places. A name that mouthBend does not know would get a straight mouth.
  const char* names[] = {"微笑", "开心", "大笑", "偷笑", "害羞", "得意", "酷", "惊讶", "疑问", "无语",
                         "难过", "流泪", "生气", "抓狂", "困", "晕", "衰", "加油", "胜利", "再见",
                         "点赞", "鼓掌", "握手", "抱抱", "拜托", "嘘", "闭嘴", "哈欠", "思考", "坏笑"};
  // A drawn face waiting to be written: the index forms its file name and the name its bracketed
  // text code.
  struct Face {
    int index;
    std::string name;
    std::shared_ptr<ui::Image> picture;
  };
  // Makes count faces from a running index. Past the first 30 the names start over with a "2"
  // added, which keeps the text codes distinct: index 30 becomes "微笑2" and index 50 "点赞2". From 60
  // on the names would repeat.
  const auto numbered = [&](int first, int count) {
    std::vector<Face> faces;
    for (int i = first; i < first + count; ++i) {
      const std::string name = names[i % 30] + std::string(i >= 30 ? "2" : "");
      faces.push_back({i, name, face(i, name)});
    }
    return faces;
  };
  // Writes the group's images into the given directory as a side effect and returns the
  // description for the caller to store. The directory is separate from the id because the
  // additional faces use the default group's id but live elsewhere.
  const auto writeGroup = [&](const std::string& id, const char* cn, const char* en, const char* tw,
                              const std::vector<Face>& faces, const fs::path& pictures) {
    base::Json emoticons = base::Json::array();
    for (const Face& one : faces) {
      const std::string png = "face_" + std::to_string(one.index) + ".png";
      emoticons.push_back({{"chs", "[" + one.name + "]"}, {"cht", "[" + one.name + "]"}, {"png", png}, {"type", 0}});
      const std::string bytes = one.picture->pngData();
      std::ofstream out(pictures / ("face_" + std::to_string(one.index) + "@2x.png"), std::ios::binary | std::ios::trunc);
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    return base::Json{{"id", id},           {"version", 1},    {"group_name_cn", cn}, {"group_name_en", en},
                      {"group_name_tw", tw}, {"display_only", 0}, {"group_type", 0},   {"emoticons", emoticons}};
  };
  // The default group ends with the laughing and the crying face the players' posts use.
  std::vector<Face> defaults = numbered(0, 30);
  // 52 and 53 follow the last index handed out by numbered, which is 51 in the additional group,
  // so no two faces in the bundle share a number.
  defaults.push_back({52, "哈哈", laughingFace()});
  defaults.push_back({53, "哭", cryingFace()});
  base::plist::writeFile(bundle / "com.zorvi.faces" / "emojiInfoX.plist",
                         writeGroup("com.zorvi.faces", "默认", "Default", "默認", defaults, bundle / "com.zorvi.faces"));
  // Indexes 30 to 49, which are the first twenty names again with the suffix "2".
  base::plist::writeFile(bundle / "com.zorvi.moods" / "emojiInfoX.plist",
                         writeGroup("com.zorvi.moods", "心情", "Moods", "心情", numbered(30, 20), bundle / "com.zorvi.moods"));
  // Only the emoticons array of this result goes into info.json; the other group fields are
  // dropped.
  const base::Json extra = writeGroup("com.zorvi.faces", "默认", "Default", "默認", numbered(50, 2),
                                      bundle / "additional" / "com.zorvi.faces");
  std::ofstream info(bundle / "additional" / "com.zorvi.faces" / "info.json", std::ios::trunc);
  info << base::Json{{"emoticons", extra["emoticons"]}}.dump(2);

  base::Json emoji = base::Json::array();
  // Covers 40 consecutive code points, 0x1F600 to 0x1F627. Each is stored as lowercase hexadecimal
  // text such as "0x1f600", seven characters that fit the buffer easily, and no picture is written
  // for it.
  for (uint32_t code = 0x1F600; code < 0x1F600 + 40; ++code) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%x", code);
    emoji.push_back({{"code", hex}, {"type", 1}});
  }
  // The emoji group has group_type 1 and entries of type 1, where the groups with pictures use 0
  // for both.
  base::plist::writeFile(bundle / "com.zorvi.emoji" / "emojiInfoX.plist",
                         {{"id", "com.zorvi.emoji"}, {"version", 1}, {"group_name_cn", "Emoji"},
                          {"group_name_en", "Emoji"}, {"group_name_tw", "Emoji"}, {"display_only", 0},
                          {"group_type", 1}, {"emoticons", emoji}});
  std::printf("EmoticonWeibo.bundle\n");
}

}  // namespace

int main(int argc, char** argv) {
  // Without exactly one argument the program stops here, before any file is touched.
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <resources folder>\n", argv[0]);
    return 2;
  }
  folder = argv[1];
  inboxIcon("chatList-1", Color::rgb255(255, 160, 40), "嗨");
  inboxIcon("chatList-2", Color::rgb255(60, 170, 110), "群");
  inboxIcon("chatList-4", Color::rgb255(240, 100, 60), "队");
  inboxIcon("mess_titleobj", Color::rgb255(150, 90, 220), "角");
  inboxIcon("mess_tuijian", Color::rgb255(40, 180, 200), "荐");
  inboxIcon("every_data_news", Color::rgb255(230, 70, 70), "报");
  inboxIcon("channelIcon2", Color::rgb255(30, 140, 230), "频");
  inboxIcon("groupNoticeAssitant", Color::rgb255(90, 120, 200), "发");
  inboxIcon("channel_notification", Color::rgb255(250, 130, 40), "通");
  inboxIcon("group_icon", Color::rgb255(120, 160, 190), "群");
  bell("nor_soundSong", false);
  bell("close_receive", true);
  addPerson("addPerson", 1);
  addPerson("addPerson_click", 0.5);
  keyboardButtons();
  relationTag("sh_attention", Color::rgb255(255, 150, 40), "关注你");
  relationTag("sh_friend", Color::rgb255(60, 180, 110), "好友");
  genderMark("boyboy", Color::rgb255(60, 150, 240), true);
  genderMark("girlgirl", Color::rgb255(245, 100, 150), false);
  unpickedMark();
  dynamicsIcons();
  emoticonKeyboard();
  emoticonBundle();
  return 0;
}
