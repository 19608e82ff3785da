#include "web/WebPageBridge.h"

#include <fmt/format.h>

#include "app/screen/BaseViewController.h"
#include "app/GameCommon.h"
#include "app/ScreenRegistry.h"
#include "base/PercentEscape.h"
#include "net/AppServer.h"
#include "ui/NavigationController.h"
#include "ui/Pasteboard.h"
#include "ui/Screen.h"
#include "ui/WebView.h"
#include "web/H5PublicViewController.h"

bool WebPageBridge::holds(const std::string& address, std::string_view command) {
  return address.find(std::string(kScheme) + std::string(command)) != std::string::npos;
}

std::string WebPageBridge::argumentText(std::string address, std::string_view command) {
  const std::string prefix = std::string(kScheme) + std::string(command) + "/";
  for (size_t at = address.find(prefix); at != std::string::npos; at = address.find(prefix))
    address.erase(at, prefix.size());
  return address;
}

base::Json WebPageBridge::argument(const std::string& address, std::string_view command) {
  // Without the slash argumentText would return the whole address unchanged, and that would then
  // be read as the argument.
  if (address.find(std::string(kScheme) + std::string(command) + "/") == std::string::npos) return nullptr;
  const auto text = base::percentUnescape(argumentText(address, command));
  if (!text) return nullptr;
  auto parsed = base::parseJson(*text);
  return parsed ? *parsed : base::Json();
}

bool WebPageBridge::obeys(const ui::WebView& webView) {
  // What counts is the page now on show, not the address it is asking for.
  return AppServer::isOwnPage(webView.request().url);
}

bool WebPageBridge::perform(BaseViewController& host, std::string_view command, const std::string& address) {
  ui::NavigationController* navigation = host.navigationController();
  // A page opened with an argument that does not read opens with no description; the buy screen
  // with empty ids. A copy whose argument is no dictionary does nothing.
  if (command == kLableItemClick) {
    auto page = std::make_shared<H5PublicViewController>();
    page->setDataDic(argument(address, command));
    if (navigation) navigation->pushViewController(page, true);
    return true;
  }
  if (command == kPageFinish) {
    if (navigation) navigation->popViewController(true);
    return true;
  }
  if (command == kCopyClick) {
    const base::Json copied = argument(address, command);
    if (!copied.is_object()) return true;
    ui::Pasteboard::general().setString(GameCommon::fieldText(copied, "content"));
    host.showMessageWindowWithContent(kCopiedText, 0);
    return true;
  }
  if (command == kChannelContent) {
    host.actionToChannelInfo(argument(address, command));
    return true;
  }
  if (command == kPurchaseOfGoods) {
    const base::Json goods = argument(address, command);
    auto pay = ScreenRegistry::make("PayViewController", base::Json{{"goodsId", GameCommon::fieldText(goods, "goodsId")},
                                                                   {"sellerId", GameCommon::fieldText(goods, "sellerId")}});
    if (navigation && pay) navigation->pushViewController(pay, true);
    return true;
  }
  return false;
}

bool WebPageBridge::runFirst(BaseViewController& host, const ui::WebView& webView, const std::string& address,
                             std::initializer_list<std::string_view> commands) {
  for (std::string_view command : commands) {
    if (!holds(address, command)) continue;
    // A refused command still returns true, so the host can tell it from an ordinary link and not
    // load it.
    if (obeys(webView)) perform(host, command, address);
    return true;
  }
  return false;
}

void WebPageBridge::fitPictures(ui::WebView& webView) {
  // On a screen 375 points wide maxwidth is 365, and a 730 by 400 picture becomes 365 by 200. The
  // old size is read before the width changes, and the inline style is cleared because it would
  // override the new attributes. Doubled braces are fmt's escape for literal ones; only the
  // maxwidth braces are filled in.
  const int maxwidth = static_cast<int>(ui::Screen::main().size().width - 10);
  webView.stringByEvaluatingJavaScriptFromString(fmt::format(
      "var script = document.createElement('script');"
      "script.type = 'text/javascript';"
      "script.text = \"function ResizeImages() {{ "
      "var myimg,oldwidth,oldheight;"
      "var maxwidth={};"
      "for(i=0;i <document.images.length;i++){{"
      "myimg = document.images[i];"
      "if(myimg.width > maxwidth){{"
      "oldwidth = myimg.width;"
      "oldheight = myimg.height;"
      "myimg.style.width = '';"
      "myimg.style.height = '';"
      "myimg.width = maxwidth;"
      "myimg.height = oldheight * (maxwidth/oldwidth);"
      "}}"
      "}}"
      "}}\";"
      "document.getElementsByTagName('head')[0].appendChild(script);",
      maxwidth));
  webView.stringByEvaluatingJavaScriptFromString("ResizeImages();");
}
