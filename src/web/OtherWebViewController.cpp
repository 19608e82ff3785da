#include "web/OtherWebViewController.h"
