#include "devices/ReceiptRow.h"

#include "devices/PrinterBTDialect.h"

#include <algorithm>
#include <optional>

namespace {
using Column = ReceiptRow::Column;
using Columns = QList<Column>;
using Line = ReceiptRow::Line;

// A text beside figures keeps this many of the characters it prints, blanks not counted, all of a shorter
// one: enough to tell "Imposta" from "Imponibile", and "Tot. IVA" from a total.
constexpr qsizetype readableLength = 5;

// A blank of any kind, a no-break space too: it prints nothing to read.
bool isBlank(QChar c) {
    return c.isSpace();
}

bool startsWithBlank(const QString& text) {
    return !text.isEmpty() && isBlank(text.front());
}

bool endsWithBlank(const QString& text) {
    return !text.isEmpty() && isBlank(text.back());
}

qsizetype printedCount(QStringView text) {
    return std::count_if(text.begin(), text.end(), [](QChar c) { return !isBlank(c); });
}

qsizetype leadingBlanks(const QString& text) {
    qsizetype count = 0;
    while (count < text.size() && isBlank(text[count]))
        ++count;
    return count;
}

// What the columns take on the paper, without their commands.
qsizetype width(const Columns& columns, const PrinterBTDialect& dialect) {
    QString plain;
    for (const Column& column : columns)
        plain += column.content;
    return dialect.printedWidth(plain);
}

bool overflows(const Columns& columns, const PrinterBTDialect& dialect) {
    return width(columns, dialect) > dialect.rowLen();
}

Line printed(const Columns& columns, const PrinterBTDialect& dialect) {
    Line line;
    for (const Column& column : columns) {
        (dialect.fontChangesInLine() ? line.text : line.commands) += column.command;
        line.text += column.content;
    }
    return line;
}

bool isText(const Column& column) {
    return !column.figure && printedCount(column.content) > 0;
}

bool hasText(const Columns& columns) {
    return std::any_of(columns.begin(), columns.end(), isText);
}

bool hasFigure(const Columns& columns) {
    return std::any_of(columns.begin(), columns.end(), [](const Column& column) { return column.figure; });
}

// Whether the text at `at` gives up a character. Blanks go before what prints: those after its last
// character, then those before its first, so that a text indented by blanks is never pushed off the row.
// It keeps a blank between itself and a figure that does not bring one, and, beside figures, the first
// characters of what it shows; a text that goes on from the text before it (a description after its
// code) gives those too, and the text before it keeps its own.
bool giveOne(Columns& columns, qsizetype at, bool besideFigures) {
    QString& content = columns[at].content;
    const bool partsNext =
        at + 1 < columns.size() && columns[at + 1].figure && !startsWithBlank(columns[at + 1].content);
    const bool partsPrevious = at > 0 && columns[at - 1].figure && !endsWithBlank(columns[at - 1].content);
    const bool goesOn = at > 0 && !columns[at - 1].figure;
    if (printedCount(content) == 0) {
        if (content.size() <= (partsNext || partsPrevious ? 1 : 0))
            return false;
        content.chop(1);
        return true;
    }
    const qsizetype last = content.size() - (partsNext && endsWithBlank(content) ? 2 : 1);
    if (!isBlank(content[last])) {
        if (leadingBlanks(content) > (partsPrevious ? 1 : 0)) {
            content.remove(0, 1);
            return true;
        }
        if (besideFigures && !goesOn && printedCount(content.first(last + 1)) <= readableLength)
            return false;
    }
    content.remove(last, 1);
    return true;
}

void giveRoom(Columns& columns, const PrinterBTDialect& dialect) {
    const bool besideFigures = hasFigure(columns);
    for (qsizetype i = columns.size() - 1; i >= 0 && overflows(columns, dialect);) {
        if (columns[i].figure || !giveOne(columns, i, besideFigures))
            --i;
    }
}

// A line of figures alone gives up its leading blanks while it runs past the paper, and is padded to
// end at the right margin.
void alignRight(Columns& columns, const PrinterBTDialect& dialect) {
    for (Column& column : columns) {
        while (startsWithBlank(column.content) && overflows(columns, dialect))
            column.content.remove(0, 1);
        if (!column.content.isEmpty())
            break;
    }
    const qsizetype missing = dialect.rowLen() - width(columns, dialect);
    if (missing > 0 && !columns.isEmpty())
        columns.first().content.prepend(QString(missing, QLatin1Char(' ')));
}

// The columns on one line, unless they run past the paper once their texts gave what they can.
std::optional<Line> oneLine(Columns columns, const PrinterBTDialect& dialect) {
    giveRoom(columns, dialect);
    if (!hasText(columns))
        alignRight(columns, dialect);
    if (overflows(columns, dialect))
        return std::nullopt;
    return printed(columns, dialect);
}

// The last figures on the last line, as many to a line as fit.
QList<Line> figureLines(const Columns& figures, const PrinterBTDialect& dialect) {
    QList<Columns> lines;
    for (qsizetype i = figures.size() - 1; i >= 0; --i) {
        if (!lines.isEmpty() && oneLine(Columns{figures[i]} + lines.first(), dialect))
            lines.first().prepend(figures[i]);
        else
            lines.prepend(Columns{figures[i]});
    }
    QList<Line> printedLines;
    for (Columns& line : lines) {
        alignRight(line, dialect);
        printedLines << printed(line, dialect);
    }
    return printedLines;
}
} // namespace

ReceiptRow& ReceiptRow::text(const QString& text, const QString& command) {
    m_columns.append({false, text, command});
    return *this;
}

ReceiptRow& ReceiptRow::figure(const QString& figure, const QString& command) {
    m_columns.append({true, figure, command});
    return *this;
}

ReceiptRow& ReceiptRow::figures(const QStringList& figures) {
    for (const QString& figure : figures)
        this->figure(figure);
    return *this;
}

QList<ReceiptRow::Line> ReceiptRow::lines(const PrinterBTDialect& dialect) const {
    if (const auto line = oneLine(m_columns, dialect))
        return {*line};
    // A text begins a group with the figures that follow it; each group takes lines of its own.
    QList<Columns> groups;
    for (const Column& column : m_columns) {
        if (groups.isEmpty() || (!column.figure && groups.last().last().figure))
            groups.append(Columns());
        groups.last().append(column);
    }
    QList<Line> lines;
    for (const Columns& group : groups) {
        if (const auto line = oneLine(group, dialect)) {
            lines << *line;
            continue;
        }
        Columns texts;
        Columns figures;
        for (const Column& column : group)
            (column.figure ? figures : texts).append(column);
        if (hasText(texts))
            lines << *oneLine(texts, dialect);
        lines += figureLines(figures, dialect);
    }
    return lines;
}
