/*
 * The numbered phases of a game and its two kinds of play.
 */
#pragma once

namespace game {

enum class GameState { Menu = 0, Running = 1, Ended = 2 };
enum class GameType { Singleplayer = 0, Multiplayer = 1 };

}  // namespace game
