#include "characters/binding/AddCharacterPickCell.h"
