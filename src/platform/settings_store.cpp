/*
 * Keeps each key in its own INI file under the root folder and opens a fresh QSettings for every
 * read and write, so each call sees the file as it is then. Section and name join into one slash
 * path; the typed readers parse the value's text and fall back to the caller's default.
 */
#include "platform/settings_store.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace platform {
namespace {

// An empty section puts the name at the top level: ("", "x") gives "x", and ("Vue", "x") gives
// "Vue/x".
QString path(const QString& section, const QString& name) {
    return section.isEmpty() ? name : section + QLatin1Char('/') + name;
}

}  // namespace

SettingsStore::SettingsStore(const QString& key)
    : file_(QDir(rootFolder()).filePath(key + QStringLiteral(".conf"))) {}

QString SettingsStore::rootFolder() {
    const QString overridden = qEnvironmentVariable("OSCILAB_SETTINGS_DIR");
    if (!overridden.isEmpty()) return overridden;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

QVariant SettingsStore::read(const QString& section, const QString& name) const {
    QSettings settings(file_, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError) return {};
    return settings.value(path(section, name));
}

int SettingsStore::readInt(const QString& section, const QString& name, int defaultValue) const {
    const QVariant value = read(section, name);
    if (!value.isValid()) return defaultValue;
    bool ok = false;
    // E.g. " 42 " gives 42, while "4.5" or "abc" fail the parse and give the default.
    const int number = value.toString().trimmed().toInt(&ok);
    return ok ? number : defaultValue;
}

bool SettingsStore::readBool(const QString& section, const QString& name, bool defaultValue) const {
    const QVariant value = read(section, name);
    if (!value.isValid()) return defaultValue;
    const QString text = value.toString().trimmed().toLower();
    // Only these four spellings count, in any letter case; "Yes" gives the default.
    if (text == QLatin1String("true") || text == QLatin1String("1")) return true;
    if (text == QLatin1String("false") || text == QLatin1String("0")) return false;
    return defaultValue;
}

QString SettingsStore::readString(const QString& section, const QString& name,
                                  const QString& defaultValue) const {
    const QVariant value = read(section, name);
    return value.isValid() ? value.toString() : defaultValue;
}

bool SettingsStore::write(const QString& section, const QString& name, const QVariant& value) {
    QDir().mkpath(QFileInfo(file_).absolutePath());
    QSettings settings(file_, QSettings::IniFormat);
    settings.setValue(path(section, name), value);
    // sync writes at once, so the status returned covers this write.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

}  // namespace platform
