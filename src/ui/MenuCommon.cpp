/*
 * Helpers shared by the menu screens, written so that a missing object, component or operation
 * ends in a quiet no-op, zero or false instead of a crash.
 */
#include "ui/MenuCommon.h"

#include "ads/Ads.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "ui/UIController.h"

namespace ui::menu {

float BannerInset() {
    ads::Ads* ads = ads::Ads::Instance();
    UIController* c = UIController::Instance();
    if (!ads || !ads->IsBannerVisible() || !c) return 0;
    float scale = c->canvasScaler();
    // Screen pixels become canvas units: a 150 pixel banner at scale 1.5 takes 100 units.
    return scale > 0 ? ads->BannerHeight() / scale : 0;
}

bool OnClick(engine::GameObject* from, const char* path, std::function<void()> handler) {
    auto* b = At<engine::Button>(from, path);
    if (!b) return false;
    b->onClick.AddListener(std::move(handler));
    return true;
}

bool Call(engine::GameObject& self, const std::string& operation, engine::OperationArgs args) {
    // Looked up by name at each call, so callers need no link to the other screen.
    const engine::Operation* op = engine::OperationRegistry::Find(operation);
    if (!op) return false;
    (*op)(self, args);
    return true;
}

void SetBottomOffset(engine::GameObject* object, float bottom) {
    auto* r = object ? object->GetComponent<engine::RectTransform>() : nullptr;
    if (!r) return;
    r->SetOffsetMin({0, bottom});
}

}  // namespace ui::menu
