#pragma once
// The round's class-wide flags that the windows over it write and the round
// polls once a frame. GameFighting inherits them, so GameFighting::m_winPshow
// is this m_winPshow; a window reaches them without the round's whole class.

class RoundFlags {
  public:
    // Values of m_winPshow.
    static constexpr int kNoWindowClosed = 0;
    static constexpr int kWindowClosed = 1;  // a window over the round closed: resume
    // Values of m_guideline: the first-round guide (the help window).
    static constexpr int kNoGuide = 0;
    static constexpr int kGuideDue = 1;    // shown on the next frame
    static constexpr int kGuideShown = 2;  // open, or closed in this round

    static inline bool m_winShow = false;  // show the success window on the next frame
    static inline int m_winPshow = kNoWindowClosed;
    static inline int m_guideline = kNoGuide;
    static inline bool m_controlBack = false;  // the pause window is open
};
