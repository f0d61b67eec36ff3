#include "game/menus/rate.h"

KD_REGISTER_COMPONENT(Rate, "Rate");

int Rate::alreadyRated = 0;
int Rate::appStartedNumber = 0;
