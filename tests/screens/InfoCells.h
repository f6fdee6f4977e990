#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

class QWidget;

// Reads and taps the labelled information cells shown under a widget, by their caption.
class InfoCells {
public:
    // The visible cell whose caption is the title (upper-cased as shown), or null.
    static QWidget* cell(const QWidget* root, const QString& title);
    // The cell's value text, "<missing>" without the cell.
    static QString value(const QWidget* root, const QString& title);
    static QColor valueColor(const QWidget* root, const QString& title);
    // The captions of the visible cells, top to bottom and left to right.
    static QStringList titles(const QWidget* root);
    // Clicks the cell; false without it.
    static bool tap(const QWidget* root, const QString& title);
    // Taps the widget (a cell, a button) and answers the text dialog it opens with the text, typed over
    // what the field held.
    static void answerText(QWidget* tapped, const QString& text);
};
