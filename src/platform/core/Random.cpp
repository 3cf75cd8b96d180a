/*
 * Picks random points in a ball by drawing from the enclosing cube.
 */
#include "platform/core/Random.h"

namespace skid {

Vector3 Random::insideUnitSphere() {
    for (;;) {
        Vector3 v{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        // Points in the cube's corners are rejected and drawn again, which keeps the density even;
        // the number of draws taken from the generator therefore varies.
        if (v.SqrLength() <= 1.0f) return v;
    }
}

}  // namespace skid
