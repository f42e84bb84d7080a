#pragma once
// Every process-wide record of the game at once: the global round records,
// the grabbed word and the touch points, the last snapshot read, the round's
// music track and greeting flag, the screens' class-wide flags and the unlock
// tables. They outlive the scenes on purpose (that is how one scene hands over
// to the next), so nothing resets them between scenes; this is for a process
// that runs the game more than once, as the tests do.

class ProcessRecords {
  public:
    // Puts every record back to the value a fresh process starts with.
    static void reset();
};
