package org.sortfall;

// The test's stand-in for the phone's renderer class: only the native entry
// it calls when its drawing surface is created.
final class SortfallRenderer {
    private SortfallRenderer() {}

    static native void nativeInit(int width, int height);
}
