#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>

class DocR;
class QVBoxLayout;

// The stock figures of a document row's article, loaded by its code: an empty box while loading or
// when the article is gone, then the availability cell or the grid with the accent header, no taps and
// no pre-order.
class ArticoliSaldiDocWidget : public QWidget {
    Q_OBJECT
public:
    explicit ArticoliSaldiDocWidget(const DocR& row, QWidget* parent = nullptr);

private:
    QCoro::Task<> load(DocR row);

    QVBoxLayout* m_layout;
};
