#pragma once

#include <QWidget>

class QVBoxLayout;

// A page on the primary blue-grey that fills the window, its content in one column from edge to edge.
class PrimaryPage : public QWidget {
    Q_OBJECT
public:
    explicit PrimaryPage(QWidget* parent = nullptr);

protected:
    QVBoxLayout* column() const { return m_column; }

private:
    QVBoxLayout* m_column;
};
