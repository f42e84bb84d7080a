#pragma once
// The main menu's class-wide flags. FirstInerface inherits them, so
// FirstInerface::m_winShowID is this m_winShowID; a window over the menu
// writes them here without the menu's whole class.

class MenuFlags {
  public:
    // Values of m_winShowID: the window over the menu.
    static constexpr int kNoWindow = 0;    // the menu answers again
    static constexpr int kHelpWindow = 1;  // the help window is open
    static constexpr int kShopWindow = 2;  // the shop is open

    // True while the exit dialog is open over the main menu.
    static inline bool showExit = false;
    static inline int m_winShowID = kNoWindow;
};
