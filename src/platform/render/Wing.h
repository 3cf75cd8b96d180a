#pragma once
// A rear wing made from a few numbers: one or more elements of aerofoil section (cambered for
// downforce, pitched, their tips raised or not), end plates round them, and the stands that
// carry them: uprights, swan necks hung from above, or one pedestal. The mount point on the
// boot lid is the origin; the wing trails toward -z. Metres and degrees.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/render/Mesh.h"

namespace skid {

struct WingShape {
    struct Element {
        float span = 1.5f;        ///< m, tip to tip
        float chord = 0.3f;       ///< m, leading to trailing edge
        float thickness = 0.12f;  ///< share of the chord [Limit: 0.03 to 0.3]
        float camber = 0.04f;     ///< share of the chord [Limit: 0 to 0.1]
        float pitch = 6;          ///< degrees the trailing edge rises
        float height = 0.4f;      ///< m, the leading edge above the mount
        float back = 0;           ///< m, the leading edge behind the mount
        float offset = 0;         ///< m, the middle of the span off the centre line
        float tipRise = 0;        ///< m the tips rise above the middle
        float gurney = 0;         ///< m, a lip standing up along the trailing edge; 0: none
    };
    enum class Stands { None, Uprights, SwanNecks, Pedestal };

    std::vector<Element> elements;
    float plateAbove = -1;  ///< m the end plates reach above the highest element; below 0: no plates
    float plateBelow = 0.04f;
    float plateLength = 0;  ///< m beyond the elements' chords; 0: just round them
    Stands stands = Stands::None;
    float standApart = 0.5f;  ///< m from the centre line to each stand
    float standWidth = 0.025f;
};

namespace Wing {
std::optional<std::string> Fault(const WingShape& shape);
std::shared_ptr<Mesh> Build(const WingShape& shape, std::string name);
}  // namespace Wing

}  // namespace skid
