/*
 * Turns the command line into options, then exits early or runs the game.
 */
#include "Game.h"
#include "GameOptions.h"

int main(int argc, char** argv) {
    skid::GameOptions options;
    if (auto exit = skid::ParseCommandLine(argc, argv, options)) return *exit;
    skid::Game game(options);
    return game.Run();
}
