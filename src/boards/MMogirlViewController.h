#pragma once
// The second tab's root screen: the board's top bar and, under it, the photo wall with its header
// of discover entries. The wall follows the selected character; the screen opens what the wall
// hands it, checks who may post a photo, and scrolls back to the top from its title.

#include <memory>
#include <string>
#include <vector>

#include "app/screen/BaseScrollerController.h"
#include "boards/MMoGirlView.h"

class MMogirlViewController : public BaseScrollerController, public NewMoGirlViewDelegate {
 public:
  static constexpr const char* kTitle = "交朋友";

  ~MMogirlViewController() override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  using BaseScrollerController::selectCharacter;
  void selectCharacter(SelectCharacterMenu* menu, const base::Json& characterDic) override;

  // ---- The wall's requests ----
  void changeTitle() override;
  void toptitle() override;
  void titleClick() override;
  void didEnterNextPageWithController(std::shared_ptr<ui::ViewController> controller) override;
  void lookBigImage(const std::string& messageId) override;
  // The posting check: level 3 and above, female users only.
  void rightBtnOnClick2222() override;
  using BaseScrollerController::rightBtnOnClick2222;

  const std::vector<std::string>& names() const { return names_; }
  const std::shared_ptr<MMoGirlView>& mmoGirlView() const { return mmoGirlView_; }

 private:
  std::vector<std::string> names_;
  std::shared_ptr<MMoGirlView> mmoGirlView_;
};
