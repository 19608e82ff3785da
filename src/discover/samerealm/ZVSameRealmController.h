#pragma once
// The same-realm page ("同服"): the cards of the selected character's realm. The top bar's
// button opens the editor of the user's own card (writing it, or changing the one listed).

#include <memory>

#include "app/screen/BaseViewController.h"
#include "discover/samerealm/MSameRealmView.h"

namespace ui {
class Button;
}

class ZVSameRealmController : public BaseViewController, public View5Delegate {
 public:
  static constexpr const char* kTitle = "同服";
  static constexpr const char* kPromptKey = "Q_showpromptView";

  ~ZVSameRealmController() override;

  void viewDidLoad() override;
  void didEnterNextPageWithController(MSameRealmView& view, std::shared_ptr<ui::ViewController> controller) override;
  void tagOnClick(MSameRealmView& view, std::shared_ptr<ui::ViewController> viewController, bool present) override;
  // Opens the card editor, with the own card when the list holds it.
  void rightButtonClick(ui::Control* sender);
  // The first-use cover over the page; a tap on it removes it for good.
  void showpromptViewWIthImage();
  void onClickBgView(ui::Control& sender);
  void removepromptView();

  const std::shared_ptr<MSameRealmView>& sameServerView() const { return sameServerView_; }
  const std::shared_ptr<ui::Button>& editButton() const { return editButton_; }
  const std::shared_ptr<ui::Button>& backGroundView() const { return backGroundView_; }

 private:
  void pushHidingTabBar(std::shared_ptr<ui::ViewController> controller);

  std::shared_ptr<MSameRealmView> sameServerView_;
  std::shared_ptr<ui::Button> backGroundView_;
  std::shared_ptr<ui::Button> editButton_;
};
