#pragma once

#include <QString>
#include <QUrl>
#include <functional>

// What the desktop shell does for the program: start another program, open a web page.
namespace platform {

// Starts the program (a path, or a bare name looked up in the search path) detached from this
// one. True when it was started.
bool startProgram(const QString& program);

// Opens the address in the default browser. True when the desktop accepted it.
bool openUrl(const QUrl& url);

// Tests replace the browser; an empty opener puts the desktop's back. Returns the previous one.
using UrlOpener = std::function<bool(const QUrl&)>;
UrlOpener setUrlOpener(UrlOpener opener);

}  // namespace platform
