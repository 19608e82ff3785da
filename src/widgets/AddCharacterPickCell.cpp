#include "widgets/AddCharacterPickCell.h"
