#pragma once

#include "core/ViewContext.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

// A Bluetooth LE device that the discovery page found.
struct BtDeviceBLE {
    QString id;
    QString name;

    // Its name, or its identifier when the name is blank.
    QString toString() const { return name.trimmed().isEmpty() ? id : name; }

    // Opens the Bluetooth LE discovery page for selection and gives the device chosen there, or none.
    static QCoro::Task<std::optional<BtDeviceBLE>> showSelect(ViewContext& context);
};
