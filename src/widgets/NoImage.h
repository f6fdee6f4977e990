#pragma once

#include <QWidget>

// The placeholder picture of an article without an image: a light frame around a grey picture sign,
// with an optional caption under it.
class NoImage : public QWidget {
    Q_OBJECT
public:
    explicit NoImage(const QString& caption = QString(), QWidget* parent = nullptr);

    QString caption() const { return m_caption; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_caption;
};
