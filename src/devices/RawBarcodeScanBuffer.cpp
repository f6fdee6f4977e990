/*
 * Gathers single key presses into a barcode and fires it on the event bus when a terminator
 * arrives.
 */
#include "devices/RawBarcodeScanBuffer.h"

#include "core/AppEvents.h"
#include "core/Clock.h"
#include "core/EventBus.h"

#include <algorithm>

void RawBarcodeScanBuffer::handleKey(const QString& text) {
    const QDateTime now = Clock::now();
    // Before the first key there is no time to compare. A gap of exactly 500 ms continues the
    // code; 501 ms drops it.
    if (m_lastKey.isValid() && m_lastKey.msecsTo(now) > keyPause.count())
        m_buffer.clear();
    m_lastKey = now;
    if (isTerminator(text)) {
        if (!m_buffer.isEmpty())
            eventbus().fire(BarcodeScannedEvent(m_buffer));
        m_buffer.clear();
    } else if (isKept(text)) {
        m_buffer += text;
    }
}

bool RawBarcodeScanBuffer::isTerminator(const QString& text) {
    return text == QLatin1String("@") || text == QLatin1String("\n") || text == QLatin1String("\r");
}

bool RawBarcodeScanBuffer::isKept(const QString& text) {
    if (text == QLatin1String("/") || text == QLatin1String("-"))
        return true;
    // all_of() is true for an empty text, hence the separate check.
    return !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
    });
}
