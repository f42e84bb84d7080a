#pragma once
// The main menu's class-wide flags. FirstInerface inherits them, so
// FirstInerface::m_winShowID is this m_winShowID; a window over the menu
// writes them here without the menu's whole class.

class MenuFlags {
  public:
    // True while the exit dialog is open over the main menu.
    static inline bool showExit = false;
    // Window over the menu: 0 none, 1 help, 2 shop.
    static inline int m_winShowID = 0;
};
