#pragma once
// A bone piece of the X-ray puzzle. The drag component only asks whether one is present (such a
// piece can always be grabbed); the bone puzzle fills this class in.
#include "platform/core/engine.h"

class BonePartScript : public kd::Component {};
