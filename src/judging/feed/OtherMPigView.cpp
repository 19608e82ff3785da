/*
 * Sends the "402" profile request and hands judgement pages to the inherited loaders, pulls up and
 * down taking the same path through loadPage with the current profile id.
 */
#include "judging/feed/OtherMPigView.h"

#include "net/RequestCode.h"

std::shared_ptr<OtherMPigView> OtherMPigView::initWithFrame(const ui::Rect& frame, bool isMe) {
  std::shared_ptr<OtherMPigView> view(new OtherMPigView(frame, isMe));
  view->build();
  return view;
}

void OtherMPigView::setPigImage(const std::string& realm, const std::string& characterName, const std::string& ptmId) {
  setPigImage(base::Json{{"charactername", characterName}, {"ptmId", ptmId}, {"realm", realm}},
              RequestCode::kJudging402);
}

void OtherMPigView::getOtherPigInfoFromNet(const std::string& ptmId, const std::string& key, bool) {
  // Stored before the parameters are checked, so judgeId changes even when pageParams returns null
  // and no request goes out.
  judgeId = key;
  const base::Json params = pageParams(ptmId, key);
  if (!params.is_null()) getPigDynamicFromeNet(params);
}

void OtherMPigView::pullToReferPigDunamic(const std::string& key) { loadPage(currentPigId(), key); }

void OtherMPigView::footToReferPigDynamic(const std::string& key) { loadPage(currentPigId(), key); }
