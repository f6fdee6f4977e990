#include "devices/EpsonRequest.h"

#include "devices/PrintableText.h"

namespace {
const QString soapEnvelope = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
}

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
        m_writer.writeAttribute(attribute, PrintableText::of(value));
}

QByteArray EpsonRequest::finish() {
    m_writer.writeEndDocument();
    // The writer ends the document with a line break; the service takes no text outside the elements.
    if (m_xml.endsWith('\n'))
        m_xml.chop(1);
    return m_xml;
}
