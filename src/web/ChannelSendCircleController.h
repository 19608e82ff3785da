#pragma once
// The composer that shares an item into the user's friend circle: the text, the picture's key,
// the link and the title, given before it is opened. For now it shows its top bar and the text;
// publishing comes with the composer's own screen.

#include <string>

#include "app/LeastScreenController.h"

class ChannelSendCircleController : public LeastScreenController {
 public:
  ChannelSendCircleController() : LeastScreenController("分享到朋友圈") {}

  void setIChannelContent(std::string value) { iChannelContent = std::move(value); }
  void setIChannelImg(std::string value) { iChannelImg = std::move(value); }
  void setIChannelUrlLink(std::string value) { iChannelUrlLink = std::move(value); }
  void setITitle(std::string value) { iTitle = std::move(value); }

  std::string iChannelContent;
  std::string iChannelImg;
  std::string iChannelUrlLink;
  std::string iTitle;
};
