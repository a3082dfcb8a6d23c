#pragma once
// Waiting for another process without an event loop to wait in.
#include <QElapsedTimer>
#include <QThread>

#include <functional>

namespace testsupport {

// Whether Condition came true within Ms milliseconds, looked at every StepMs.
inline bool WaitFor(const std::function<bool()>& condition, int ms, int stepMs = 20)
{
    QElapsedTimer t;
    t.start();
    while (!condition()) {
        if (t.elapsed() > ms)
            return false;
        QThread::msleep(stepMs);
    }
    return true;
}

} // namespace testsupport
