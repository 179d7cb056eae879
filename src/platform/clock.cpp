/*
 * A process-wide scale multiplies every wait, and nowMs divides one process-long elapsed timer by
 * the same scale, so measured durations stay in program time. Pauses turn program milliseconds
 * into real ones with scaled; Deadline works wholly in program time through nowMs.
 */
#include "platform/clock.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <atomic>
#include <cmath>
#include <cstdlib>

namespace platform {
namespace {

double scaleFromEnvironment() {
    const char* text = std::getenv("OSCILAB_TIME_SCALE");
    if (text == nullptr) return 1.0;
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    // Unparsable text, NaN, infinity, zero or a negative fall back to 1; "0.01" makes every wait a
    // hundred times shorter.
    if (end == text || !std::isfinite(value) || value <= 0.0) return 1.0;
    return value;
}

std::atomic<double>& scaleStore() {
    // Read once, on first use; atomic so that setTimeScale and readers do not race.
    static std::atomic<double> scale{scaleFromEnvironment()};
    return scale;
}

const QElapsedTimer& processTimer() {
    // Started on the first call, which is therefore the origin of nowMs.
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer;
}

}  // namespace

double timeScale() {
    return scaleStore().load();
}

void setTimeScale(double scale) {
    if (std::isfinite(scale) && scale > 0.0) scaleStore().store(scale);
}

qint64 scaled(qint64 milliseconds) {
    if (milliseconds <= 0) return 0;
    // Rounded to the nearest: 250 ms at 0.1 gives 25, and 4 ms gives 0.
    return static_cast<qint64>(std::llround(static_cast<double>(milliseconds) * timeScale()));
}

void pauseResponsive(qint64 milliseconds) {
    QDeadlineTimer deadline(scaled(milliseconds));
    // With no application object there is no event loop, so the whole time is slept.
    if (QCoreApplication::instance() == nullptr) {
        QThread::msleep(static_cast<unsigned long>(deadline.remainingTime()));
        return;
    }
    do {
        // Events are handled for at most 10 ms, then a sleep of up to 2 ms keeps the loop from
        // spinning when nothing is pending.
        QCoreApplication::processEvents(
            QEventLoop::AllEvents, static_cast<int>(qMin<qint64>(deadline.remainingTime(), 10)));
        const qint64 left = deadline.remainingTime();
        if (left > 0) QThread::msleep(static_cast<unsigned long>(qMin<qint64>(left, 2)));
    } while (!deadline.hasExpired());
}

void pauseBlocking(qint64 milliseconds) {
    const qint64 real = scaled(milliseconds);
    if (real > 0) QThread::msleep(static_cast<unsigned long>(real));
}

void processEvents() {
    if (QCoreApplication::instance() != nullptr) QCoreApplication::processEvents();
}

qint64 nowMs() {
    // At a scale of 0.1, 100 real ms read as 1000, which matches waits shortened by scaled.
    return static_cast<qint64>(static_cast<double>(processTimer().elapsed()) / timeScale());
}

// A negative duration counts as 0: the deadline has already expired.
Deadline::Deadline(qint64 milliseconds) : end_(nowMs() + qMax<qint64>(milliseconds, 0)) {}

bool Deadline::expired() const {
    return nowMs() >= end_;
}

qint64 Deadline::remainingMs() const {
    return qMax<qint64>(end_ - nowMs(), 0);
}

}  // namespace platform
