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
    explicit DialogRecorder(platform::Answer answer);
    ~DialogRecorder();
    DialogRecorder(const DialogRecorder&) = delete;
    DialogRecorder& operator=(const DialogRecorder&) = delete;

    void setAnswer(bool yes) { answer_ = yes ? platform::Answer::Yes : platform::Answer::No; }
    void setAnswer(platform::Answer answer) { answer_ = answer; }
    const QStringList& texts() const { return texts_; }
    const QList<platform::DialogKind>& kinds() const { return kinds_; }

  private:
    platform::Answer answer_;
    QStringList texts_;
    QList<platform::DialogKind> kinds_;
    platform::DialogResponder previous_;
};

}  // namespace testing_support
