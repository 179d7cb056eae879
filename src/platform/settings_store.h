#pragma once

#include <QString>
#include <QVariant>

// The per-user settings store: a tree of keys, each holding sections of named values. One key
// is one INI file under the store's root folder (the user's configuration folder, or the
// folder named by OSCILAB_SETTINGS_DIR, which tests point at a folder of their own). A key
// "Oscilab/Oscilab" lives in <root>/Oscilab/Oscilab.conf, the same place as Qt's own settings
// of organisation "Oscilab" and application "Oscilab".
namespace platform {

class SettingsStore {
  public:
    explicit SettingsStore(const QString& key);

    // The folder that holds every key.
    static QString rootFolder();

    // The file of this key.
    QString fileName() const { return file_; }

    // Unreadable, missing or malformed values give the default.
    int readInt(const QString& section, const QString& name, int defaultValue) const;
    bool readBool(const QString& section, const QString& name, bool defaultValue) const;
    QString readString(const QString& section, const QString& name,
                       const QString& defaultValue = {}) const;

    // Returns false when the value could not be stored.
    bool write(const QString& section, const QString& name, const QVariant& value);

  private:
    QVariant read(const QString& section, const QString& name) const;

    QString file_;
};

}  // namespace platform
