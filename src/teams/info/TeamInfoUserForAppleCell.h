#pragma once
// The row of one applicant on the team information page: the member row fed from a flat
// applicant dictionary, its role mark turned into the grey "申请中".

#include "teams/info/TeamInfoUserCell.h"

class TeamInfoUserForAppleCell : public TeamInfoUserCell {
 public:
  TeamInfoUserForAppleCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

  // "memberInfo", "realm", "characterName", "gender", "img" and "medals" at the top level.
  void setUserInfo(const base::Json& info) override;
};
