/*
 * Finds information cells by their caption in what is shown under a root widget, then reads or
 * clicks them. The lookups go through visibleCells and captionOf: cell picks the match, value,
 * valueColor and tap build on it, and titles lists the captions. Nothing is cached, so a call sees
 * the screen as it stands. answerText works apart from them, on a widget the caller has already
 * found.
 */
#include "InfoCells.h"

#include "DialogDriver.h"
#include "support/TestEnvironment.h"
#include "widgets/DialogTextField.h"
#include "widgets/FieldDialog.h"
#include "widgets/InkWell.h"
#include "widgets/ShrinkToFitLabel.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {
QList<InkWell*> visibleCells(const QWidget* root) {
    // Visibility is judged relative to the window, so a hidden parent in between drops a cell but
    // a window not yet shown does not.
    QList<InkWell*> shown;
    for (InkWell* ink : root->findChildren<InkWell*>(QStringLiteral("infoCell")))
        if (ink->isVisibleTo(root->window()))
            shown << ink;
    // Cells at (200, 10), (0, 50) and (0, 10) come out as (0, 10), (200, 10), (0, 50). Two cells
    // count as one line only when their tops are equal to the pixel.
    std::stable_sort(shown.begin(), shown.end(), [](QWidget* a, QWidget* b) {
        const QPoint pa = a->mapToGlobal(QPoint());
        const QPoint pb = b->mapToGlobal(QPoint());
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    return shown;
}

QString captionOf(const QWidget* ink) {
    const auto* caption = ink->findChild<ShrinkToFitLabel*>(QStringLiteral("infoTitle"));
    return caption ? caption->text() : QString();
}
} // namespace

// Only the title is upper-cased, so the caption has to be in capitals already. Of two cells with
// the same caption the first in reading order is taken.
QWidget* InfoCells::cell(const QWidget* root, const QString& title) {
    for (InkWell* ink : visibleCells(root))
        if (captionOf(ink) == title.toUpper())
            return ink;
    return nullptr;
}

QString InfoCells::value(const QWidget* root, const QString& title) {
    QWidget* found = cell(root, title);
    if (!found)
        return QStringLiteral("<missing>");
    // The value can be in either kind of label. A cell with neither gives an empty string, unlike
    // a cell that is not there.
    if (auto* label = found->findChild<ShrinkToFitLabel*>(QStringLiteral("infoValue")))
        return label->text();
    if (auto* label = found->findChild<QLabel*>(QStringLiteral("infoValue")))
        return label->text();
    return QString();
}

// A missing cell, or one without a ShrinkToFitLabel as its value, gives an invalid QColor.
QColor InfoCells::valueColor(const QWidget* root, const QString& title) {
    QWidget* found = cell(root, title);
    auto* label = found ? found->findChild<ShrinkToFitLabel*>(QStringLiteral("infoValue")) : nullptr;
    return label ? label->palette().color(QPalette::WindowText) : QColor();
}

QStringList InfoCells::titles(const QWidget* root) {
    QStringList shown;
    for (InkWell* ink : visibleCells(root))
        shown << captionOf(ink);
    return shown;
}

bool InfoCells::tap(const QWidget* root, const QString& title) {
    QWidget* found = cell(root, title);
    if (!found)
        return false;
    QTest::mouseClick(found, Qt::LeftButton);
    return true;
}

void InfoCells::answerText(QWidget* tapped, const QString& text) {
    ASSERT_NE(tapped, nullptr);
    QTest::mouseClick(tapped, Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([] { return DialogDriver::visible<FieldDialog>() != nullptr; }));
    FieldDialog* dialog = DialogDriver::visible<FieldDialog>();
    processEventsFor(200ms);
    // The old text is cleared first, so that the typed text does not join it.
    dialog->field()->lineEdit()->selectAll();
    QTest::keyClick(dialog->field()->lineEdit(), Qt::Key_Delete);
    DialogDriver::type(dialog, text);
    DialogDriver::clickButton(dialog, QStringLiteral("OK"));
    processEventsFor(300ms);
}
