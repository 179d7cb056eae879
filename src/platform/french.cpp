/*
 * Installs Qt's own French texts at most once per process, trying Qt's translations folder first
 * and then the program's "translations" folder, and keeping the first translator that both loads
 * and installs.
 */
#include "platform/french.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace platform {

bool installFrenchTranslations() {
    static QTranslator* installed = nullptr;
    if (installed != nullptr) return true;
    auto* translator = new QTranslator(QCoreApplication::instance());
    const QLocale french(QLocale::French, QLocale::France);
    const QString folders[] = {
        QLibraryInfo::path(QLibraryInfo::TranslationsPath),
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations")),
    };
    for (const QString& folder : folders) {
        if (translator->load(french, QStringLiteral("qtbase"), QStringLiteral("_"), folder) &&
            QCoreApplication::installTranslator(translator)) {
            installed = translator;
            return true;
        }
    }
    // Neither folder worked: the translator is dropped, so a later call tries both folders again.
    delete translator;
    return false;
}

}  // namespace platform
