#include "characters/binding/AddCharacterViewController.h"
