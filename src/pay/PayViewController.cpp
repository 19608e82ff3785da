#include "pay/PayViewController.h"
