#include "characters/form/AddCharacterPickCell.h"
