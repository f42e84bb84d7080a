package org.sortfall;

// Natives that only the test copy of the library has (tests/jni/NativeProbe.cpp).
final class NativeProbe {
    private NativeProbe() {}

    static native void useDataDir(String dir);
    static native int logged(String part);
    static native boolean javaVMRegistered();
    // Application object, XmlManager, PropsInfo, LoadWordModleXML, Player, running scene.
    static native long[] managers();
    static native int setting(String key);
    static native int[] frameSize();
    static native void watch(String name);
    static native int posts(String name);
    static native void frames(int n);
    static native boolean showPicture(String file);
    static native int drawFrame();
    static native long frameChecksum();
    static native void shutdown();
}
