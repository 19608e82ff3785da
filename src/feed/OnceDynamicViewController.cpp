#include "feed/OnceDynamicViewController.h"
