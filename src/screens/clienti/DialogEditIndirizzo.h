#pragma once

#include "models/ClientiFornitori.h"
#include "models/Comuni.h"
#include "widgets/AlertDialog.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QVariantMap>
#include <optional>

class QKeyEvent;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QVariantAnimation;

// The street, town, province and postal code of a party being edited, on two pages: the street, then
// the town with suggestions from the local towns, the province and the postal code. The texts go back
// exactly as typed. Return (or Enter) moves on from the street and presses OK on the town; while the
// suggestions show, Down and Up mark a town and Return picks it.
class DialogEditIndirizzo : public AlertDialog {
    Q_OBJECT
public:
    static constexpr int contentWidth = 300;
    static constexpr int streetPageHeight = 170;
    static constexpr int townPageHeight = 230;
    static constexpr int animationMs = 200;
    static constexpr int suggestionsLimit = 10;

    DialogEditIndirizzo(QWidget* context, const QString& indirizzo, const QString& comune,
                        const QString& provincia, const QString& cap);

    // {"indirizzo", "comune", "provincia", "cap"}, or none when cancelled.
    static QCoro::Task<std::optional<QVariantMap>> show(QWidget* context, ClientiFornitori party);

    int currentPage() const { return m_currentPage; }
    void setCurrentPage(int page);
    QLineEdit* indirizzoField() const { return m_indirizzo; }
    QLineEdit* comuneField() const { return m_comune; }
    QLineEdit* provinciaField() const { return m_provincia; }
    QLineEdit* capField() const { return m_cap; }
    QPushButton* nextButton() const { return m_next; }
    QListWidget* suggestions() const { return m_suggestions; }
    // Fills town, province and postal code from the town picked.
    void pickComune(const Comuni& comune);
    QVariantMap result() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildStreetPage();
    QWidget* buildTownPage();
    void onNext();
    // A key of the town field that moves through the suggestions or picks one.
    bool takeSuggestionKey(const QKeyEvent* event);
    QCoro::Task<> refreshSuggestions();
    void placeSuggestions();

    QLineEdit* m_indirizzo;
    QLineEdit* m_comune;
    QLineEdit* m_provincia;
    QLineEdit* m_cap;
    QStackedWidget* m_pages;
    QWidget* m_content;
    QPushButton* m_next = nullptr;
    QListWidget* m_suggestions;
    QVariantAnimation* m_heightAnimation;
    QList<Comuni> m_towns;
    int m_currentPage = 0;
    int m_query = 0;
};
