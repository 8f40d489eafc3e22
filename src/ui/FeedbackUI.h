#pragma once

#include "engine/core/Component.h"

namespace engine {
class Button;
class GameObject;
class InputField;
class RectTransform;
}  // namespace engine

namespace ui {

// The feedback form over the main menu: an optional e-mail address and a message, checked and
// handed to the upload, with the send button blocked while the upload runs.
class FeedbackUI : public engine::Component {
public:
    static constexpr const char* INVALID_EMAIL_TEXT = "E-mail address is not valid";
    static constexpr const char* EMPTY_FEEDBACK_TEXT = "Feedback is empty";
    // Room kept around the form inside the free part of the screen, canvas units.
    static constexpr float MARGIN = 30;
    static constexpr float MAX_WIDTH = 960;
    static constexpr float MAX_HEIGHT = 1150;

    static FeedbackUI* Instance();

    engine::GameObject* panel = nullptr;

    void Show();
    void Hide();
    void SendFeedback();
    void EnableSend();
    void ClearFeedback();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    engine::InputField* EmailField() const { return mEmail; }
    engine::InputField* MessageField() const { return mMessage; }
    engine::Button* SendButton() const { return mPositive; }

private:
    // Fits the form into the screen above the banner.
    void LayOut();

    engine::InputField* mEmail = nullptr;
    engine::InputField* mMessage = nullptr;
    engine::Button* mNegative = nullptr;
    engine::Button* mPositive = nullptr;
};

// Registers the "FeedbackUI" component type and binds "FeedbackUI.Show" and the other operations.
void RegisterFeedbackUI();

}  // namespace ui
