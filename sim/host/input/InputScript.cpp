/*
 * Breaks a window action down into small events, each due in a numbered frame, and feeds them to
 * the WindowManager as mouse and key input. start() picks the handler for the action's type and
 * queues its steps through at(), which keeps events_ sorted; runFrame() runs what is due and then
 * moves frame_ on by one. Popping out and closing skip the queue and act inside start(). Because
 * frame_ advances at the end of runFrame(), an offset of 0 means the next runFrame() call after
 * start().
 */
#include "input/InputScript.h"

#include <algorithm>
#include <stdexcept>

namespace xpsim {

namespace {

// Joins the call operators of several lambdas into one overload set, so that std::visit picks the
// handler by the action's type. A WindowAction alternative without a handler does not compile.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

MouseButton ToButton(PointerButton b) { return b == PointerButton::Left ? MouseButton::Left : MouseButton::Right; }

// Computes from the start point at each step, so rounding does not add up and the last step lands
// exactly on `to`. From 100 to 110 in 4 steps gives 102, 105, 107, 110. `steps` must not be 0.
int Lerp(int from, int to, int step, int steps) {
    return from + static_cast<int>((static_cast<long long>(to - from) * step) / steps);
}

}  // namespace

void InputScript::at(int framesFromNow, std::function<void()> event) {
    const long due = frame_ + framesFromNow;
    // upper_bound finds the place behind events of the same frame, which keeps their scheduling
    // order: with 3, 5, 7 queued, a new 5 goes between 5 and 7.
    const auto after = std::upper_bound(events_.begin(), events_.end(), due,
                                        [](long frame, const Event& e) { return frame < e.frame; });
    events_.insert(after, Event{due, std::move(event)});
}

XPLMWindowID InputScript::window(const std::string& title) const {
    XPLMWindowID id = windows_.findByTitle(title);
    if (id == nullptr) throw std::invalid_argument("no window titled '" + title + "'");
    return id;
}

void InputScript::key(int virtualKey, int character, unsigned flags) {
    windows_.keyEvent(static_cast<char>(character), static_cast<XPLMKeyFlags>(flags),
                      static_cast<unsigned char>(virtualKey));
}

void InputScript::start(const WindowAction& action) {
    // The queued lambdas run after start() has returned, so they hold a copy of the action, not a
    // reference to it.
    WindowManager& w = windows_;
    std::visit(
        Overloaded{
            [&](const MouseMoveAction& a) { at(0, [&w, a] { w.moveMouse(a.x, a.y); }); },
            [&](const MouseButtonAction& a) {
                at(0, [&w, a] {
                    w.moveMouse(a.x, a.y);
                    if (a.down) {
                        w.pressMouse(ToButton(a.button));
                    } else {
                        w.releaseMouse(ToButton(a.button));
                    }
                });
            },
            [&](const ClickAction& a) {
                at(0, [&w, a] {
                    w.moveMouse(a.x, a.y);
                    w.pressMouse(ToButton(a.button));
                });
                at(a.holdFrames, [&w, a] { w.releaseMouse(ToButton(a.button)); });
            },
            [&](const DragAction& a) {
                at(0, [&w, a] {
                    w.moveMouse(a.fromX, a.fromY);
                    w.pressMouse(ToButton(a.button));
                });
                // With 10 frames the press is at offset 0, the moves at 1 to 10 and the release at
                // 11, so the pointer reaches the end point one frame before the button comes up.
                for (int step = 1; step <= a.frames; ++step) {
                    at(step, [&w, a, step] {
                        w.moveMouse(Lerp(a.fromX, a.toX, step, a.frames), Lerp(a.fromY, a.toY, step, a.frames));
                    });
                }
                at(a.frames + 1, [&w, a] { w.releaseMouse(ToButton(a.button)); });
            },
            [&](const WheelAction& a) {
                at(0, [&w, a] {
                    w.moveMouse(a.x, a.y);
                    w.scrollWheel(a.clicks, a.axis);
                });
            },
            [&](const KeyAction& a) {
                const unsigned down = a.modifiers | xplm_DownFlag;
                const unsigned up = a.modifiers | xplm_UpFlag;
                if (a.phase != KeyPhase::Up) at(0, [this, a, down] { key(a.virtualKey, a.character, down); });
                if (a.phase == KeyPhase::Up) at(0, [this, a, up] { key(a.virtualKey, a.character, up); });
                if (a.phase == KeyPhase::Press) {
                    at(a.holdFrames, [this, a, up] { key(a.virtualKey, a.character, up); });
                }
            },
            [&](const TypeAction& a) {
                for (std::size_t i = 0; i < a.text.size(); ++i) {
                    TypedKey typed;
                    if (!KeyForCharacter(a.text[i], typed)) throw std::invalid_argument("type: cannot type the text");
                    const unsigned shift = typed.shift ? kModShift : 0u;
                    const char c = a.text[i];
                    // Down and up share one frame, and the index is the offset: "abc" is typed at
                    // offsets 0, 1 and 2.
                    at(static_cast<int>(i), [this, typed, shift, c] {
                        key(typed.virtualKey, static_cast<unsigned char>(c), shift | xplm_DownFlag);
                        key(typed.virtualKey, static_cast<unsigned char>(c), shift | xplm_UpFlag);
                    });
                }
            },
            [&](const PopOutAction& a) { w.popOut(window(a.title)); },
            [&](const CloseAction& a) {
                XPLMWindowID id = window(a.title);
                const auto box = w.closeBox(id);
                if (!box) {  // popped out, or no frame of X-Plane's: its OS window closes
                    w.close(id);
                    return;
                }
                // A full click on the middle of the box, sent at once instead of through at().
                w.moveMouse((box->left + box->right) / 2, (box->top + box->bottom) / 2);
                w.pressMouse(MouseButton::Left);
                w.releaseMouse(MouseButton::Left);
            },
            [&](const ScreenshotAction&) { throw std::invalid_argument("a screenshot is not input"); },
            [&](const ClipboardAction&) { throw std::invalid_argument("the clipboard is not input"); },
        },
        action);
}

void InputScript::runFrame() {
    // Events may schedule further events: run what is due, by index.
    std::size_t done = 0;
    while (done < events_.size() && events_[done].frame <= frame_) {
        // Moved out before it runs: an event that calls at() may make events_ reallocate, which
        // would destroy the function during its own call. With an offset of 0 or more the new
        // event lands at index `done` or later, so this loop still meets it if it is due now.
        const auto run = std::move(events_[done].run);
        ++done;
        run();
    }
    events_.erase(events_.begin(), events_.begin() + static_cast<std::ptrdiff_t>(done));
    ++frame_;
}

}  // namespace xpsim
