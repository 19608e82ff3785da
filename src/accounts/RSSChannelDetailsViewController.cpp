#include "accounts/RSSChannelDetailsViewController.h"
