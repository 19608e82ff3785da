#include "web/H5PublicViewController.h"

#include "app/GameCommon.h"

std::string H5PublicViewController::leastTitle() const { return GameCommon::fieldText(dataDic_, "title"); }
