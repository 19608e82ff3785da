#include "discover/PeopleArePlayingController.h"
