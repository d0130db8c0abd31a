/*
 * Runs an interactive world in which the user paints, steps, records and saves. runLab creates the
 * LabSession, opens the screen and loops: draw, step if running, wait, then hand queued keys and
 * pointer events to the session through takeInput. LabSession turns these into calls on its state_
 * and changes of its view_, which drawLab reads for the next picture. Questions go through asking_
 * and the prompt in view_, which receive keys before the commands do. While the loop runs, a
 * rescue hook can reach the session through a file-level pointer.
 */
#include "lab/lab.hpp"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstring>
#include <new>
#include <vector>

#include "display/mouse_drawing.hpp"
#include "persistence/picture_file.hpp"
#include "persistence/world_file.hpp"
#include "platform/front_ends/run_status.hpp"
#include "platform/host/safe_file.hpp"
#include "platform/host/table_files.hpp"
#include "platform/pc/crt.hpp"
#include "platform/pc/front_end.hpp"
#include "platform/pc/graph.hpp"
#include "platform/pc/key_codes.hpp"
#include "platform/pc/keyboard.hpp"
#include "platform/pc/pointer.hpp"
#include "platform/pc/run_time.hpp"
#include "platform/pc/screen.hpp"
#include "platform/pc/system.hpp"
#include "simulation/named_rules.hpp"

namespace morv::lab {

namespace {

// Ctrl with a letter arrives as the letter's place in the alphabet, so Y is 25 and Z is 26.
constexpr unsigned char CtrlY = 25;
constexpr unsigned char CtrlZ = 26;
// The top of the counted speeds; the next step up from here is MaxSpeed, which has no pacing.
constexpr int FastestCountedSpeed = 1000;

// The whole text must be a number: "30" passes, while "30x", " 30", "+30" and an empty text fail.
// After "30x" value already holds 30, so callers must go by the result.
bool parseNumber(std::string_view text, int& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc{} && end == text.data() + text.size();
}

// Splits at spaces only, and a run of spaces yields no empty words. The results are views into
// text, so they must not outlive it.
std::vector<std::string_view> words(std::string_view text) {
    std::vector<std::string_view> result;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ') {
            ++i;
        }
        const std::size_t start = i;
        while (i < text.size() && text[i] != ' ') {
            ++i;
        }
        if (i > start) {
            result.push_back(text.substr(start, i - start));
        }
    }
    return result;
}

// The steady clock does not jump when the system time is set, which the pacing in runLab relies
// on.
double nowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// Shift picks the military unit of the same side; the middle button clears with or without Shift.
char brushFor(LabSession::Button button, bool shift) {
    switch (button) {
        case LabSession::Button::Left:
            return shift ? simulation::MilitaryGood : simulation::Good;
        case LabSession::Button::Right:
            return shift ? simulation::MilitaryBad : simulation::Bad;
        case LabSession::Button::Middle:
            break;
    }
    return simulation::Empty;
}

}  // namespace

// On failure problem holds the reason; on success it is left untouched, so a caller that tests it
// must clear it first, as checkTyped does.
std::optional<TypedRules> parseTypedRules(std::string_view text, std::string& problem) {
    // The program's one notation, or a name of morv rules; here the insurrection word
    // may be left out, which keeps the rule in force.
    std::string line(text);
    // A line such as "goods 2-3/3-3/4 bads 2-3/3-3/4" has four words and gets the fifth added.
    // Lines of any other length go on unchanged, names included.
    if (words(text).size() == 4) {
        line += " insurrection";
    }
    auto read = simulation::rulesNamedOrNoted(line);
    if (const auto* why = std::get_if<std::string>(&read)) {
        problem = *why;
        return std::nullopt;
    }
    const auto& rules = std::get<simulation::Rules>(read);
    return TypedRules{simulation::storedRuleSet(rules.typed), !rules.insurrectionOff};
}

LabSession::LabSession(LabView view, int width, int height, std::optional<simulation::Edges> edges)
    : state_(width, height, edges.value_or(simulation::defaultEdges(width, height))),
      view_(std::move(view)) {
    // A zoom of 0 asks for one that fits. It is worked out from the size state_ reports, so state_
    // must be built first.
    if (view_.zoom == 0) {
        view_.zoom = fittingZoom(state_.width(), state_.height());
    }
}

void LabSession::say(std::string words, bool error) {
    view_.message = std::move(words);
    view_.messageIsError = error;
}

// Callers set asking_ before this, because checkTyped chooses its test by it. The suggested answer
// is checked at once, so an empty one can show its problem before any key is pressed. The run
// stops and is not resumed when the prompt closes.
void LabSession::startPrompt(std::string question, std::string typed) {
    view_.prompt = std::move(question);
    view_.typed = std::move(typed);
    view_.problem.clear();
    view_.running = false;
    checkTyped();
}

// Checks the line as it is typed, so that a mistake shows before Enter.
void LabSession::checkTyped() {
    view_.problem.clear();
    switch (asking_) {
        case Asking::Density: {
            int percent = 0;
            if (!parseNumber(view_.typed, percent) || percent < 0 || percent > 100) {
                view_.problem = "a whole percentage from 0 to 100, please";
            }
            break;
        }
        case Asking::Rules:
            // Only the problem text is wanted here; the rules themselves are parsed again in
            // takeTyped.
            parseTypedRules(view_.typed, view_.problem);
            break;
        case Asking::SaveName:
        case Asking::OpenName:
            if (view_.typed.empty()) {
                view_.problem = "a file name, please";
            }
            break;
        case Asking::RecordName:
            if (!platform::capture::animationFormatFor(view_.typed)) {
                view_.problem = "a name ending in .gif or .webp, please";
            }
            break;
        case Asking::Quit:
        case Asking::Nothing:
            break;
    }
}

// Carries out an answer that checkTyped has just accepted, which is why the density is not tested
// for its range again. The prompt is closed before the action, so a message from the action
// appears without the question.
void LabSession::takeTyped() {
    const Asking asked = asking_;
    asking_ = Asking::Nothing;
    view_.prompt.reset();
    const std::string typed = view_.typed;
    switch (asked) {
        case Asking::Density: {
            int percent = 0;
            parseNumber(typed, percent);
            const std::uint64_t seed = platform::unpredictableSeed();
            // The divisor is a double on purpose: 30 / 100.0 is 0.3, whereas whole-number division
            // would give 0. The seed is put in the message so that the user can see which one made
            // this filling.
            state_.randomFill(percent / 100.0, seed);
            say("filled at " + std::to_string(percent) + " % with seed " + std::to_string(seed));
            break;
        }
        case Asking::Rules: {
            std::string problem;
            if (const auto rules = parseTypedRules(typed, problem)) {
                state_.setRules(rules->rules);
                if (state_.insurrection() != rules->insurrection) {
                    state_.setInsurrection(rules->insurrection);
                }
                say("new rules");
            }
            break;
        }
        case Asking::SaveName:
            save(typed);
            break;
        case Asking::OpenName:
            open(typed);
            break;
        case Asking::RecordName:
            startRecording(typed);
            break;
        case Asking::Quit:
        case Asking::Nothing:
            break;
    }
}

// Offers the key to one layer at a time: quit question, text prompt, help, list of rule sets,
// arrow keys, then commands. A layer that is open uses up the key, so closing the help does not
// also run a command. The result is false once the session should end.
bool LabSession::key(unsigned char character, unsigned char scanCode) {
    // This must come before the general prompt test, since the quit question sets view_.prompt too
    // and its answer would otherwise be typed into a line. Any key but y or Y means no.
    if (asking_ == Asking::Quit) {
        asking_ = Asking::Nothing;
        view_.prompt.reset();
        if (character == 'y' || character == 'Y') {
            quit_ = true;
        }
        return !quit_;
    }
    if (view_.prompt) {
        if (character == platform::CharacterCodes::Escape) {
            asking_ = Asking::Nothing;
            view_.prompt.reset();
        } else if (character == platform::CharacterCodes::Enter) {
            // An answer with a problem keeps the prompt open for correction; only one without
            // reaches takeTyped.
            checkTyped();
            if (view_.problem.empty()) {
                takeTyped();
            }
        } else if (character == platform::CharacterCodes::Backspace) {
            if (!view_.typed.empty()) {
                view_.typed.pop_back();
            }
            checkTyped();
        } else if (character >= 32 && character < 127) {
            // Printable ASCII only, 32 to 126. Other characters, and the 0 that announces a scan
            // code, are dropped.
            view_.typed.push_back(static_cast<char>(character));
            checkTyped();
        }
        return true;
    }
    if (view_.helpShown) {
        view_.helpShown = false;
        return true;
    }
    if (view_.ruleSetsShown) {
        view_.ruleSetsShown = false;
        const auto& sets = simulation::namedRuleSets();
        // Keys 1 to 9 become indices 0 to 8, and any other key becomes sets.size(), which means no
        // choice. A digit past the end of the list fails the next test in the same way and merely
        // closes the list.
        const std::size_t chosen =
            character >= '1' && character <= '9' ? character - '1' : sets.size();
        if (chosen < sets.size()) {
            useRuleSet(sets[chosen]);
        }
        return true;
    }
    if (character == 0) {
        // An arrow moves by a quarter of the visible columns: 100 columns give 25. Below four the
        // division gives 0, so the minimum of 1 keeps the arrows working at high zoom.
        const int step = std::max(1, columnsInView(view_) / 4);
        switch (scanCode) {
            case platform::ScanCodes::F1:
                view_.helpShown = true;
                break;
            case platform::ScanCodes::Left:
                view_.panX -= step;
                break;
            case platform::ScanCodes::Right:
                view_.panX += step;
                break;
            case platform::ScanCodes::Up:
                view_.panY -= step;
                break;
            case platform::ScanCodes::Down:
                view_.panY += step;
                break;
            default:
                break;
        }
        // The steps above may push the view past the edge of the world; this one call brings it
        // back.
        clampPan(view_, state_.width(), state_.height());
        return true;
    }
    // An old message goes away with the next command, before that command can say something of its
    // own. Arrow keys and answers to prompts do not come through here.
    view_.message.clear();
    switch (character) {
        case ' ':
            view_.running = !view_.running;
            break;
        case 'n':
        case 'N':
            view_.running = false;
            state_.step();
            break;
        case 'b':
        case 'B':
            view_.running = false;
            if (!state_.stepBack()) {
                say("no generation before this one is remembered");
            }
            break;
        case '-':
            // MaxSpeed is not a number to halve, so the first step down goes to 1000; from there
            // it is 500, 250, 125, 62 and so on to 1, where it stays.
            if (view_.speed == platform::MaxSpeed) {
                view_.speed = FastestCountedSpeed;
            } else if (view_.speed > 1) {
                view_.speed /= 2;
            }
            break;
        case '+':
        case '=':
            // Doubling that would pass 1000 goes to MaxSpeed instead: 256 gives 512, but 512 would
            // give 1024 and so becomes MaxSpeed. At MaxSpeed the key does nothing, which also
            // avoids doubling that value.
            if (view_.speed != platform::MaxSpeed) {
                view_.speed =
                    view_.speed * 2 > FastestCountedSpeed ? platform::MaxSpeed : view_.speed * 2;
            }
            break;
        case 'r':
        case 'R':
            asking_ = Asking::Density;
            startPrompt("Density in %: ", "30");
            break;
        case 'c':
        case 'C':
            state_.clear();
            break;
        case CtrlZ:
        case 'u':
        case 'U':
            if (!state_.undo()) {
                say("nothing to undo");
            }
            break;
        case CtrlY:
        case 'y':
        case 'Y':
            if (!state_.redo()) {
                say("nothing to redo");
            }
            break;
        case 'e':
        case 'E':
            asking_ = Asking::Rules;
            // The rules in force are offered as the text to edit, so Enter alone sets the same
            // rules again.
            startPrompt("Rules: ", rulesInOneLine(state_.rules(), state_.insurrection()));
            break;
        case 'l':
        case 'L':
            view_.ruleSetsShown = true;
            view_.running = false;
            break;
        case 'i':
        case 'I':
            state_.setInsurrection(!state_.insurrection());
            say(state_.insurrection() ? "insurrection on" : "insurrection off");
            break;
        case 's':
        case 'S':
            asking_ = Asking::SaveName;
            startPrompt("Save as: ", view_.pictureName.empty() ? "lab.mor" : view_.pictureName);
            break;
        case 'o':
        case 'O':
            asking_ = Asking::OpenName;
            startPrompt("Open: ", view_.pictureName);
            break;
        case 'g':
        case 'G':
            if (recording()) {
                stopRecording();
            } else {
                asking_ = Asking::RecordName;
                startPrompt("Record to: ", "lab.gif");
            }
            break;
        case 'p':
        case 'P':
            view_.palette = view_.palette == Palette::Pc ? Palette::Contrast : Palette::Pc;
            break;
        case 'z':
        case 'Z':
            // The keys have no pointer position and pass -1, -1, where the wheel in takeInput
            // passes the pixel under the pointer.
            zoomAbout(view_, state_.width(), state_.height(), 1, -1, -1);
            break;
        case 'x':
        case 'X':
            zoomAbout(view_, state_.width(), state_.height(), -1, -1, -1);
            break;
        case 'w':
        case 'W':
            view_.pauseOnNotice = !view_.pauseOnNotice;
            say(view_.pauseOnNotice ? "the run pauses at notices" : "the run goes on at notices");
            break;
        case '?':
            view_.helpShown = true;
            break;
        case 'q':
        case 'Q':
        case platform::CharacterCodes::Escape:
            // With unsaved changes the session goes on until the question is answered. It is set
            // up here and not through startPrompt, as there is no line to type or check.
            if (state_.unsaved()) {
                asking_ = Asking::Quit;
                view_.running = false;
                view_.prompt = "Unsaved changes. Quit all the same? (y/n) ";
                view_.typed.clear();
                view_.problem.clear();
            } else {
                quit_ = true;
            }
            break;
        default:
            break;
    }
    return !quit_;
}

// The stroke is opened before the first cell is painted, and pointerMoved then paints the cell
// under the pointer. The last cell is forgotten, so no line is drawn from where an earlier stroke
// ended.
void LabSession::pointerPressed(Button button, bool shift, int x, int y) {
    brush_ = brushFor(button, shift);
    lastCell_.reset();
    state_.beginStroke();
    pointerMoved(x, y);
}

void LabSession::pointerMoved(int x, int y) {
    // Without a brush no button is held, and moving the pointer paints nothing.
    if (!brush_) {
        return;
    }
    const auto cell = cellAtPixel(view_, state_.width(), state_.height(), x, y);
    if (!cell) {
        // Leaving the world breaks the line; on return, painting begins at the cell of entry and
        // not with a line across the gap.
        lastCell_.reset();
        return;
    }
    // A fast drag skips cells between two reports: the line between them is drawn.
    const display::FieldCell to{cell->x, cell->y};
    const display::FieldCell from = lastCell_ ? display::FieldCell{lastCell_->x, lastCell_->y} : to;
    for (const auto& c : display::cellsOnLine(from, to)) {
        state_.paint(c.x, c.y, *brush_);
    }
    lastCell_ = cell;
}

void LabSession::pointerReleased() {
    // A release with no press before it must not end a stroke that was not begun.
    if (brush_) {
        state_.endStroke();
    }
    brush_.reset();
    lastCell_.reset();
}

void LabSession::runOneGeneration() {
    // The step has to stand first in the condition: the other way round, no generation would be
    // computed while pauseOnNotice is off. A true result from step stops the run if the user wants
    // that.
    if (state_.step() && view_.pauseOnNotice) {
        view_.running = false;
    }
}

void LabSession::useRuleSet(const simulation::NamedRules& set) {
    state_.setRules(simulation::storedRuleSet(set.rules.typed), !set.rules.insurrectionOff);
    say("the rules of " + set.name + ": " + set.line);
}

// Opens a recording at the pace of the moment; later changes of speed are not passed on to the
// recorder. The new recorder becomes recorder_ only after it has opened, so a failure leaves the
// session as it was.
bool LabSession::startRecording(const std::string& name) {
    platform::capture::AnimationOptions options;
    options.path = name;
    auto recorder = std::make_unique<platform::capture::AnimationRecorder>(options);
    // MaxSpeed stands for no limit and is no frame rate, so it is replaced by the recorder's
    // highest rate. Counted speeds above that rate are clamped to it: the recording then plays
    // slower than the run's nominal speed.
    const int speed =
        view_.speed == platform::MaxSpeed ? platform::capture::MaxFramesPerSecond : view_.speed;
    recorder->setFramesPerSecond(std::clamp(speed, 1, platform::capture::MaxFramesPerSecond));
    if (!recorder->open()) {
        say("no recording: " + recorder->why(), true);
        return false;
    }
    recorder_ = std::move(recorder);
    view_.recordingName = name;
    say("recording to '" + name + "'");
    return true;
}

void LabSession::stopRecording() {
    if (!recorder_) {
        return;
    }
    const long frames = recorder_->framesWritten();
    // A recording stopped before its first frame is abandoned, not finished, so it is not reported
    // as a file.
    if (frames == 0) {
        recorder_->abandon();
        say("nothing was recorded: no generation was shown");
    } else if (recorder_->finish()) {
        say("recorded " + std::to_string(frames) + " frames to '" + view_.recordingName + "'");
    } else {
        say("the recording failed: " + recorder_->why(), true);
    }
    recorder_.reset();
    // Cleared last, because the message above still needs the name.
    view_.recordingName.clear();
}

// Takes whatever the framebuffer holds, so drawLab must have drawn the wanted state before.
void LabSession::recordScreen() {
    if (recorder_) {
        recorder_->addScreen(platform::screen::framebuffer.data());
    }
}

bool LabSession::save(const std::string& name) {
    // A ".png" name is a world image; any other the classic picture file, which
    // holds only the 101 x 101 field.
    if (!persistence::isPngName(name) && (state_.width() != simulation::FieldMax + 1 ||
                                          state_.height() != simulation::FieldMax + 1)) {
        say("a world of " + std::to_string(state_.width()) + " x " +
                std::to_string(state_.height()) +
                " is saved as a PNG image: a name ending in .png, please",
            true);
        return false;
    }
    persistence::WorldFileProblem problem;
    // The name is remembered and the state marked saved only after the write succeeds; after a
    // failure the quit question still warns about unsaved changes.
    if (!persistence::writeWorldFile(name, state_.field(), true, problem)) {
        say(problem.line, true);
        return false;
    }
    view_.pictureName = name;
    state_.markSaved();
    say("saved as '" + name + "'");
    return true;
}

bool LabSession::open(const std::string& name) {
    persistence::WorldFileProblem problem;
    // A painted image is taken by the nearest of the five colours.
    auto image = persistence::readWorldFile(name, persistence::ColourMatch::Nearest, problem);
    if (!image) {
        say(problem.line, true);
        return false;
    }
    // A file without rules gets the lab's present ones. They go into the loaded field before
    // replace, which takes over the field together with its rules.
    if (!image->hasRules) {
        image->field.ruleSet = state_.rules();
        image->field.insurrectionOff = !state_.insurrection();
    }
    // Compared before replace, since afterwards both sizes would be equal. Zoom and pan are kept
    // for a world of the same size and start afresh for another.
    const bool resized =
        image->field.width() != state_.width() || image->field.height() != state_.height();
    state_.replace(image->field);
    state_.markSaved();
    if (resized) {
        view_.zoom = fittingZoom(state_.width(), state_.height());
        view_.panX = view_.panY = 0;
    }
    view_.pictureName = name;
    say("opened '" + name + "'" + (image->hasRules ? "" : ", with the lab's rules"));
    return true;
}

namespace {

// The session of the running lab, for the rescue at an abnormal end.
LabSession* rescued = nullptr;

// Runs as the rescue hook, when the normal way of saving is no longer open to the user. It does
// nothing without a session or without unsaved changes, and otherwise says where the field was
// kept or why it was not.
void keepTheField() {
    if (rescued == nullptr || !rescued->state().unsaved()) {
        return;
    }
    const simulation::Field& field = rescued->state().field();
    // The recovery folder keeps picture files: the classic field's.
    if (field.width() != simulation::FieldMax + 1 || field.height() != simulation::FieldMax + 1) {
        platform::writeStopWords("the lab's world of " + std::to_string(field.width()) + " x " +
                                 std::to_string(field.height()) +
                                 " is not kept: the recovery folder holds 101 x 101 pictures");
        return;
    }
    simulation::Picture picture;
    field.toPicture(picture);
    std::string whyNot;
    if (auto path = persistence::keepForRecovery(picture, rescued->state().rules(), whyNot)) {
        platform::writeStopWords("the lab's field is kept in '" + *path + "'");
    } else {
        platform::writeStopWords("the lab's field could not be kept: " + whyNot);
    }
}

// Empties the key queue and then the pointer queue, stopping at once when a key ends the session;
// what is still queued is then left alone.
void takeInput(LabSession& session, bool& going) {
    using platform::pointer::PointerEvent;
    while (going && platform::keyboard::hasKey()) {
        const unsigned char character = platform::keyboard::popKey();
        unsigned char scan = 0;
        // A special key is queued as 0 followed by its scan code, and both are taken together.
        // Otherwise the scan code would be read as a letter on the next round: 'K' for the left
        // arrow, for instance.
        if (character == 0 && platform::keyboard::hasKey()) {
            scan = platform::keyboard::popKey();
        }
        going = session.key(character, scan);
    }
    while (going && platform::pointer::hasEvent()) {
        const auto event = *platform::pointer::pop();
        switch (event.kind) {
            case PointerEvent::Kind::Press: {
                const auto button =
                    event.button == platform::pointer::Button::Left    ? LabSession::Button::Left
                    : event.button == platform::pointer::Button::Right ? LabSession::Button::Right
                                                                       : LabSession::Button::Middle;
                session.pointerPressed(button, event.shift, event.x, event.y);
                break;
            }
            case PointerEvent::Kind::Motion:
                session.pointerMoved(event.x, event.y);
                break;
            case PointerEvent::Kind::Release:
                // Whichever button is released, the stroke ends; the event's button is not
                // compared with the one that began it.
                session.pointerReleased();
                break;
            case PointerEvent::Kind::Wheel:
                zoomAbout(session.view(), session.state().width(), session.state().height(),
                          event.notches, event.x, event.y);
                break;
        }
    }
}

}  // namespace

// Returns only when the world does not fit in memory, with 1; every other way out goes through
// Halt. The view takes its speed from the options before the platform's own speed is set to
// MaxSpeed, so the lab alone does the pacing.
int runLab(const LabOptions& options) {
    // The world first: one too large for the memory is said before any screen opens.
    std::unique_ptr<LabSession> made;
    try {
        LabView view;
        view.palette = options.palette;
        view.speed = options.platform.speed;
        made = std::make_unique<LabSession>(view, options.width, options.height, options.edges);
    } catch (const std::bad_alloc&) {
        platform::writeStandardError("morv lab: a world of " + std::to_string(options.width) +
                                     " x " + std::to_string(options.height) +
                                     " cells does not fit in memory");
        return 1;
    }
    LabSession& session = *made;
    platform::PlatformOptions platformOptions = options.platform;
    // The lab keeps its own pace, which its keys change.
    platformOptions.speed = platform::MaxSpeed;
    platform::startPlatform(platformOptions);
    std::int16_t driver = platform::Detect;
    std::int16_t mode = 0;
    platform::InitGraph(driver, mode, "");
    if (platform::GraphResult() != platform::grOk) {
        platform::writeStandardError("morv lab: " +
                                     platform::GraphErrorMsg(platform::GraphResult()));
        platform::Halt(1);
    }
    platform::screen::graphicsLayout = platform::screen::GraphicsLayout::WholeScreen;
    // The pointer is set before the hook that reads it, and at the end the hook is removed before
    // the pointer is cleared.
    rescued = &session;
    platform::setRescueHook(keepTheField);
    if (!options.picture.empty()) {
        // The result is not needed: if the file cannot be read, the lab starts with the world it
        // has, and the session's message says why.
        session.open(options.picture);
    }
    platform::pointer::WantedScope pointerWanted;
    platform::pointer::setWheelWanted(true);
    bool going = true;
    // The time in milliseconds at which the next generation is due.
    double due = nowMs();
    std::int64_t framesShown = 0;
    // A recording takes every generation shown, stepped one by one or run.
    bool anyRecorded = false;
    std::uint64_t recorded = 0;
    // Draws, then records the screen if its generation differs from the last one recorded. If a
    // recording starts at generation 40, the next drawing adds 40, redrawing after a key adds
    // nothing, and a step adds 41.
    const auto show = [&] {
        drawLab(session.state(), session.view());
        if (!session.recording()) {
            // Forgotten between recordings, so that a new one takes its first screen even if the
            // generation has not changed since the last.
            anyRecorded = false;
        } else if (!anyRecorded || recorded != session.state().generation()) {
            session.recordScreen();
            anyRecorded = true;
            recorded = session.state().generation();
        }
    };
    while (going) {
        show();
        if (!session.view().running) {
            platform::keyboard::checkBreak();
            if (!platform::keyboard::hasKey() && !platform::pointer::hasEvent()) {
                // With the queues empty and the input ended, no key could come to resume or quit.
                // The rescue hook is run here, before Halt, so that unsaved work gets its chance
                // to be kept.
                if (platform::keyboard::inputEnded()) {
                    platform::writeStopWords(platform::keyboard::whyInputEnded());
                    platform::runRescueHook();
                    platform::Halt(platform::CtrlBreakExitCode);
                }
                platform::frontEnd().pollInput(true);
            }
            takeInput(session, going);
            // Time spent paused must not count as delay, or the run would hurry to catch up when
            // it resumes.
            due = nowMs();
            continue;
        }
        session.runOneGeneration();
        // The counter is tested before it is raised, so this value is true for the first
        // generation run and false for later ones.
        platform::FrameInfo frame{platform::FrameKind::Generation,
                                  static_cast<std::int64_t>(session.state().generation()),
                                  framesShown++ == 0,
                                  {}};
        show();
        platform::finishFrame(frame);
        const int speed = session.view().speed;
        if (speed != platform::MaxSpeed) {
            // Added to the old due time and not to the present, so small delays even out: at speed
            // 50 each generation moves it on by 20 ms, however long the drawing took.
            due += 1000.0 / speed;
            // Waits in short slices, so that a key is taken in at once.
            for (double now = nowMs();
                 now < due && !platform::keyboard::hasKey() && !platform::pointer::hasEvent();
                 now = nowMs()) {
                platform::frontEnd().pollInput(false);
                // At most 11 ms a slice. The added 1 keeps the whole-number argument above zero:
                // with 0.4 ms left, 1.4 is cut to 1.
                platform::frontEnd().delay(
                    static_cast<std::uint16_t>(std::min(10.0, due - now) + 1));
            }
            // A delay of up to 250 ms is made up by shorter waits; beyond that the lost time is
            // given up.
            if (nowMs() > due + 250) {
                due = nowMs();  // a slow step does not make the next ones hurry
            }
        } else {
            // There is no wait at this speed, so input is polled once a generation; without it
            // keys could not stop the run.
            platform::frontEnd().pollInput(false);
        }
        platform::keyboard::checkBreak();
        takeInput(session, going);
    }
    // Finishes the file while the session is still in use, because Halt ends the program without
    // returning here.
    session.stopRecording();
    platform::setRescueHook({});
    rescued = nullptr;
    platform::RestoreCrtMode();
    platform::keepScreenAtEnd = false;
    platform::Halt(0);
}

}  // namespace morv::lab
