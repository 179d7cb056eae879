#pragma once

#include <QString>
#include <QStringList>

#include "platform/dialogs.h"

namespace testing_support {

// Sets the time scale of this test program and of every process it starts from now on (they
// read OSCILAB_TIME_SCALE): a test never depends on the scale it happens to run at.
void setTimeScale(double scale);

// A time scale for the life of the object; the one before comes back after.
class TimeScaleGuard {
  public:
    explicit TimeScaleGuard(double scale);
    ~TimeScaleGuard();
    TimeScaleGuard(const TimeScaleGuard&) = delete;
    TimeScaleGuard& operator=(const TimeScaleGuard&) = delete;

  private:
    double previous_;
};

// Answers every message box in place of the user and keeps what was shown.
class DialogRecorder {
  public:
    explicit DialogRecorder(bool answerYes = true);
    ~DialogRecorder();
    DialogRecorder(const DialogRecorder&) = delete;
    DialogRecorder& operator=(const DialogRecorder&) = delete;

    void setAnswer(bool yes) { answerYes_ = yes; }
    const QStringList& texts() const { return texts_; }

  private:
    bool answerYes_;
    QStringList texts_;
    platform::DialogResponder previous_;
};

}  // namespace testing_support
