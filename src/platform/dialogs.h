#pragma once

#include <QString>
#include <functional>

// Modal Yes/No questions and OK notices. Tests install a responder that answers in place of
// the user and records what was asked.
namespace platform {

enum class DialogKind { Question, Notice, Warning };

// Returns true for "Yes" (questions) and is ignored for notices.
using DialogResponder = std::function<bool(DialogKind kind, const QString& text)>;

bool askYesNo(const QString& question);
void notify(const QString& text);
void warn(const QString& text);

// Replaces the real message boxes (an empty responder puts them back); returns the previous one.
DialogResponder setDialogResponder(DialogResponder responder);

}  // namespace platform
