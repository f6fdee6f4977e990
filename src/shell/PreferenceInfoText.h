#pragma once

#include "widgets/InkWell.h"

#include <functional>

class QLabel;

// One row of the settings list: the title over the value, which shows only when it is not empty.
// A row with an action runs it on a tap; one without takes no taps.
class PreferenceInfoText : public InkWell {
    Q_OBJECT
public:
    PreferenceInfoText(const QString& title, std::function<void()> action = {}, QWidget* parent = nullptr);

    QString title() const;
    QString value() const;
    void setValue(const QString& value);
    QLabel* valueLabel() const { return m_value; }

private:
    QLabel* m_title;
    QLabel* m_value;
};
