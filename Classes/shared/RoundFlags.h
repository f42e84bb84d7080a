#pragma once
// The round's class-wide flags that the windows over it write and the round
// polls once a frame. GameFighting inherits them, so GameFighting::m_winPshow
// is this m_winPshow; a window reaches them without the round's whole class.

class RoundFlags {
  public:
    static inline bool m_winShow = false;      // show the success window on the next frame
    static inline int m_winPshow = 0;          // 1: a window over the round closed, resume
    static inline int m_guideline = 0;         // guide help: 0 none, 1 due, 2 shown
    static inline bool m_controlBack = false;  // the pause window is open
};
