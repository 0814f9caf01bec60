#pragma once
// The display server's clock: the time its input events are stamped with (QKeyEvent::timestamp(),
// milliseconds). A question learns from it when its box came on screen, to judge the keys it is
// handed against that moment rather than against the program's own idea of the time. The program
// asks the clock in use; tests install a TestDisplayClock.
#include <QtGlobal>
#include <optional>

namespace ui {

class DisplayClock {
public:
    virtual ~DisplayClock() = default;
    // The server's time now, learnt by a round trip; nothing where the platform has no such clock
    // (the offscreen platform, a server that cannot be reached).
    virtual std::optional<quint64> now() = 0;
};

// The clock in use: the X server's unless a TestDisplayClock is alive.
DisplayClock& displayClock();

// A server clock that shows the time it is set to (none until set). While it lives, displayClock()
// answers with it.
class TestDisplayClock : public DisplayClock {
public:
    TestDisplayClock();
    ~TestDisplayClock() override;
    TestDisplayClock(const TestDisplayClock&) = delete;
    TestDisplayClock& operator=(const TestDisplayClock&) = delete;

    void set(quint64 time) { time_ = time; }
    std::optional<quint64> now() override { return time_; }

private:
    std::optional<quint64> time_;
    DisplayClock* previous_;
};

// Whether a key stamped `typedAt` on the server's clock was pressed at least `ms` after `moment`.
// The X server's clock counts 32 bits of milliseconds and wraps round.
bool StampedAtLeastAfter(quint64 typedAt, quint64 moment, qint32 ms);

}  // namespace ui
