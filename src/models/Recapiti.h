#pragma once

#include <QString>
#include <QVariantMap>

class JsonExtension;

// The postal address, phones and e-mail that contacts and destinations share, as texts or none.
class Recapiti {
public:
    // The value, or the text that stands for a missing one.
    QString eMailDesc() const;
    QString cellulareDesc() const;
    QString telefonoDesc() const;

    QString indirizzo;
    QString cap;
    QString comune;
    QString provincia;
    QString telefono;
    QString cellulare;
    QString eMail;

protected:
    // `trimDescriptions`: the descriptions show the value without surrounding blanks, else as stored.
    explicit Recapiti(bool trimDescriptions) : m_trimDescriptions(trimDescriptions) {}

    void readRecapiti(const JsonExtension& json);
    void writeRecapiti(QVariantMap& map) const;

private:
    QString describe(const QString& value, const QString& missing) const;

    bool m_trimDescriptions;
};
