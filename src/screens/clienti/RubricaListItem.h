#pragma once

#include "api/ApiCommandResult.h"
#include "models/Contatti.h"
#include "widgets/InkWell.h"

#include <QCoro/QCoroTask>
#include <QGeoCoordinate>
#include <memory>
#include <optional>

class QLabel;

// A card of the address book: the contact's name, address, phones and e-mail; a tap expands it to a bar
// of five buttons that call, write to, locate the contact or record the device's position as its own.
class RubricaListItem : public InkWell {
    Q_OBJECT
public:
    static constexpr int barHeight = 40;
    static inline const QColor geoMarker = QColor::fromRgba(0xFF9C27B0);
    static inline const QColor noGeoMarker = QColor::fromRgba(0xFF616161);

    explicit RubricaListItem(Contatti contatto, QWidget* parent = nullptr);

    const Contatti& contatto() const { return m_contatto; }
    bool expanded() const;
    void setExpanded(bool expanded);
    QColor markerColor() const;

    void openTelefono(const QString& number);
    void openMail();
    void openMap();
    QCoro::Task<> updateGeoLocation();

private:
    static QCoro::Task<ApiCommandResult>
    sendPosition(QString codice, std::shared_ptr<std::optional<QGeoCoordinate>> position);
    QWidget* buildBar();
    void redraw();

    Contatti m_contatto;
    QLabel* m_marker;
    QLabel* m_indirizzo;
    QWidget* m_bar;
};
