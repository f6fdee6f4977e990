#pragma once

#include <QWidget>

// The pill of an article's pre-order quantity (empty when there is none).
class ArticoliPreOrdineWidget : public QWidget {
    Q_OBJECT
public:
    // `quantita` is the pre-order quantity as formatted for the article.
    explicit ArticoliPreOrdineWidget(const QString& quantita, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
};
