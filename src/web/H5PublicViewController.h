#pragma once
// The web page screen with the script bridge and the share menu. For now it keeps the page
// description and the kind of page it is given before it is pushed.

#include <cstdint>
#include <string>

#include "app/LeastScreenController.h"
#include "base/Json.h"

class H5PublicViewController : public LeastScreenController {
 public:
  std::string leastTitle() const override;
  const base::Json& dataDic() const { return dataDic_; }
  void setDataDic(base::Json value) { dataDic_ = std::move(value); }
  int64_t mmType() const { return mmType_; }
  void setMmType(int64_t value) { mmType_ = value; }

 private:
  base::Json dataDic_;
  int64_t mmType_ = 0;
};
