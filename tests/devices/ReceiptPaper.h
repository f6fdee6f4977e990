#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

// What a receipt printer puts on paper from a job (the raw command text of a layout).
class ReceiptPaper {
public:
    // ESC/POS takes its commands out of the lines and prints a line in the font of the last print mode
    // set before its end. CPCL runs a line that begins with "!" as a command and prints both fonts alike:
    // its lines are measured against the wider of the two rows.
    ReceiptPaper(const QString& job, bool cpcl, int fontA, int fontB);

    QStringList lines() const;
    // Whether every line is within the row of its font; else the longer ones, with their lengths.
    ::testing::AssertionResult fits() const;
    // How many times the figure stands whole in the printed text: no digit, separator or sign beside it.
    qsizetype wholeCount(const QString& figure) const;

private:
    struct Line {
        QString text;
        int rowLen;
    };
    QList<Line> m_lines;
};
