package org.sortfall;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;
import java.util.Comparator;
import java.util.stream.Stream;

// Drives the native library from a real JVM as the phone's Java side does:
// load it, then create the drawing surface, then create it again as after a
// lost drawing context. Usage: EntryPointsTest MODE LIBRARY
//   lifecycle  the test library: first and later surface creations
//   badsize    the test library: a surface size that cannot be used
//   load       the shipped library: it loads and its load hook is accepted
// Exit status 0 when every check holds.
public final class EntryPointsTest {
    private static final String FOREGROUND = "event_come_to_foreground";
    private static final String[] MANAGERS = {
        "application object", "XmlManager", "PropsInfo", "LoadWordModleXML", "Player",
        "running scene"};

    private static int failed = 0;
    private static int passed = 0;

    private static void check(boolean ok, String what) {
        if (ok) {
            ++passed;
        } else {
            ++failed;
            System.out.println("FAILED: " + what);
        }
    }

    private static void checkEqual(long expected, long actual, String what) {
        check(expected == actual, what + " (expected " + expected + ", got " + actual + ")");
    }

    public static void main(String[] args) throws IOException {
        if (args.length != 2) {
            System.out.println("usage: EntryPointsTest lifecycle|badsize|load LIBRARY");
            System.exit(2);
        }
        // System.load runs the load hook; a version the VM does not accept
        // throws here.
        System.load(Path.of(args[1]).toAbsolutePath().toString());
        switch (args[0]) {
            case "load":
                break;
            case "lifecycle":
                withDataDir(EntryPointsTest::lifecycle);
                break;
            case "badsize":
                withDataDir(EntryPointsTest::badSize);
                break;
            default:
                System.out.println("unknown mode " + args[0]);
                System.exit(2);
        }
        System.out.println("jni " + args[0] + ": " + passed + " checks held, " + failed + " did not");
        System.exit(failed == 0 ? 0 : 1);
    }

    private interface Run {
        void run(Path dataDir) throws IOException;
    }

    // A fresh data folder for the run, never the player's real save.
    private static void withDataDir(Run run) throws IOException {
        Path dir = Files.createTempDirectory("sortfall-jni-");
        try {
            NativeProbe.useDataDir(dir.toString());
            run.run(dir);
        } finally {
            NativeProbe.shutdown();
            try (Stream<Path> paths = Files.walk(dir)) {
                paths.sorted(Comparator.reverseOrder()).forEach(p -> p.toFile().delete());
            }
        }
    }

    private static void lifecycle(Path dataDir) throws IOException {
        check(NativeProbe.javaVMRegistered(), "the load hook registers the VM with the engine");
        NativeProbe.watch(FOREGROUND);
        long[] none = NativeProbe.managers();
        for (int i = 0; i < none.length; ++i) {
            checkEqual(0, none[i], "before the first surface: no " + MANAGERS[i]);
        }

        SortfallRenderer.nativeInit(720, 1280);
        long[] first = NativeProbe.managers();
        for (int i = 0; i < first.length; ++i) {
            check(first[i] != 0, "the first surface makes the " + MANAGERS[i]);
        }
        int[] size = NativeProbe.frameSize();
        checkEqual(720, size[0], "frame width");
        checkEqual(1280, size[1], "frame height");
        checkEqual(3, NativeProbe.setting("WORDMODLELV"), "WORDMODLELV after the first launch");
        check(Files.exists(dataDir.resolve("UserDefault.xml")),
              "the settings are written to the given data folder");
        checkEqual(0, NativeProbe.posts(FOREGROUND), "the first surface posts " + FOREGROUND);

        NativeProbe.frames(3);
        check(NativeProbe.showPicture("backg.png"), "a picture joins the running scene");
        int uploaded = NativeProbe.drawFrame();
        check(uploaded > 0, "the first frame uploads its textures (" + uploaded + ")");
        checkEqual(0, NativeProbe.drawFrame(), "uploads of a second frame on the same context");
        long picture = NativeProbe.frameChecksum();

        SortfallRenderer.nativeInit(720, 1280);
        long[] again = NativeProbe.managers();
        for (int i = 0; i < again.length; ++i) {
            checkEqual(first[i], again[i], "the later surface keeps the same " + MANAGERS[i]);
        }
        checkEqual(1, NativeProbe.posts(FOREGROUND), "the later surface posts " + FOREGROUND);
        checkEqual(3, NativeProbe.setting("WORDMODLELV"), "WORDMODLELV after the later surface");
        checkEqual(uploaded, NativeProbe.drawFrame(),
                   "the frame after the later surface uploads every texture again");
        checkEqual(picture, NativeProbe.frameChecksum(), "the redrawn frame shows the same picture");

        SortfallRenderer.nativeInit(720, 1280);
        checkEqual(2, NativeProbe.posts(FOREGROUND), "each later surface posts " + FOREGROUND);
        check(Arrays.equals(first, NativeProbe.managers()),
              "each later surface keeps the application object and managers");
    }

    private static void badSize(Path dataDir) {
        SortfallRenderer.nativeInit(0, -4);
        checkEqual(1, NativeProbe.logged("surface size 0x-4 is not usable"), "one log line");
        int[] size = NativeProbe.frameSize();
        checkEqual(640, size[0], "frame width falls back to the design width");
        checkEqual(1136, size[1], "frame height falls back to the design height");
        check(NativeProbe.managers()[5] != 0, "the game still launches");
        checkEqual(3, NativeProbe.setting("WORDMODLELV"), "WORDMODLELV after the launch");
    }
}
