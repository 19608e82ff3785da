#pragma once
// The judgement feed as the profile screen uses it: loads a profile by realm, character name and
// profile id ("402") and the judgements of a profile ("403"), and pages through the judgements of
// the profile shown.

#include <memory>
#include <string>

#include "judging/feed/MPigView.h"

class OtherMPigView : public MPigView {
 public:
  static std::shared_ptr<OtherMPigView> initWithFrame(const ui::Rect& frame, bool isMe);
  static std::shared_ptr<OtherMPigView> initWithFrame(const ui::Rect& frame) { return initWithFrame(frame, true); }

  // Loads the profile ("402" {charactername, ptmId, realm}, each "" when not given).
  void setPigImage(const std::string& realm, const std::string& characterName, const std::string& ptmId);
  using BasePigView::setPigImage;
  // Loads the first page of the profile's judgements (an empty judgement id), or the page after
  // the judgement. Nothing without a profile id.
  void getOtherPigInfoFromNet(const std::string& ptmId, const std::string& judgeId, bool isRefer);

  void pullToReferPigDunamic(const std::string& judgeId) override;
  void footToReferPigDynamic(const std::string& judgeId) override;

 protected:
  OtherMPigView(const ui::Rect& frame, bool isMe) : MPigView(frame, isMe) {}
};
