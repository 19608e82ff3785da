#pragma once
// The group search by kind. For now it keeps what it is set up with before it is pushed.

#include <cstdint>
#include <string>

#include "app/LeastScreenController.h"

class SearchGroupViewController : public LeastScreenController {
 public:
  SearchGroupViewController() : LeastScreenController("搜索群组") {}
  int64_t comeType() const { return comeType_; }
  void setComeType(int64_t value) { comeType_ = value; }
  const std::string& gameid() const { return gameid_; }
  void setGameid(std::string value) { gameid_ = std::move(value); }
  const std::string& groupType() const { return groupType_; }
  void setGroupType(std::string value) { groupType_ = std::move(value); }
  const std::string& groupOwner() const { return groupOwner_; }
  void setGroupOwner(std::string value) { groupOwner_ = std::move(value); }
  const std::string& groupJie() const { return groupJie_; }
  void setGroupJie(std::string value) { groupJie_ = std::move(value); }
  const std::string& realmStr() const { return realmStr_; }
  void setRealmStr(std::string value) { realmStr_ = std::move(value); }
  const std::string& titleName() const { return titleName_; }
  void setTitleName(std::string value) { titleName_ = std::move(value); }
  const std::string& tagsId() const { return tagsId_; }
  void setTagsId(std::string value) { tagsId_ = std::move(value); }

 private:
  int64_t comeType_ = 0;
  std::string gameid_;
  std::string groupType_;
  std::string groupOwner_;
  std::string groupJie_;
  std::string realmStr_;
  std::string titleName_;
  std::string tagsId_;
};
