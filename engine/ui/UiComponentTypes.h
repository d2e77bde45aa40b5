#pragma once

namespace engine {

// Registers the UI components by type name ("Canvas", "Text", "Image", "Button",
// "ContentSizeFitter", "VerticalLayoutGroup", "HorizontalLayoutGroup", "EventSystem"), with
// field hooks so that object templates can set them:
//     {"type": "Text", "text": "Hi", "fontSize": 30, "color": [0,0,0,1], "alignment": "UpperLeft"}
//     {"type": "ContentSizeFitter", "horizontalFit": "PreferredSize", "verticalFit": "PreferredSize"}
//     {"type": "VerticalLayoutGroup", "childControlWidth": true, "spacing": 4, "padding": [l, r, t, b]}
// Safe to call more than once.
void RegisterUiComponentTypes();

} // namespace engine
