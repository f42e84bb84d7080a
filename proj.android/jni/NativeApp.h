#pragma once
// What the phone's entry points keep for the life of the process: the drawing
// surface and the game's application object, both made on the first surface
// creation. On the desktop (where this library is built and tested) the
// surface is the engine's offscreen one.

namespace engine {
class Headless;
}
class AppDelegate;

namespace nativeapp {

// The renderer created or re-created its drawing surface. The first time: the
// frame size, the application object and its launch (the logo runs first).
// Every later time the drawing context was lost and made anew, so only the
// engine's drawing resources are rebuilt; nothing of the game is made again.
void surfaceCreated(int width, int height);

// Null until the first surface creation.
engine::Headless* surface();
AppDelegate* application();

// Drops the scenes, then the application object and its managers, as the
// process end does (tests).
void shutdown();

}  // namespace nativeapp
