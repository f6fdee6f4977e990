#include "devices/EpsonRequest.h"

#include "core/UserMessage.h"
#include "devices/PrintableText.h"

namespace {
const QString soapEnvelope = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");

// Besides control characters, XML cannot carry half of a surrogate pair on its own nor the
// non-characters U+FFFE and U+FFFF: the writer would give up on the document. They print as blanks.
QString carriable(const QString& value) {
    QString text = PrintableText::of(value);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (c.isSurrogate() || c.unicode() >= 0xFFFE)
            text[i] = QLatin1Char(' ');
    }
    return text;
}
} // namespace

const QString EpsonRequest::notWritten = QStringLiteral("Richiesta non valida per la stampante fiscale");

EpsonRequest::EpsonRequest() : m_writer(&m_xml) {
    // writeStartDocument would spell the encoding "UTF-8"; the printer's service is spoken to in "utf-8".
    m_writer.writeProcessingInstruction(QStringLiteral("xml"),
                                        QStringLiteral("version=\"1.0\" encoding=\"utf-8\""));
    m_writer.writeStartElement(QStringLiteral("s:Envelope"));
    m_writer.writeAttribute(QStringLiteral("xmlns:s"), soapEnvelope);
    m_writer.writeStartElement(QStringLiteral("s:Body"));
}

void EpsonRequest::begin(const QString& name) {
    m_writer.writeStartElement(name);
}

void EpsonRequest::end() {
    m_writer.writeEndElement();
}

void EpsonRequest::element(const QString& name, const Attributes& attributes) {
    m_writer.writeEmptyElement(name);
    for (const auto& [attribute, value] : attributes)
        m_writer.writeAttribute(attribute, carriable(value));
}

QByteArray EpsonRequest::finish() {
    m_writer.writeEndDocument();
    if (m_writer.hasError())
        throw UserMessage(notWritten);
    // The writer ends the document with a line break; the service takes no text outside the elements.
    if (m_xml.endsWith('\n'))
        m_xml.chop(1);
    return m_xml;
}
