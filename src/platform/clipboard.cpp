/*
 * Sets and reads the clipboard's text through Qt; with no clipboard, setting does nothing and
 * reading gives an empty string.
 */
#include "platform/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace platform {

void setClipboardText(const QString& text) {
    if (QGuiApplication::clipboard() != nullptr) QGuiApplication::clipboard()->setText(text);
}

QString clipboardText() {
    if (QGuiApplication::clipboard() == nullptr) return {};
    return QGuiApplication::clipboard()->text();
}

}  // namespace platform
