/*
 * Stacks children by walking them once with a running distance `y` from the top edge, rewriting
 * their anchors, size and position, and then grows or shrinks its own rectangle to the sum.
 */
#include "engine/ui/VerticalLayoutGroup.h"

#include "engine/ui/RectTransform.h"

namespace engine {

void VerticalLayoutGroup::Apply() {
    RectTransform* self = Object().GetComponent<RectTransform>();
    if (!self) return;
    float ownHeight = self->Size().y;
    float y = paddingTop;
    int placed = 0;
    for (const auto& child : Object().Children()) {
        if (!child->ActiveSelf() || child->IsDestroyed()) continue;
        RectTransform* rt = child->GetComponent<RectTransform>();
        if (!rt) continue;
        if (placed++ > 0) y += spacing;
        // A child stretched over the height keeps the height it has now.
        float h = ownHeight * (rt->anchorMax.y - rt->anchorMin.y) + rt->sizeDelta.y;
        rt->anchorMin.y = rt->anchorMax.y = 1;
        rt->sizeDelta.y = h;
        // Distance from the top edge to the pivot, negative as y points up: y 10, height 40 and
        // pivot 0.5 give -30.
        rt->anchoredPosition.y = -(y + h * (1 - rt->pivot.y));
        if (controlChildWidth) {
            rt->anchorMin.x = 0;
            rt->anchorMax.x = 1;
            rt->SetOffsetMin({paddingLeft, rt->OffsetMin().y});
            rt->SetOffsetMax({-paddingRight, rt->OffsetMax().y});
        }
        y += h;
    }
    y += paddingBottom;
    // Adds the difference, so it also holds for stretched anchors: 300 now and 420 needed adds
    // 120.
    if (fitHeight) self->sizeDelta.y += y - ownHeight;
}

}  // namespace engine
