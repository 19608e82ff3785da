#include "groups/SearchGroupViewController.h"
