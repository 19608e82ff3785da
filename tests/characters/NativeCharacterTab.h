#pragma once
// 夜雨's character tab in the launched program: he plays game 2, whose characters have a native
// page (head, records, charts) instead of a web one.

#include <gtest/gtest.h>

#include "characters/ViewController.h"
#include "characters/pages/ZVLOLCharacterView.h"
#include "support/app/LaunchedApp.h"

namespace test {

// Options that launch the program signed in as 夜雨.
inline LaunchedApp::Options nativeCharacterUser() {
  LaunchedApp::Options options;
  options.user = demoUserB();
  return options;
}

// The character tab with its native page shown, after the activity pop-up is closed; null, with
// the test failed, when the program did not launch or the page does not show.
inline ViewController* openNativeCharacterTab(LaunchedApp& app) {
  if (!app.launched()) {
    ADD_FAILURE() << "the program did not launch";
    return nullptr;
  }
  app.closeActivityPopUp();
  if (!app.selectTab(2)) {
    ADD_FAILURE() << "the character tab did not open";
    return nullptr;
  }
  auto* tab = app.frontmostAs<ViewController>();
  if (tab == nullptr || tab->lolView() == nullptr || !LaunchedApp::isVisible(*tab->lolView())) {
    ADD_FAILURE() << "the character tab shows no native page: 夜雨星辰 plays game 2";
    return nullptr;
  }
  return tab;
}

}  // namespace test
