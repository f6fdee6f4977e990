/*
 * Turns a raw print job into the lines left on paper, each with the row length of its font, then
 * checks widths and counts figures.
 */
#include "ReceiptPaper.h"

#include <QRegularExpression>
#include <algorithm>

ReceiptPaper::ReceiptPaper(const QString& job, bool cpcl, int fontA, int fontB) {
    if (cpcl) {
        for (const QString& line : job.split(QStringLiteral("\r\n"))) {
            if (!line.startsWith(QLatin1Char('!')))
                m_lines.append({line, std::max(fontA, fontB)});
        }
        return;
    }
    // ESC a, ESC ! and ESC J take one parameter character with them; ESC @, ESC S and ESC 2 take
    // none.
    static const QRegularExpression command(QStringLiteral("\x1B(?:[a!J].|[@S2])"));
    static const QRegularExpression printMode(QStringLiteral("\x1B!(.)"));
    // Kept outside the loop because a print mode stays in force on later lines until another
    // replaces it.
    bool inFontB = false;
    for (const QString& line : job.split(QLatin1Char('\n'))) {
        // Bit 0 of the mode selects font B; the last mode in the line wins.
        for (auto modes = printMode.globalMatch(line); modes.hasNext();)
            inFontB = (modes.next().captured(1).at(0).unicode() & 0x01) != 0;
        m_lines.append({QString(line).remove(command), inFontB ? fontB : fontA});
    }
}

QStringList ReceiptPaper::lines() const {
    QStringList texts;
    for (const Line& line : m_lines)
        texts << line.text;
    return texts;
}

::testing::AssertionResult ReceiptPaper::fits() const {
    QStringList wide;
    for (const Line& line : m_lines) {
        if (line.text.size() > line.rowLen)
            wide << QStringLiteral("%1 of %2: \"%3\"").arg(line.text.size()).arg(line.rowLen).arg(line.text);
    }
    if (wide.isEmpty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "wider than the paper:\n" << wide.join('\n').toStdString();
}

qsizetype ReceiptPaper::wholeCount(const QString& figure) const {
    // Looking for "5,00" skips "15,00" and "-5,00". Escaping makes a dot in the figure match only
    // a dot.
    const QRegularExpression whole(
        QStringLiteral("(?<![\\d.,-])%1(?![\\d.,])").arg(QRegularExpression::escape(figure)));
    qsizetype count = 0;
    for (const Line& line : m_lines)
        count += line.text.count(whole);
    return count;
}
