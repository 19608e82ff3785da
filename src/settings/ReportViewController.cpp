#include "settings/ReportViewController.h"
