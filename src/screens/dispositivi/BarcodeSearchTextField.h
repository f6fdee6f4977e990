#pragma once

#include "models/Articoli.h"

#include <QWidget>
#include <functional>
#include <optional>

class QLineEdit;
class QToolButton;

// The scan bar at the bottom of the scanning screens: a field for a typed or wedge-scanned code, a
// camera scan and a button that picks an article from the catalogue. Every way ends in the owner's
// scan action, which also gets the picked article. The owner decides when the field takes the focus.
class BarcodeSearchTextField : public QWidget {
    Q_OBJECT
public:
    using ScanAction = std::function<void(const QString& code, const std::optional<Articoli>& articolo)>;
    using ChangeAction = std::function<void(const QString& text)>;

    static inline const QColor barColor = QColor::fromRgba(0xFF455A64);
    static constexpr int fieldHeight = 40;
    static constexpr int fieldRadius = 20;
    static constexpr int iconSize = 30;
    static constexpr int buttonSize = 40;

    BarcodeSearchTextField(const QString& currentText, ScanAction onScan, ChangeAction onChanged = {},
                           QWidget* parent = nullptr);

    QLineEdit* field() const { return m_field; }
    QToolButton* cameraButton() const { return m_camera; }
    QToolButton* searchButton() const { return m_search; }

    // The owner's remembered text, shown when it differs from the field's.
    void setCurrentText(const QString& text);

private:
    void submit();
    QCoro::Task<> scanWithCamera();
    QCoro::Task<> searchArticolo();

    QLineEdit* m_field;
    QToolButton* m_camera;
    QToolButton* m_search;
    ScanAction m_onScan;
};
