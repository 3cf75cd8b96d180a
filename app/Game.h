#pragma once
// One run of the game: the services, the component registry, the scenes and the main loop.

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "GameOptions.h"

namespace skid {

class World;

class Game {
public:
    explicit Game(GameOptions options);
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // Returns the process exit code.
    int Run();
    // Makes the services and loads the first scene, running no frame; false with a logged reason.
    bool Boot();
    // The world whose frames a run plays; benchmarks play them one by one after Boot.
    World& world();

private:
    struct Services;
    bool StartHeadlessUi();
    bool StartOffscreenRendering();
    bool windowed() const { return !options_.headless && options_.screenshots.empty(); }
    bool RunWindowed();
#ifdef __EMSCRIPTEN__
    void BrowserFrame();
    void Close();
#endif
    // False when a screenshot was asked for and could not be saved.
    bool RunHeadless(long long frames);
    bool OutputsWritable() const;
    bool End();
    nlohmann::json ReportOfWorld() const;
    bool WriteReport() const;
    bool SaveRecording() const;
    bool GoesOn();
    long long LastScreenshotFrame() const;
    bool recordedSteps() const;  // the input script holds a recorded run's frame steps
    double LongestStep() const;
    double NextStep(double otherwise) const;
    std::vector<std::string> ScreenshotsOf(long long frame) const;


    GameOptions options_;
    std::unique_ptr<Services> services_;
    int bootFailure_ = 1;  // exit code of a failed Boot: 2 when the command line asked for what is not there
    bool scriptFailed_ = false;
};

}  // namespace skid
