#include "web/OtherWebViewController.h"

std::string OtherWebViewController::leastTitle() const { return titletext_; }
