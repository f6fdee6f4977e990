#pragma once

#include "models/Articoli.h"

#include <QCoro/QCoroTask>
#include <QStringList>
#include <QToolButton>

// The three-dot button of a catalogue row outside documents, with the per-article actions the user's
// rights and the device allow.
class ArticoliMoreOptions : public QToolButton {
    Q_OBJECT
public:
    static inline const QString preOrdine = QStringLiteral("Preordine");
    static inline const QString rettificaSaldi = QStringLiteral("Rettifica saldi");
    static inline const QString taglieColori = QStringLiteral("Taglie e Colori");
    static inline const QString etichette = QStringLiteral("Etichette");

    explicit ArticoliMoreOptions(Articoli articolo, QWidget* parent = nullptr);

    // The article whose actions the menu offers (a catalogue row bound to another article).
    void setArticolo(Articoli articolo) { m_articolo = std::move(articolo); }
    // Whether the button shows at all.
    static bool isShown();
    // The entries of the article's menu, in order.
    static QStringList entries(const Articoli& articolo);
    // Runs an entry's action to its end.
    QCoro::Task<> run(QString entry);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void openMenu();

    Articoli m_articolo;
};
