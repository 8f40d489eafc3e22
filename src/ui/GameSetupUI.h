#pragma once

#include <array>
#include <map>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class GameObject;
class Toggle;
class InputField;
}  // namespace engine

namespace ui {

// The seat setup of a game on one device: a row per seat with a computer switch, a name field and
// a colour button; the choices are remembered, and the play button starts the game.
class GameSetupUI : public engine::Component {
public:
    static constexpr std::array<const char*, 26> NAMES = {
        "Bob",  "Janice", "Ralph", "Alice",   "Tony",  "Jane",  "Paulie", "Sarah", "John",
        "Lisa", "Tommy",  "Claudie", "James", "Jennifer", "Frank", "Anna",  "Jeff",  "Julie",
        "Paul", "Tracy",  "Thomas", "Natalie", "Nick", "Wendy", "Jay",    "Amy"};
    static constexpr const char* PREF_HUMAN_NAME = "game_setup_human_name";
    static constexpr const char* DEFAULT_HUMAN_NAME = "Player";

    static GameSetupUI* Instance();

    engine::GameObject* panel = nullptr;
    engine::GameObject* playersTransform = nullptr;

    void Show(int gameVariant);
    void StartGame();
    void AIToggleChanged(int playerId);
    void ChangePlayerColor(int playerId);
    // The level button of a computer seat: the next level, stored per seat like the computer flag.
    void CycleLevel(int playerId);
    std::string GetNextAIName();
    void SetUIPosition();

    // The preference keys of a seat.
    static std::string AiKey(int seats, int playerId);
    static std::string ColorKey(int playerId);
    // The stored colour index of a seat; a stored value off the palette reads as the seat's default.
    static int StoredColorIndex(int playerId);

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    int SeatCount() const;
    engine::GameObject* Row(int playerId) const;
    engine::Toggle* AiToggle(int playerId) const;
    engine::InputField* NameField(int playerId) const;
    void PaintColor(int playerId, int index);
    void ShowToggle(int playerId, bool shown);
    // Shows the seat's level on its button, and the button only while the computer plays there.
    void PaintLevel(int playerId);
    std::string HumanName() const;
    // While toggles are set from the store, their change handlers must not write the store back.
    bool mLoading = false;
    engine::Color mSceneBackground;
    bool mSceneBackgroundKnown = false;
    // Each row's caption as the scene has it ("Seat 2 · right"); a level button shortens it to the seat.
    std::map<const engine::GameObject*, std::string> mCaptions;
};

}  // namespace ui
