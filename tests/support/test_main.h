#pragma once

#include <QString>
#include <QStringList>

#include "platform/dialogs.h"

namespace testing_support {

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
