#pragma once
// The full hero-list ranking of one category. For now it keeps what its opener sets and shows
// the category's title in its top bar.

#include <cstdint>
#include <string>

#include "app/LeastScreenController.h"

class RankingViewController : public LeastScreenController {
 public:
  std::string leastTitle() const override { return titleOfRanking_; }

  // "1" friends, "2" realm, "3" country: the list shown first.
  const std::string& cRankvaltype() const { return cRankvaltype_; }
  void setCRankvaltype(std::string value) { cRankvaltype_ = std::move(value); }
  // The ranking category, sent as "rankvaltype".
  const std::string& dRankvaltype() const { return dRankvaltype_; }
  void setDRankvaltype(std::string value) { dRankvaltype_ = std::move(value); }
  const std::string& server() const { return server_; }
  void setServer(std::string value) { server_ = std::move(value); }
  const std::string& gameId() const { return gameId_; }
  void setGameId(std::string value) { gameId_ = std::move(value); }
  const std::string& characterid() const { return characterid_; }
  void setCharacterid(std::string value) { characterid_ = std::move(value); }
  const std::string& userId() const { return userId_; }
  void setUserId(std::string value) { userId_ = std::move(value); }
  const std::string& characterName() const { return characterName_; }
  void setCharacterName(std::string value) { characterName_ = std::move(value); }
  const std::string& titleOfRanking() const { return titleOfRanking_; }
  void setTitleOfRanking(std::string value) { titleOfRanking_ = std::move(value); }
  int64_t pageCount1() const { return pageCount1_; }
  void setPageCount1(int64_t value) { pageCount1_ = value; }
  int64_t pageCount2() const { return pageCount2_; }
  void setPageCount2(int64_t value) { pageCount2_ = value; }
  int64_t pageCount3() const { return pageCount3_; }
  void setPageCount3(int64_t value) { pageCount3_ = value; }
  // "1" the user's own character, "0" someone else's.
  const std::string& COME_FROM() const { return comeFrom_; }
  void setCOME_FROM(std::string value) { comeFrom_ = std::move(value); }

 private:
  std::string cRankvaltype_;
  std::string dRankvaltype_;
  std::string server_;
  std::string gameId_;
  std::string characterid_;
  std::string userId_;
  std::string characterName_;
  std::string titleOfRanking_;
  int64_t pageCount1_ = -1;
  int64_t pageCount2_ = -1;
  int64_t pageCount3_ = -1;
  std::string comeFrom_;
};
