#pragma once

#include <QColor>
#include <QWidget>

// The upload state of a list row as a circle 10 x 10: red while not queued (0), yellow while waiting
// to be sent (-3), grey while being sent (-2), green once sent (-1).
class UploadStateDot : public QWidget {
    Q_OBJECT
public:
    static constexpr int diameter = 10;

    explicit UploadStateDot(qint64 flagInviato = 0, QWidget* parent = nullptr);

    void setFlagInviato(qint64 flagInviato);
    QColor color() const { return colorOf(m_flagInviato); }

    static QColor colorOf(qint64 flagInviato);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qint64 m_flagInviato;
};
