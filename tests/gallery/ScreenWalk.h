#pragma once
// The picture walk: the launched program on a fresh demo world, taken through a fixed list of
// screens, each reached from the tab bar by the taps a user makes (and, where a row shows only
// once a notice has come, by the other demo user's doing that brings it), settled and written as
// a PNG at the scale the program draws at. Walking the list again gives the same pictures, byte
// for byte.
//
// The screens the guide shows have their pictures in docs/pictures, which the suite holds against
// what the walk makes now; the further screens are pictured for looking at only.
//
//   ./run-tests --pictures                 makes the guide's pictures again, into docs/pictures
//   build/tests/test_gallery --out DIR     the further screens of the walk into DIR
//   ZORVI_GALLERY_OUT=DIR build/tests/test_gallery
//
// Without a folder the suite walks them into a temporary one (tests/gallery/GalleryTest).

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace test {
class LaunchedApp;
}

namespace screen_walk {

// One screen of the walk: its picture's file name (without ".png", in the order of the tour),
// what it shows, who is signed in (晨风 plays game 1, 夜雨 game 2, whose screens differ), and how
// a user gets there from the tab bar.
struct Screen {
  std::string file;
  std::string shows;
  bool asSecondUser = false;
  // Reaches the screen; false (with the reason in *why) when a step of the way is missing.
  std::function<bool(test::LaunchedApp& app, std::string* why)> open;
  // Whether the guide shows it (docs/pictures/<file>.png).
  bool inGuide = true;
};

// The walk, in the order a user meets the screens; the signed-out screens (introduction,
// sign-in) come last, since reaching them signs the user out.
const std::vector<Screen>& screens();

struct Shot {
  std::string file;
  std::filesystem::path path;
  // Empty when the picture was written.
  std::string failure;
};

// Launches the program on a fresh demo world for each demo user the screens need (one at a
// time), walks the screens whose files are named (every screen when `only` is empty), each from
// the tab bar, and writes FOLDER/<file>.png for each. One shot per screen walked, in walk order;
// a launch that fails is a failure of the test that runs the walk.
std::vector<Shot> walk(const std::filesystem::path& folder, const std::vector<std::string>& only = {});

// The folder the command line (--out DIR) or ZORVI_GALLERY_OUT names; empty when neither does.
std::filesystem::path requestedFolder();

// The guide's pictures: docs/pictures of the source tree.
std::filesystem::path guideFolder();
// Whether the command line asks for the guide's pictures to be made again (--remake).
bool remakeRequested();
// The command that makes the guide's pictures again.
inline constexpr const char* kRemakeCommand = "./run-tests --pictures";

}  // namespace screen_walk
