#pragma once
// "战绩统计": a character's battle-record page of the application server in the character page's
// screen. The page's commands open the character's or another character's page and other
// records in place, and the screen remembers the character of each page it loaded, so that going
// back through the pages brings back what is shared. The session goes only to the server's own
// pages, and only they are obeyed.

#include <memory>
#include <string>

#include "base/Json.h"
#include "characters/MainCharacterInfoViewController.h"

namespace ui {
class Button;
}

class AgainstRecordController : public MainCharacterInfoViewController {
 public:
  static constexpr const char* kTitle = "战绩统计";

  // Appearing again never brings the tab bar back.
  void viewWillAppear(bool animated) override;
  void viewDidLoad() override;

  // `myURL` as a record page.
  void reloadWebView() override;
  void reloadRecordWebView(const std::string& address);
  // The character page of the four character fields.
  void reloadCharacterWebView();
  // The fields arrive escaped once; the path is the server's.
  void loadCharacterRecordWebView(const std::string& path, const std::string& cId, const std::string& cName,
                                  const std::string& rName, const std::string& gId);
  void loadCharacterInfoWebView(const std::string& cId, const std::string& cName, const std::string& rName,
                                const std::string& gId);

  bool shouldStartLoadWithRequest(ui::WebView& webView, const ui::WebRequest& request,
                                  ui::WebViewNavigationType navigationType) override;

  // Back walks the page history first; close leaves for the root.
  void backButtonClick(ui::Control* sender) override;
  void closeButtonClick();
  void helphelp();

  base::Json createCharacterInfo() const;
  void initCharacterInfoForRequest(const std::string& address);

  std::string getShareStr() const override { return isCharacterInfoPage ? "characterinfo" : "record"; }
  void sendDynamicToFriend() override;

  // The page shows the character its opener gave: choosing another current character elsewhere
  // leaves it, its address and its share words as they were.
  using MainCharacterInfoViewController::selectCharacter;
  void selectCharacter(SelectCharacterMenu* menu, const base::Json& characterDic) override;

  std::shared_ptr<ui::Button> backButton;
  std::shared_ptr<ui::Button> shareBtn;
  std::shared_ptr<ui::Button> helpButton;
  base::Json cacheCharacterInfo = base::Json::object();
  bool isCharacterInfoPage = false;

 protected:
  bool runCommand(const std::string& address) override;

 private:
  // Loads the address with the session added when it is the server's own.
  void loadAddress(const std::string& address, const std::string& identity);
};
