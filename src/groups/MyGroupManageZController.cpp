#include "groups/MyGroupManageZController.h"
