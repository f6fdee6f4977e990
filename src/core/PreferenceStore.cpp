#include "core/PreferenceStore.h"

#include <QSettings>

PreferenceStore::PreferenceStore(QString path) : m_path(std::move(path)) {
    reopen();
}

PreferenceStore::~PreferenceStore() = default;

QVariant PreferenceStore::value(const QString& key) {
    recoverFromError();
    return m_settings->value(key);
}

bool PreferenceStore::write(const QString& key, const QVariant& value) {
    recoverFromError();
    const QVariant previous = m_settings->value(key);
    m_settings->setValue(key, value);
    return commit(key, previous);
}

bool PreferenceStore::remove(const QString& key) {
    recoverFromError();
    const QVariant previous = m_settings->value(key);
    m_settings->remove(key);
    return commit(key, previous);
}

bool PreferenceStore::commit(const QString& key, const QVariant& previous) {
    m_settings->sync();
    if (m_settings->status() == QSettings::NoError)
        return true;
    // QSettings keeps a refused change pending and its error status for good: put the old value
    // back and start over from the file, so a later write can succeed and this one never lands.
    if (previous.isValid())
        m_settings->setValue(key, previous);
    else
        m_settings->remove(key);
    reopen();
    return false;
}

// After a failure the file is read again, so that a store that works again is seen as it is.
void PreferenceStore::recoverFromError() {
    if (m_settings->status() != QSettings::NoError)
        reopen();
}

void PreferenceStore::reopen() {
    m_settings = std::make_unique<QSettings>(m_path, QSettings::IniFormat);
}
