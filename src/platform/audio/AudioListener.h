#pragma once
// The ears of the scene: sources are heard from this object's pose. The first active one counts.

#include "platform/core/Component.h"

namespace skid {

class AudioListener : public Component {};

}  // namespace skid
