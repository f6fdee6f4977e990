#pragma once

#include "widgets/ColorDot.h"

// The upload state of a list row as a circle 10 x 10: red while not queued (0), yellow while waiting
// to be sent (-3), grey while being sent (-2), green once sent (-1).
class UploadStateDot : public ColorDot {
    Q_OBJECT
public:
    explicit UploadStateDot(qint64 flagInviato = 0, QWidget* parent = nullptr);

    void setFlagInviato(qint64 flagInviato);

    static QColor colorOf(qint64 flagInviato);
    // The dot centred in the column 30 wide at the left of a list row.
    static QWidget* inRowColumn(UploadStateDot* dot);
};
