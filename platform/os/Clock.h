#pragma once
// Today's date and the time of day. The program asks the clock in use; tests install a TestClock.
#include <QDate>
#include <QTime>

namespace os {

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDate today() const = 0;
    virtual QTime timeOfDay() const = 0;
};

// The clock in use: the system clock unless a TestClock is alive.
const Clock& clock();

// A clock that shows the time it is set to. While it lives, clock() answers with it.
class TestClock : public Clock {
public:
    explicit TestClock(QDate date, QTime time = QTime(12, 0));
    ~TestClock() override;
    TestClock(const TestClock&) = delete;
    TestClock& operator=(const TestClock&) = delete;

    void set(QDate date, QTime time = QTime(12, 0));
    QDate today() const override { return date_; }
    QTime timeOfDay() const override { return time_; }

private:
    QDate date_;
    QTime time_;
    const Clock* previous_;
};

}  // namespace os
