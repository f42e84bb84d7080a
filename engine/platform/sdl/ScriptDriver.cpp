// The script language of Headless (see Headless.h): one command a line.

#include "NodeText.h"

#include "engine/Action.h"
#include "engine/AudioEngine.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Headless.h"
#include "engine/Log.h"
#include "engine/Node.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

namespace engine {
namespace {

// An upper bound for "frames" that fits a 32-bit int, so the narrowing to int in run() keeps the
// value. A larger bound must still respect that cast.
constexpr long kMaxFrames = 10'000'000;

// Appended to the error for an unknown "expect" form, so a new form in expect() or expectAudio()
// has to be added here as well.
constexpr const char* kExpectForms =
    "expect scene CLASS | expect node TAG visible|hidden|missing | expect text \"T\" | "
    "expect no text \"T\" | expect log \"T\" | expect no log \"T\" | "
    "expect audio effect FILE | expect audio music FILE | expect audio silent";

// Splits a line into words; "..." is one word (with \" and \\ inside); '#'
// outside quotes ends the line. False on an unterminated quote.
bool tokenize(const std::string& line, std::vector<std::string>& words, std::string& error) {
    std::size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            std::string word;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char d = line[i++];
                // A backslash takes the next character literally, whatever it is, so \n inside
                // quotes yields the letter n and not a line break. A backslash that is the last
                // character of the line is kept as itself, and the quote then counts as
                // unterminated.
                if (d == '\\' && i < line.size()) {
                    word += line[i++];
                } else if (d == '"') {
                    closed = true;
                    break;
                } else {
                    word += d;
                }
            }
            if (!closed) {
                error = "unterminated quote";
                return false;
            }
            // An empty pair of quotes still makes a word, an empty one, so it counts as an
            // argument.
            words.push_back(word);
        } else {
            // A bare word runs to the next blank, tab or carriage return. A quote or '#' in its
            // middle is therefore an ordinary character: a#b is one word.
            std::size_t end = line.find_first_of(" \t\r", i);
            if (end == std::string::npos) end = line.size();
            words.push_back(line.substr(i, end - i));
            i = end;
        }
    }
    return true;
}

// Accepts a word only if the whole of it is a finite number of magnitude up to 1e9; "12px" fails
// because parsing stops at the p. On failure `out` is left untouched.
bool toFloat(const std::string& s, float& out) {
    if (s.empty()) return false;
    // strtod sets errno on a range error but does not clear it on success, so a value left by an
    // earlier call would reject a good number.
    errno = 0;
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    if (errno != 0 || *end != '\0' || !std::isfinite(v) || std::fabs(v) > 1e9) return false;
    out = float(v);
    return true;
}

// The whole-number counterpart of toFloat, base 10 only: "1.5" fails at the dot, and a value
// beyond long fails through errno.
bool toLong(const std::string& s, long& out) {
    if (s.empty()) return false;
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    if (errno != 0 || *end != '\0') return false;
    out = v;
    return true;
}

// Reads `count` coordinates starting at words[1].
bool points(const std::vector<std::string>& words, std::size_t count, std::vector<Point>& out) {
    // The word count must match exactly, so extra words are an error too. With count 2 that is
    // five words: the command, then x and y at 1 and 2, and the second pair at 3 and 4.
    if (words.size() != 1 + 2 * count) return false;
    for (std::size_t i = 0; i < count; ++i) {
        Point p;
        if (!toFloat(words[1 + 2 * i], p.x) || !toFloat(words[2 + 2 * i], p.y)) return false;
        out.push_back(p);
    }
    return true;
}

// The class name matches with or without its namespaces.
bool isClass(const Node& node, const std::string& name) {
    std::string full = nodeClassName(node);
    if (full == name) return true;
    std::size_t colons = full.rfind("::");
    // Only the part after the last "::" is compared: game::ui::Menu matches Menu or the full name,
    // but not ui::Menu.
    return colons != std::string::npos && full.compare(colons + 2, std::string::npos, name) == 0;
}

// Looks at the running scene and its direct children, no deeper, so a class nested further down is
// not found. With no running scene the answer is false.
bool sceneHasClass(const std::string& name) {
    Scene* scene = Director::getInstance().getRunningScene();
    if (!scene) return false;
    if (isClass(*scene, name)) return true;
    for (const RefPtr<Node>& child : scene->getChildren()) {
        if (isClass(*child, name)) return true;
    }
    return false;
}

// What was asked of the audio engine since the start, one request a line,
// then "end".
std::string audioLines() {
    std::string text;
    for (const AudioEvent& e : AudioEngine::getInstance().recentEvents()) {
        switch (e.call) {
            case AudioCall::PlayMusic:
                text += "music " + e.file + (e.loop ? " loop" : " once");
                break;
            case AudioCall::PauseMusic:
                text += "pause";
                break;
            case AudioCall::ResumeMusic:
                text += "resume";
                break;
            case AudioCall::RewindMusic:
                text += "rewind";
                break;
            case AudioCall::StopMusic:
                text += "stop";
                break;
            case AudioCall::PlayEffect:
                text += "effect " + e.file;
                break;
            case AudioCall::End:
                text += "end-audio";
                break;
        }
        text += '\n';
    }
    // The closing line is written even when there were no requests, so a reader of the output can
    // tell where the answer stops. AudioCall::End prints as "end-audio" to stay distinct from it.
    return text + "end\n";
}

// Carries out one tokenized line at a time. It holds references only, so the Headless object and
// the stream must outlive it.
class ScriptRunner {
  public:
    ScriptRunner(Headless& h, std::ostream& out) : h_(h), out_(out) {}

    // Empty on success, otherwise what went wrong.
    std::string run(const std::vector<std::string>& w) {
        // The caller skips lines without words, so w[0] exists here.
        const std::string& cmd = w[0];
        std::vector<Point> p;
        if (cmd == "frames") {
            long n = 0;
            if (w.size() != 2 || !toLong(w[1], n) || n < 0 || n > kMaxFrames) {
                return "frames needs a count from 0 to " + std::to_string(kMaxFrames);
            }
            h_.frames(int(n));
        } else if (cmd == "tap" || cmd == "down" || cmd == "move" || cmd == "up") {
            if (!points(w, 1, p)) return cmd + " needs X Y";
            if (cmd == "tap") h_.tap(p[0]);
            if (cmd == "down") h_.down(p[0]);
            if (cmd == "move") h_.move(p[0]);
            if (cmd == "up") h_.up(p[0]);
        } else if (cmd == "swipe") {
            if (!points(w, 2, p)) return "swipe needs X1 Y1 X2 Y2";
            h_.swipe(p[0], p[1]);
        } else if (cmd == "back" || cmd == "menu" || cmd == "background" || cmd == "foreground" ||
                   cmd == "dump" || cmd == "audio") {
            if (w.size() != 1) return cmd + " takes no arguments";
            if (cmd == "back") h_.back();
            if (cmd == "menu") h_.menuKey();
            if (cmd == "background") h_.background();
            if (cmd == "foreground") h_.foreground();
            // Flushed at once so that a program reading the output through a pipe gets the answer
            // before it sends the next command.
            if (cmd == "dump") out_ << h_.dump() << std::flush;
            if (cmd == "audio") out_ << audioLines() << std::flush;
        } else if (cmd == "key") {
            KeyCode key = KeyCode::Back;
            if (w.size() != 2 || !keyForName(w[1], key))
                return "key needs a name: left, right, up, down, space, enter, tab, backtab, "
                       "back, menu or a letter";
            h_.key(key);
        } else if (cmd == "pad") {
            PadButton button = PadButton::A;
            if (w.size() != 2 || !Gamepad::buttonForName(w[1], button))
                return "pad needs a button: a, b, start, left, right, up or down";
            h_.pad(button);
        } else if (cmd == "stick") {
            // The range tests read p[0] only after points() has succeeded; moving them ahead of it
            // would index an empty vector.
            if (!points(w, 1, p) || p[0].x < -1 || p[0].x > 1 || p[0].y < -1 || p[0].y > 1)
                return "stick needs X Y, each from -1 to 1";
            h_.stick(p[0].x, p[0].y);
        } else if (cmd == "clock") {
            // A wrong number of words becomes an empty argument, which fails both size tests below
            // and ends in the usage message.
            const std::string arg = w.size() == 2 ? w[1] : "";
            float seconds = 0;
            long epoch = 0;
            // The sign picks the meaning: +1.5 advances the clock by 1.5 seconds, =1000 sets the
            // wall base to 1000. The size test comes first so that arg[0] is not read from an
            // empty word, and "+-5" is turned down by the test for negative seconds.
            if (arg.size() >= 2 && arg[0] == '+' && toFloat(arg.substr(1), seconds) &&
                seconds >= 0) {
                h_.advanceClock(seconds);
            } else if (arg.size() >= 2 && arg[0] == '=' && toLong(arg.substr(1), epoch) &&
                       epoch >= 0) {
                Clock::getInstance().setWallBase(epoch);
            } else {
                return "clock needs +SECONDS or =EPOCH";
            }
        } else if (cmd == "shot") {
            if (w.size() != 2) return "shot needs a file name";
            if (!h_.screenshot(w[1])) return "cannot write " + w[1];
        } else if (cmd == "expect") {
            return expect(w);
        } else {
            return "unknown command '" + cmd + "'";
        }
        return {};
    }

  private:
    // Checks one condition and returns an empty string if it holds, otherwise a message saying
    // what was found instead. Each form tests the word count before indexing, so a form with
    // missing or extra words falls through to the list of forms.
    std::string expect(const std::vector<std::string>& w) {
        const std::string what = w.size() > 1 ? w[1] : "";
        if (what == "scene" && w.size() == 3) {
            if (sceneHasClass(w[2])) return {};
            Scene* scene = Director::getInstance().getRunningScene();
            return "expected scene " + w[2] + ", running " +
                   (scene ? nodeClassName(*scene) : std::string("nothing"));
        }
        if (what == "node" && w.size() == 4) {
            long tag = 0;
            // The range is checked while the value is still a long; casting first could turn an
            // oversized tag into a different, existing one.
            if (!toLong(w[2], tag) || tag < INT_MIN || tag > INT_MAX) return "bad tag " + w[2];
            Node* node = Headless::findByTag(Director::getInstance().getRunningScene(), int(tag));
            const std::string& state = w[3];
            // Missing means that no node has the tag. A hidden node still exists, so it fails this
            // check.
            if (state == "missing") return node ? "node " + w[2] + " exists" : "";
            if (state != "visible" && state != "hidden")
                return "expect node TAG visible|hidden|missing";
            if (!node) return "no node with tag " + w[2];
            bool shown = Headless::isShown(node);
            // Both sides are booleans: a hidden node 7 under "visible" compares false with true
            // and reports "node 7 is hidden".
            if (shown != (state == "visible"))
                return "node " + w[2] + " is " + (shown ? "visible" : "hidden");
            return {};
        }
        if (what == "text" && w.size() == 3) {
            return h_.showsText(w[2]) ? "" : "no visible label shows \"" + w[2] + "\"";
        }
        if (what == "no" && w.size() == 4 && w[2] == "text") {
            return h_.showsText(w[3]) ? "a visible label shows \"" + w[3] + "\"" : "";
        }
        if (what == "log" && w.size() == 3) {
            return logged(w[2]) ? "" : "nothing logged contains \"" + w[2] + "\"";
        }
        if (what == "no" && w.size() == 4 && w[2] == "log") {
            return logged(w[3]) ? "a line logged contains \"" + w[3] + "\"" : "";
        }
        if (what == "audio" && w.size() >= 3) return expectAudio(w);
        return "unknown expect form; the forms are: " + std::string(kExpectForms);
    }

    // A case-sensitive substring match against each line separately, so text spanning two lines is
    // not found.
    static bool logged(const std::string& text) {
        for (const std::string& line : recentLogLines()) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }

    std::string expectAudio(const std::vector<std::string>& w) {
        // Kept in a local because lastMusic points into it; the vector must live, unchanged, until
        // the function returns.
        std::vector<AudioEvent> events = AudioEngine::getInstance().recentEvents();
        const AudioEvent* lastMusic = nullptr;  // the last PlayMusic or StopMusic
        for (const AudioEvent& e : events) {
            // The last of these calls decides what the music is; End counts like a stop. Pause,
            // resume and rewind are passed over, so paused music still counts as the music and is
            // not silent.
            if (e.call == AudioCall::PlayMusic || e.call == AudioCall::StopMusic ||
                e.call == AudioCall::End) {
                lastMusic = &e;
            }
        }
        if (w[2] == "effect" && w.size() == 4) {
            // An effect matches wherever it stands in the list, even if a stop or an end came
            // later. The file name must be equal in full.
            for (const AudioEvent& e : events) {
                if (e.call == AudioCall::PlayEffect && e.file == w[3]) return {};
            }
            return "no effect " + w[3] + " was played";
        }
        if (w[2] == "music" && w.size() == 4) {
            if (lastMusic && lastMusic->call == AudioCall::PlayMusic && lastMusic->file == w[3])
                return {};
            return "the music is not " + w[3];
        }
        if (w[2] == "silent" && w.size() == 3) {
            if (!lastMusic || lastMusic->call != AudioCall::PlayMusic) return {};
            return "music " + lastMusic->file + " was asked for";
        }
        return "expect audio effect FILE | music FILE | silent";
    }

    Headless& h_;
    std::ostream& out_;
};

}  // namespace

int Headless::runScript(std::istream& in, std::ostream& errors) {
    return runScript(in, errors, std::cout);
}

// Runs lines until the first failure, which is reported with its line number and returns 1.
// Reaching the end of the input, or the application asking to end, returns 0.
int Headless::runScript(std::istream& in, std::ostream& errors, std::ostream& out) {
    if (!isStarted()) {
        errors << "line 0: the application is not running\n";
        return 1;
    }
    ScriptRunner runner(*this, out);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        std::vector<std::string> words;
        std::string error;
        if (tokenize(line, words, error)) {
            // Blank and comment lines still advance the number in the loop header, so reported
            // numbers match the script as written.
            if (words.empty()) continue;
            error = runner.run(words);
        }
        if (!error.empty()) {
            errors << "line " << number << ": " << error << "\n";
            return 1;
        }
        // Tested after the error, so a command that fails is reported as a failure even if it also
        // ended the application. Any lines left after a requested end are not run.
        if (Director::getInstance().isEndRequested()) {
            out << "line " << number << ": the application ended\n";
            return 0;
        }
    }
    return 0;
}

}  // namespace engine
