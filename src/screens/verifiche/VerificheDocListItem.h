#pragma once

#include "models/VerificheDoc.h"
#include "shell/RecordRow.h"
#include "widgets/InkWell.h"

#include <functional>

class ColorDot;
class QLabel;
class ShrinkToFitLabel;

// A row of a verification list: the document type, the document reference and the party, with the
// creation time in words on the right. A stored verification also shows its state dot and a note icon;
// one offered by the server shows neither. The list shows the row the verification again whenever it
// changes.
class VerificheDocListItem : public InkWell, public RecordRow<VerificheDoc> {
    Q_OBJECT
public:
    enum class Kind { Stored, Offered };

    static constexpr int rowHeight = 50;
    static inline const QColor greyColor = QColor::fromRgba(0xFF757575);
    static inline const QColor noteColor = QColor::fromRgba(0xFFFF9800);

    using Open = std::function<void(const VerificheDoc&)>;

    VerificheDocListItem(VerificheDoc verifica, Kind kind, Open onOpen, QWidget* parent = nullptr);

    const VerificheDoc& verifica() const { return m_verifica; }
    void showRecord(const VerificheDoc& verifica) override;
    // None for an offered verification.
    ColorDot* dot() const { return m_dot; }

    static QColor stateColor(const VerificheDoc& verifica);

private:
    void redraw();

    VerificheDoc m_verifica;
    ColorDot* m_dot = nullptr;
    QLabel* m_tipoDoc;
    QLabel* m_documento;
    QLabel* m_ragSociale;
    ShrinkToFitLabel* m_createdAt;
    QLabel* m_note = nullptr;
};
