#pragma once
// The script bridge of the application server's pages. A page asks the app to act by navigating
// to "objc://<command>" or "objc://<command>/<escaped argument>"; every page host reads such
// addresses here and performs the commands that all hosts answer alike. Commands are obeyed only
// while the web view shows a page of the application server's own origin.

#include <initializer_list>
#include <string>
#include <string_view>

#include "base/Json.h"

class BaseViewController;

namespace ui {
class WebView;
}

class WebPageBridge {
 public:
  static constexpr std::string_view kScheme = "objc://";
  // The commands every host answers.
  static constexpr std::string_view kLableItemClick = "onLableItemClick";
  static constexpr std::string_view kPageFinish = "onPageFinish";
  static constexpr std::string_view kCopyClick = "onCopyClick";
  static constexpr std::string_view kChannelContent = "actionToChannelContent";
  static constexpr std::string_view kPurchaseOfGoods = "actionToPurchaseOfGoods";
  static constexpr const char* kCopiedText = "已复制";

  // Whether the address holds "objc://<command>" anywhere (not only at its start).
  static bool holds(const std::string& address, std::string_view command);
  // The address with every "objc://<command>/" taken out, as it stands (not unescaped).
  static std::string argumentText(std::string address, std::string_view command);
  // That text percent-unescaped (UTF-8) and read as JSON; null when it is neither.
  static base::Json argument(const std::string& address, std::string_view command);
  // Whether the page the web view shows is of the application server's own origin.
  static bool obeys(const ui::WebView& webView);

  // Performs one of the commands above for the host; false when the command is none of them.
  static bool perform(BaseViewController& host, std::string_view command, const std::string& address);
  // The first of the commands (in the order given) that the address holds: performed when the
  // web view shows a page of the server's own origin, ignored otherwise. Returns whether the
  // address held one of them (a command never loads as a page).
  static bool runFirst(BaseViewController& host, const ui::WebView& webView, const std::string& address,
                       std::initializer_list<std::string_view> commands);

  // Adds to the page the script that fits its pictures to the screen width (a picture wider
  // than the screen less 10 points gets that width and keeps its proportions), and runs it.
  static void fitPictures(ui::WebView& webView);
};
