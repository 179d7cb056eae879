#pragma once

// The texts Qt writes itself (standard buttons, the file dialog, the context menus of the text
// fields) in French.
namespace platform {

// Loads Qt's French translations into the application: from Qt's own translations folder
// (Debian's qt6-translations-l10n), or from "translations" beside the program. False when
// none was found; Qt then speaks English. Loading twice does nothing more.
bool installFrenchTranslations();

}  // namespace platform
