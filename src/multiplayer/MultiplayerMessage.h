/*
 * Holds the names and numbers that sender and receiver must agree on when a match message is built
 * or read. A message carries one type code under the type key, and that code decides which of the
 * other keys the reader looks for. The values travel between devices as text, so changing one here
 * breaks play with a device that still uses the old value.
 */
#pragma once

namespace multiplayer {

// The vocabulary of the messages: the root element, the keys and the type codes. Constants only.
class MultiplayerMessage {
public:
    static constexpr const char* MESSAGE = "m";
    static constexpr const char* MESSAGE_ID = "_i";
    static constexpr const char* MESSAGE_TYPE = "_t";
    static constexpr const char* MESSAGE_FROM = "_mf";
    static constexpr const char* MESSAGE_TO = "_mt";

    // Keys are shared between types instead of belonging to one. The seat key, for example, comes
    // with a seat choice, a seat conflict and a colour change, and the participants list repeats
    // the id, name and last-message-id keys once per participant.
    static constexpr const char* PARTICIPANT_ID = "pi";
    static constexpr const char* PARTICIPANT_NAME = "pn";
    static constexpr const char* PARTICIPANT_SELECTED_PLAYER_ID = "pspi";
    static constexpr const char* PARTICIPANT_COLOR_INDEX = "pci";
    static constexpr const char* PARTICIPANT_LAST_MESSAGE_ID = "plmi";
    static constexpr const char* YOUR_PARTICIPANT_ID = "ypi";
    static constexpr const char* CHAT_MESSAGE = "chm";
    static constexpr const char* APP = "a";
    static constexpr const char* APP_VERSION = "av";
    static constexpr const char* MOVE_PLAYER_ID = "mpli";
    static constexpr const char* MOVE_PIECE_ID = "mpi";
    static constexpr const char* MOVE_POSITION = "mp";
    static constexpr const char* GAME_VARIANT = "gv";
    static constexpr const char* GAME_RULES_PLAYERS_TURN_ALTERNATION = "grpta";
    static constexpr const char* GAME_RULES_MULTIPLE_PIECE_CAPTURE = "grmpc";
    static constexpr const char* GAME_RULES_PASSING_PIECES_CAPTURE_FORFEITURE = "grppcf";

    // The author id some devices write when they do not know their own: the transport's sender stands in.
    static constexpr const char* UNKNOWN_AUTHOR = "02:00:00:00:00:00";

    // Codes 0 to 4 have no case in MultiplayerMessageProcessing, whose switch lets them fall to
    // its default.
    static constexpr int TYPE_MESSAGE_CONFIRMATION = 0;
    static constexpr int TYPE_HELLO_MESSAGE = 1;
    static constexpr int TYPE_BYE_MESSAGE = 2;
    static constexpr int TYPE_PING_MESSAGE = 3;
    static constexpr int TYPE_PING_MESSAGE_CONFIRMATION = 4;
    static constexpr int TYPE_PARTICIPANT_CONNECTED = 5;
    static constexpr int TYPE_PARTICIPANT_READY = 6;
    static constexpr int TYPE_PARTICIPANT_DISCONNECTED = 7;
    static constexpr int TYPE_PARTICIPANT_SELECTED_PLAYER_ID = 8;
    static constexpr int TYPE_PARTICIPANT_SELECTED_PLAYER_ID_CONFLICT = 9;
    static constexpr int TYPE_PARTICIPANT_NAME = 10;
    static constexpr int TYPE_PARTICIPANT_COLOR = 11;
    static constexpr int TYPE_PARTICIPANT_COLOR_CONFLICT = 12;
    static constexpr int TYPE_PARTICIPANTS_INFO = 13;
    static constexpr int TYPE_HOST_STARTS_MATCH = 14;
    static constexpr int TYPE_HOST_STARTS_GAME = 15;
    static constexpr int TYPE_REMATCH_REQUEST = 16;
    static constexpr int TYPE_CHAT_MESSAGE = 17;
    static constexpr int TYPE_APP_VERSION = 18;
    // Codes from 31 up concern the game itself: moves, forfeitures, the variant and the rules. 19
    // to 30 are unassigned.
    static constexpr int TYPE_MOVE_PIECE = 31;
    static constexpr int TYPE_FORFEITURE_PIECE = 32;
    static constexpr int TYPE_GAME_VARIANT = 33;
    static constexpr int TYPE_GAME_RULES = 34;
};

}  // namespace multiplayer
