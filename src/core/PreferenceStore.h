#pragma once

#include <QString>
#include <QVariant>
#include <memory>

class QSettings;

// The device's key-value store: an INI file. A write counts only when the file took it; a refused
// write leaves both the file and what is read back unchanged.
class PreferenceStore {
public:
    explicit PreferenceStore(QString path);
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // An invalid value when the key is absent.
    QVariant value(const QString& key);

    bool write(const QString& key, const QVariant& value);
    bool remove(const QString& key);

private:
    bool commit(const QString& key, const QVariant& previous);
    void recoverFromError();
    void reopen();

    QString m_path;
    std::unique_ptr<QSettings> m_settings;
};
