#include "web/H5PublicViewController.h"
