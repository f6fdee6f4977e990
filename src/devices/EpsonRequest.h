#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QXmlStreamWriter>
#include <utility>

// The body of a request to the Epson fiscal printer: the XML declaration and the SOAP 1.1 envelope around
// the command elements. Attributes keep the order they are given in; values are escaped, and the
// characters XML cannot carry (control characters, which the printer would also print, a lone half of a
// surrogate pair) become blanks.
class EpsonRequest {
public:
    using Attributes = QList<std::pair<QString, QString>>;

    static const QString notWritten;

    EpsonRequest();
    EpsonRequest(const EpsonRequest&) = delete;
    EpsonRequest& operator=(const EpsonRequest&) = delete;

    // Opens an element inside the body or inside the element opened last.
    void begin(const QString& name);
    void end();
    // An element without content.
    void element(const QString& name, const Attributes& attributes = {});
    // The whole document, with whatever is still open closed. Throws `notWritten` rather than give a
    // document the writer could not write whole.
    QByteArray finish();

private:
    QByteArray m_xml;
    QXmlStreamWriter m_writer;
};
