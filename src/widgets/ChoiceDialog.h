#pragma once

#include "widgets/BarrierDialog.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QStringList>
#include <optional>

class QPushButton;

// A modal list of options under a title row and a black line: a tap on a row closes it with that
// row's index, the close icon (or Escape, or the back key) without one; a tap outside does nothing.
// The card is at most 70% of the window's height less 51 pixels; beyond that it scrolls, either the
// rows alone under a fixed title or the title and rows together. The keyboard starts on the first row,
// whose focus shows; the arrows and Tab move between the rows, Return or Space chooses.
class ChoiceDialog : public BarrierDialog {
    Q_OBJECT
public:
    enum class Scrolling { RowsOnly, Whole };

    static constexpr double maxHeightRatio = 0.7;
    static constexpr int heightAllowance = 51;
    static constexpr int rowHeight = 48;

    ChoiceDialog(QWidget* context, const QString& title, const QStringList& options, Scrolling scrolling);

    // The index of the chosen row, none when the dialog closed without a choice.
    static QCoro::Task<std::optional<int>> choose(QWidget* context, QString title, QStringList options,
                                                  Scrolling scrolling);

    const QList<QPushButton*>& rows() const { return m_rows; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    QWidget* initialFocus(QWidget* first) const override;

private:
    QWidget* buildRows(const QStringList& options);

    QList<QPushButton*> m_rows;
};
