#pragma once

#include <array>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "game/MatchLink.h"
#include "multiplayer/MessageXml.h"
#include "multiplayer/MultiplayerParticipant.h"

namespace multiplayer {

class Transport;

// The match manager: technology, architecture, role and state of a match, the local and remote
// participants, their seats, colours, names and readiness, and the match's three dialogs.
class Multiplayer : public engine::Component, public game::MatchLink {
public:
    enum class Technology { Online = 0, Bluetooth = 1, Wifi = 2 };
    enum class CommunicationArchitecture { ClientServer = 0, PeerToPeer = 1 };
    enum class CommunicationRole { Client = 0, Server = 1, None = 2 };
    enum class State { StandBy = 0, Connected = 1, MatchSetup = 2, LeavingMatch = 3 };

    static constexpr const char* PREF_MY_PARTICIPANT_NAME = "multiplayer_my_participant_name";
    static constexpr const char* PREF_PARTICIPANT_COLOR_INDEX = "multiplayer_participant_color_index";
    static constexpr const char* PREF_APP_VERSION_IGNORE_DIALOG = "app_version_ignore_dialog";
    // A remote move that arrives before the board is ready for it (an animation still running, or
    // between peers the previous seat's move still on its way) waits, within these bounds.
    static constexpr size_t MAX_PENDING_MOVES = 16;
    static constexpr float PENDING_MOVE_SECONDS = 30.0f;

    static Multiplayer* Instance();

    Technology technology = Technology::Online;
    CommunicationArchitecture communicationArchitecture = CommunicationArchitecture::ClientServer;
    CommunicationRole communicationRole = CommunicationRole::None;
    State state = State::StandBy;
    bool MyIdChecked = false;
    bool AppVersionChecked = false;

    // Scene paths of the dialogs, looked up at start.
    std::string connectionProblemPanelPath, hostConnectionInfoPanelPath, differentAppVersionPanelPath;
    engine::GameObject* connectionProblemPanel = nullptr;
    engine::GameObject* hostConnectionInfoPanel = nullptr;
    engine::GameObject* differentAppVersionPanel = nullptr;

    MultiplayerParticipant* MyParticipant() const { return mMyParticipant.get(); }
    const std::vector<std::unique_ptr<MultiplayerParticipant>>& Participants() const { return mParticipants; }
    int ConnectedParticipantsCount() const { return mConnectedParticipantsCount; }
    std::optional<std::string> HostId() const;
    bool allParticipantsReadyToPlay() const;
    bool isConnectionProblemDialogActive() const;
    bool isHostConnectionInfoPanelActive() const;
    bool isDifferentAppVersionPanelActive() const;
    MultiplayerParticipant* GetParticipant(const std::string& participantId) const;

    // The transport of each technology; a headless world gets the script transport for all three.
    void SetTransport(Technology t, std::shared_ptr<Transport> transport);
    // The transport of the current technology; null when the technology is none of the three.
    Transport* CurrentTransport();
    static bool IsKnownTechnology(Technology t) { return static_cast<int>(t) >= 0 && static_cast<int>(t) <= 2; }

    // Transport contract.
    bool StartMatchSetup();
    void CreateMyParticipant(const std::string& id, const std::string& name);
    void OnParticipantConnected(const std::string& participantId, const std::string& name);
    void OnParticipantConnected(const std::string& participantId, const std::string& name, int lastMessageId);
    void OnParticipantDisconnected(const std::string& participantId);

    // Screens and game.
    void SetMyParticipantSelectedId(int id);
    void SetMyParticipantColor(int colorIndex, bool informOthers);
    void SetMyParticipantName(const std::string& name);
    void SetMyParticipantReadyToPlay();
    void RematchRequest();
    void MovePiece(int playerId, int pieceId, int position) override;
    void ForfeiturePiece(int playerId, int pieceId, int position) override;
    void OnChangeGameVariant(int gameVariant);
    void OnGameRulesChanged();
    void ChangeGameVariant();
    void ChangeGameRules();
    void LeaveMatch();
    std::string GetStatusInformation() const;

    // Message handling and delivery layer.
    void SetParticipantSelectedPlayer(const std::string& participantId, int selectedPlayerId);
    void ParticipantSelectedPlayerConflict(const std::string& participantId, int selectedPlayerId);
    void SetParticipantName(const std::string& participantId, const std::string& name);
    void SetParticipantColorIndex(const std::string& participantId, int selectedPlayerId, int index);
    void ParticipantColorConflict(const std::string& participantId);
    void OnParticipantReady(const std::string& participantId);
    void StartMatch();
    void SendHelloMessage(const std::string& recipientId);
    void SendAppVersionMessage(const std::string& recipientId);
    void InformAfterNewConnect(const std::string& participantId);
    void ShowConnectionProblemDialog(const std::string& text);
    void HideConnectionProblemDialog();
    void ShowHostConnectionInfoPanel();
    void SetHostConnectionInfoPanelParticipantConnected(const MultiplayerParticipant& participant);
    void HideHostConnectionInfoPanel();
    void ShowDifferentAppVersionPanel(const std::string& name, bool isNewerVersion);
    void DifferentAppVersionNegativeButtonClicked();
    void DifferentAppVersionPositiveButtonClicked();
    void InformAboutMyParticipantName();
    void InformAboutMyParticipantColor();
    void DisableParticipantsColors();
    void RemoveDisconnectedParticipantIfExists(const std::string& participantId);
    bool CheckMinParticipantsCount();
    bool AreAllPlayersConnected() const;
    PairList GetGameRulesData() const;
    void SetGameVariantChangeActive(bool value);
    void Clear();

    // A remote move or forfeiture, checked before it reaches the turn engine: `author` must hold
    // the seat, the seat must be to move and the move one the turn engine offers.
    void OnRemoteMove(const std::string& author, int type, int playerId, int pieceId, int position);

    // The texts of the dialogs, for automation (empty when hidden).
    std::string ConnectionProblemText() const;
    std::vector<std::string> HostConnectionNames() const;
    std::string AppVersionText() const;
    size_t PendingMoveCount() const { return mPendingMoves.size(); }

    // MatchLink.
    int LocalSeat() const override { return mMyParticipant ? mMyParticipant->selectedPlayerId : 0; }
    void ResetReadyToPlay() override;
    std::string DiagnosticText() const override;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    struct PendingMove {
        std::string author;
        int type, playerId, pieceId, position;
        float since;
    };
    engine::Routine LeaveMatchCoroutine();
    engine::Routine ClearCoroutine();
    bool IsServerOfClientServer() const;
    // Empty when the move may be made now, else why not; `wait` says whether it may become possible.
    std::string CheckRemoteMove(const std::string& author, int type, int playerId, int pieceId, int position,
                                bool& wait) const;
    void ApplyRemoteMove(const PendingMove& m);
    void TryPendingMoves();
    engine::Color ColorOf(int index) const;
    void SetupPanelCall(const char* op, std::vector<std::string> args);
    void AttachDialogButtons();

    std::unique_ptr<MultiplayerParticipant> mMyParticipant;
    std::vector<std::unique_ptr<MultiplayerParticipant>> mParticipants;
    int mConnectedParticipantsCount = 0;
    std::array<std::shared_ptr<Transport>, 3> mTransports;
    std::deque<PendingMove> mPendingMoves;
    // A move was made and its animation has not yet handed the turn on.
    bool mBoardBusy = false;
    bool mButtonsAttached = false;
    bool mLeaving = false;
    // The dialogs' texts as given, with their bold marks (the widgets show them without).
    std::string mConnectionProblemText, mAppVersionText;
};

const char* ToString(Multiplayer::Technology t);
const char* ToString(Multiplayer::CommunicationArchitecture a);
const char* ToString(Multiplayer::CommunicationRole r);
const char* ToString(Multiplayer::State s);
const char* ToString(MultiplayerParticipant::Status s);

}  // namespace multiplayer
