#pragma once
// One pay type of the buy screen: the text shown, the code sent to the server, and whether it is
// the chosen one.

#include <string>

struct PayTypeDom {
  std::string payTypeStr;
  std::string payType;
  bool isSelect = false;
};
