#pragma once

#include <QObject>
#include <QString>

// A text shared by an editor and the elements that show or change it: each change is announced.
class TextNotifier : public QObject {
    Q_OBJECT
public:
    explicit TextNotifier(QString value = QString(), QObject* parent = nullptr)
        : QObject(parent), m_value(std::move(value)) {}

    const QString& value() const { return m_value; }
    void setValue(const QString& value) {
        if (value == m_value)
            return;
        m_value = value;
        Q_EMIT changed(m_value);
    }

Q_SIGNALS:
    void changed(const QString& value);

private:
    QString m_value;
};
