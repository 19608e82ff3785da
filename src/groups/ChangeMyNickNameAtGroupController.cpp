#include "groups/ChangeMyNickNameAtGroupController.h"
