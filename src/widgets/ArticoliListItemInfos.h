#pragma once

#include <QScrollArea>
#include <optional>

class TextSmall;

// The codes line of an article row: the code, then the structured code and the barcode each after
// its icon when present; the line scrolls sideways when it does not fit.
class ArticoliListItemInfos : public QScrollArea {
    Q_OBJECT
public:
    ArticoliListItemInfos(const std::optional<QString>& codice, const QString& codStrutturato,
                          const QString& barcode, QWidget* parent = nullptr);

    // Shows other codes (a row bound to another article).
    void setCodes(const std::optional<QString>& codice, const QString& codStrutturato,
                  const QString& barcode);

    // The texts shown, in order.
    QStringList texts() const;

    QSize sizeHint() const override;

private:
    // The line of the codes, with a section for each code present.
    void buildLine(const std::optional<QString>& codice, const QString& codStrutturato,
                   const QString& barcode);

    TextSmall* m_codice = nullptr;
    TextSmall* m_codStrutturato = nullptr;
    TextSmall* m_barcode = nullptr;
};
