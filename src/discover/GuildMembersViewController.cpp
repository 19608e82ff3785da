#include "discover/GuildMembersViewController.h"
