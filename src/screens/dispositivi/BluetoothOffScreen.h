#pragma once

#include <QWidget>

// What the Bluetooth LE discovery screen shows while the adapter is off or missing.
class BluetoothOffScreen : public QWidget {
    Q_OBJECT
public:
    static inline const QString message = QStringLiteral("Bluetooth disattivato o non disponibile");
    static constexpr int iconSize = 200;

    explicit BluetoothOffScreen(QWidget* parent = nullptr);
};
