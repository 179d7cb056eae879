#pragma once

#include <QString>

// The system clipboard (Unicode text). Needs the application object.
namespace platform {

void setClipboardText(const QString& text);
QString clipboardText();

}  // namespace platform
