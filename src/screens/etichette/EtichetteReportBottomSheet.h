#pragma once

#include "core/EventBus.h"
#include "widgets/InkWell.h"

#include <QCoro/QCoroTask>

class QLabel;

// The entry of the label options that names the label report the printing service uses: the chosen
// report's description, or "Default". A tap picks another; the entry reads again after every
// preference change.
class EtichetteReportBottomSheet : public InkWell {
    Q_OBJECT
public:
    static inline const QColor descrizioneColor = QColor::fromRgba(0xFF757575);

    explicit EtichetteReportBottomSheet(QWidget* parent = nullptr);

    QLabel* descrizione() const { return m_descrizione; }

private:
    QCoro::Task<> load();
    QCoro::Task<> select();

    QLabel* m_descrizione;
    EventSubscription m_settingsChanged;
};
