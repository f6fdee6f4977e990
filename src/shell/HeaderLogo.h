#pragma once

#include <QLabel>

// The logo of the company selection page, 80 px high and centred.
class HeaderLogo : public QLabel {
    Q_OBJECT
public:
    static constexpr int logoHeight = 80;
    static inline const QString asset = QStringLiteral(":/assets/images/splash_logo_mobile.png");

    explicit HeaderLogo(QWidget* parent = nullptr);
};
