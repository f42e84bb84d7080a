#pragma once
// The game's application object. Constructing it creates the table managers
// (XmlManager with the table key, PropsInfo, LoadWordModleXML); launch adds the
// player's profile and reads the word tables; going to the background saves the
// profile and freezes frames and music. The managers are reached through their
// Singleton accessors; this object only keeps them alive and destroys them in
// order: XmlManager, PropsInfo, Player, LoadWordModleXML, then the audio.

#include "engine/Application.h"

#include <memory>

class XmlManager;
class PropsInfo;
class LoadWordModleXML;
class Player;

class AppDelegate : public engine::Application {
  public:
    AppDelegate();
    ~AppDelegate() override;

    // Opens the profile, reads the word tables, marks the first launch, sets
    // the 640 x 1136 canvas and the 1/60 s frame interval, and runs the logo.
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    // A round that takes touches pauses as the back key pauses it (the pause
    // window and the snapshot, no click); anywhere else nothing changes.
    void applicationDidLoseFocus() override;

  private:
    std::unique_ptr<XmlManager> xmlManager_;
    std::unique_ptr<PropsInfo> propsInfo_;
    std::unique_ptr<LoadWordModleXML> wordTables_;
    std::unique_ptr<Player> player_;
};
