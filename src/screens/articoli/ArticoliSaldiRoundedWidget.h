#pragma once

#include <QWidget>

class Articoli;

// The availability text in white at 8 points in a pill of its colour, at the left of its place.
class ArticoliSaldiRoundedWidget : public QWidget {
    Q_OBJECT
public:
    explicit ArticoliSaldiRoundedWidget(const Articoli& articolo, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QColor m_color;
};
