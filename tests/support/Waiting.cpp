/*
 * Polls a condition against real time, with pauses that let a Qt main thread go on handling
 * events.
 */
#include "tests/support/Waiting.h"

#include "QMHost/portable/SystemClock.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace qm::testing {

bool eventually(const std::function<bool()>& condition, double seconds) {
    const host::SystemClock clock;
    const double start = clock.uptime();
    while (!condition()) {
        // The pause is a tenth of this: 0.01 s after 0.1 s, and 0.025 s from 0.25 s on.
        const double waited = clock.uptime() - start;
        if (waited > seconds)
            return false;
        // Prompt for what comes at once, and cheap for what doesn't.
        letTimePass(std::clamp(waited / 10, 0.001, 0.025));
    }
    return true;
}

void letTimePass(double seconds) {
    const QCoreApplication* application = QCoreApplication::instance();
    if (!application || application->thread() != QThread::currentThread()) {
        host::SystemClock().sleep(seconds);
        return;
    }
    QEventLoop loop;
    // Rounded up, so that 0.0005 s waits 1 ms rather than none.
    QTimer::singleShot(static_cast<int>(std::ceil(seconds * 1000)), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace qm::testing
