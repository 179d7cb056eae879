#pragma once

#include <QtGlobal>

// The program's only way to wait. Every pause is multiplied by the process-wide time scale
// (environment variable OSCILAB_TIME_SCALE, 1 by default), so that tests run the real
// sequences of pauses and time-outs in a fraction of the time.
namespace platform {

// The factor applied to every wait; read from OSCILAB_TIME_SCALE on first use.
double timeScale();
void setTimeScale(double scale);

// A duration of the program's own time, in milliseconds, converted to real milliseconds.
qint64 scaled(qint64 milliseconds);

// Waits while the interface goes on answering: pending events are processed until the
// (scaled) time has passed. Handlers may run meanwhile.
void pauseResponsive(qint64 milliseconds);

// Waits without processing any event.
void pauseBlocking(qint64 milliseconds);

// Processes the pending events once, without waiting (the readers' periodic yield).
void processEvents();

// Milliseconds of the program's own time since an arbitrary origin (real time divided by the
// scale), for measuring how long an exchange has lasted against a time-out.
qint64 nowMs();

// A time limit in the program's own time.
class Deadline {
  public:
    explicit Deadline(qint64 milliseconds);
    bool expired() const;
    qint64 remainingMs() const;  // never negative

  private:
    qint64 end_;
};

}  // namespace platform
