/*
 * Starts detached programs and opens addresses, with a replaceable opener kept in a function-local
 * static; while it is set, openUrl calls it instead of the desktop.
 */
#include "platform/shell.h"

#include <QDesktopServices>
#include <QProcess>
#include <utility>

namespace platform {
namespace {

UrlOpener& opener() {
    static UrlOpener current;
    return current;
}

}  // namespace

bool startProgram(const QString& program) {
    if (program.isEmpty()) return false;
    return QProcess::startDetached(program, {});
}

bool openUrl(const QUrl& url) {
    if (opener()) return opener()(url);
    return QDesktopServices::openUrl(url);
}

UrlOpener setUrlOpener(UrlOpener newOpener) {
    return std::exchange(opener(), std::move(newOpener));
}

}  // namespace platform
