#pragma once
// One run of the game: the services, the component registry, the scenes and the main loop.

#include <memory>

#include "GameOptions.h"

namespace skid {

class Game {
public:
    explicit Game(GameOptions options);
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // Returns the process exit code.
    int Run();

private:
    struct Services;
    bool Boot();
    bool StartOffscreenRendering();
    bool windowed() const { return !options_.headless && options_.screenshotFile.empty(); }
    bool RunWindowed();
    // False when a screenshot was asked for and could not be saved.
    bool RunHeadless(long long frames);
    bool WriteReport() const;

    GameOptions options_;
    std::unique_ptr<Services> services_;
};

}  // namespace skid
