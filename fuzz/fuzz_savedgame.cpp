// The saved-game reader: any bytes as the save must be refused with a reason or taken without a
// crash, and a save it takes, written out again, must read back to the very same text (nothing
// checked is changed or lost on the way through).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/SavedGame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    game::SavedGame save;
    rules::Game replayed;
    std::string why;
    if (!game::ParseSavedGame(text, save, replayed, why)) {
        if (why.empty()) {
            std::fprintf(stderr, "fuzz_savedgame: a save was refused without a reason\n");
            std::abort();
        }
        return 0;
    }
    const std::string written = game::SavedGameToJson(save);
    game::SavedGame back;
    rules::Game replayedAgain;
    if (!game::ParseSavedGame(written, back, replayedAgain, why)) {
        std::fprintf(stderr, "fuzz_savedgame: a save it took, written again, was refused: %s\n", why.c_str());
        std::abort();
    }
    if (game::SavedGameToJson(back) != written) {
        std::fprintf(stderr, "fuzz_savedgame: a save did not survive being written and read again unchanged\n");
        std::abort();
    }
    return 0;
}
