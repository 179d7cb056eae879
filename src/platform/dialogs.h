#pragma once

#include <QString>
#include <functional>

// Modal questions and OK notices. Tests install a responder that answers in place of the user
// and records what was asked.
namespace platform {

enum class DialogKind { Question, Notice, Warning, QuestionWithCancel };

enum class Answer { Yes, No, Cancel };

// What a responder answers: true for Yes, false for No, or any Answer. A yes/no question takes
// anything but Yes as No.
struct Reply {
    Reply(bool yes) : answer(yes ? Answer::Yes : Answer::No) {}
    Reply(Answer a) : answer(a) {}
    operator bool() const { return answer == Answer::Yes; }
    Answer answer;
};

using DialogResponder = std::function<Reply(DialogKind kind, const QString& text)>;

// Yes and No; true only for Yes.
bool askYesNo(const QString& question);
// Yes, No and Cancel; closing the box is Cancel.
Answer askYesNoCancel(const QString& question);
void notify(const QString& text);
void warn(const QString& text);

// The title of every message box: the application's title once set, its name until then.
void setApplicationTitle(const QString& title);
QString applicationTitle();

// Replaces the real message boxes (an empty responder puts them back); returns the previous one.
DialogResponder setDialogResponder(DialogResponder responder);

}  // namespace platform
