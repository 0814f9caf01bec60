/*
 * Holds a pointer to the clock in use, the system clock at start, which clock() reads and each
 * TestClock replaces while it lives.
 */
#include "platform/os/Clock.h"

#include <QDateTime>

namespace os {

namespace {

class SystemClock : public Clock {
public:
    QDate today() const override { return QDate::currentDate(); }
    QTime timeOfDay() const override { return QTime::currentTime(); }
};

const SystemClock systemClock;
const Clock* current = &systemClock;

}  // namespace

const Clock& clock()
{
    return *current;
}

// Keeps the clock it replaces, so nested test clocks must end in reverse order of creation.
TestClock::TestClock(QDate date, QTime time) : date_(date), time_(time), previous_(current)
{
    current = this;
}

TestClock::~TestClock()
{
    current = previous_;
}

void TestClock::set(QDate date, QTime time)
{
    date_ = date;
    time_ = time;
}

}  // namespace os
