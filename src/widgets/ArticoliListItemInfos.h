#pragma once

#include <QScrollArea>
#include <optional>

// The codes line of an article row: the code, then the structured code and the barcode each after
// its icon when present; the line scrolls sideways when it does not fit.
class ArticoliListItemInfos : public QScrollArea {
    Q_OBJECT
public:
    ArticoliListItemInfos(const std::optional<QString>& codice, const QString& codStrutturato,
                          const QString& barcode, QWidget* parent = nullptr);

    // The texts shown, in order.
    QStringList texts() const;

    QSize sizeHint() const override;
};
