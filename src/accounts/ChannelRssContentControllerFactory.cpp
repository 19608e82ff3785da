/*
 * Picks the page class from one flag, fills in what is particular to that class, then sets the
 * remaining values through the base pointer, so both kinds of page get the same ids and counts.
 */
#include "accounts/ChannelRssContentControllerFactory.h"

#include "accounts/KRVideoViewController.h"
#include "accounts/MoviewWebViewController.h"
#include "app/GameCommon.h"

std::shared_ptr<BaseRssChannelViewController> ChannelRssContentControllerFactory::bubbleChannelContrntController(
    const base::Json& content) {
  const auto text = [&](const char* key) { return GameCommon::fieldText(content, key); };
  std::shared_ptr<BaseRssChannelViewController> page;
  // Exactly "1": a value with spaces around it is no video.
  const base::Json isVideo = content.is_object() ? content.value("isVideo", base::Json()) : base::Json();
  // The flag may come as text or as a number, so both are compared. Content that is not an object
  // leaves it null, which matches neither, and the web page is made.
  if (isVideo == "1" || isVideo == 1) {
    auto video = std::make_shared<KRVideoViewController>();
    video->setURL_LINK(text("linkUrl"));
    video->setContentStr(text("summary"));
    video->setTitleStr(text("title"));
    video->setPlayerUrl(text("imgUrl"));
    page = video;
  } else {
    auto web = std::make_shared<MoviewWebViewController>();
    web->setURL_LINK(text("linkUrl"));
    page = web;
  }
  page->setContentId(text("contentId"));
  page->setCommentCount(text("commentCount"));
  page->setZanCount(text("zanCount"));
  page->setOwnerId(text("ownUserId"));
  page->setIsZan(text("isZan"));
  page->setInfoId(text("infoId"));
  return page;
}
