#pragma once
// The notice a web page gets after an outside share: a screen or view that handed a page's share
// on marks the application as awaiting the outside service's result; when the result comes, the
// page hears of a success through its function zorviShareSuccess().

#include <functional>
#include <string_view>

namespace ui {
class WebView;
}

namespace H5ShareNotice {

// The second script, run after the caller's own first one.
constexpr const char* kCallScript = "zorviShareSuccess();";

// Marks the application delegate as awaiting a share result and gives it the handler.
void arm(std::function<void(bool success)> handler);
// Clears the mark; on success runs `firstScript` and then kCallScript in the page.
void run(bool success, ui::WebView& webView, std::string_view firstScript);

}  // namespace H5ShareNotice
