/*
 * Rebuilds the whole text from the new input at each edit and ignores the old value. Each
 * character is tested against the next filter position of the mask, and separators are copied from
 * the mask just before an accepted character, so typed ones drop out and come back from there.
 */
#include "core/MaskTextFormatter.h"

MaskTextFormatter::MaskTextFormatter(QString mask, QHash<QChar, QString> filters)
    : m_mask(std::move(mask)), m_filters(std::move(filters)) {}

MaskTextFormatter MaskTextFormatter::dateTextFormatter() {
    return MaskTextFormatter(QStringLiteral("D#/M#/YX##"), {{QLatin1Char('#'), QStringLiteral("0123456789")},
                                                            {QLatin1Char('D'), QStringLiteral("0123")},
                                                            {QLatin1Char('M'), QStringLiteral("01")},
                                                            {QLatin1Char('Y'), QStringLiteral("12")},
                                                            {QLatin1Char('X'), QStringLiteral("09")}});
}

bool MaskTextFormatter::accepts(qsizetype maskPosition, QChar c) const {
    return m_filters.value(m_mask.at(maskPosition)).contains(c);
}

TextEditValue MaskTextFormatter::formatEditUpdate(const TextEditValue&, const TextEditValue& newValue) const {
    QString text;
    int cursor = 0;
    for (qsizetype at = 0; at < newValue.text.size(); ++at) {
        qsizetype slot = text.size();
        while (slot < m_mask.size() && !m_filters.contains(m_mask.at(slot)))
            ++slot;
        if (slot >= m_mask.size())
            break;
        // The text has not grown, so the next character is tried at the same position.
        if (!accepts(slot, newValue.text.at(at)))
            continue;
        // With "12" written and "0" typed the slot is 3: the mask gives "/" and the text becomes
        // "12/0".
        text += m_mask.mid(text.size(), slot - text.size()) + newValue.text.at(at);
        // The cursor ends after the last accepted character that stood before the selection's end.
        if (at < newValue.selectionEnd)
            cursor = int(text.size());
    }
    return TextEditValue::collapsedAt(text, cursor);
}
