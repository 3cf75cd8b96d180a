#pragma once
// The running application as game code may ask things of it: a quit button asks it to end.
// The request takes effect at the end of the frame it was made in; the main loop then stops
// and the run closes as a closed window does (preferences written, report saved).

namespace skid {

class Application {
public:
    void Quit();
    bool quitRequested() const { return quitRequested_; }

private:
    bool quitRequested_ = false;
};

}  // namespace skid
