#pragma once
// The HUD's "+N" beside the banked total: when the scene's drift score keeper banks points, the
// text on this object shows how many, rises from where it was placed and fades out. It only
// reads the score keeper.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace skid {

class DriftManager;
class Text;

class BankedPoints : public Component {
public:
    float showSeconds = 1.6f;  // how long a "+N" stays [Limit: > 0]
    float rise = 60;           // reference pixels it climbs meanwhile

    void Start() override;
    void Update() override;

    long long shownPoints() const { return shown_; }

private:
    void Show(long long points);

    Ref<DriftManager> manager_;
    Ref<Text> text_;
    double lastTotal_ = 0;
    long long shown_ = 0;
    float age_ = 0;  // seconds the current "+N" has been up
    Vector2 home_;   // where scene data placed it
    Color colour_;
};

}  // namespace skid
