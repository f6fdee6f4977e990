#pragma once

#include <QWidget>

// The brand mark in a white circle with a soft shadow, in its colours or in its grey variant.
class ImageMarchio : public QWidget {
    Q_OBJECT
public:
    static constexpr int defaultSize = 64;

    explicit ImageMarchio(bool grey = false, int size = defaultSize, QWidget* parent = nullptr);

    bool isGrey() const { return m_grey; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_grey;
};
