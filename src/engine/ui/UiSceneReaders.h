#pragma once

namespace engine {

// Registers the scene readers of the UI widgets: "RectTransform", "Canvas", "CanvasScaler", "Text",
// "Image", "Button", "Toggle", "ToggleGroup", "InputField", "ScrollRect", "VerticalLayoutGroup",
// "ClickTrigger" and "EventSystem". Called once at start-up, before any scene is loaded.
void RegisterUiSceneReaders();

}  // namespace engine
