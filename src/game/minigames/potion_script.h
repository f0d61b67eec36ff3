#pragma once
// A piece of the magic potion game. The drag component only asks whether one is present (such a
// piece can always be grabbed); the potion game fills this class in.
#include "platform/core/engine.h"

class PotionScript : public kd::Component {};
