#pragma once
// What the game needs when its drawing context was lost and made anew (a
// phone's surface re-created after the background, a desktop renderer reset):
// every texture is uploaded again on its next draw, and the notification
// "event_come_to_foreground" tells whoever keeps drawing state of its own to
// rebuild it. Nothing of the scene or the game is re-created.

namespace engine {

// The notification posted by rebuildRenderResources.
inline constexpr const char* kEventComeToForeground = "event_come_to_foreground";

void rebuildRenderResources();

}  // namespace engine
