#pragma once

#include "models/Articoli.h"

#include <QCoro/QCoroTask>
#include <QWidget>

class ArticoliImagesPager;
class QVBoxLayout;

// A black full-screen page with every picture of an article, each zoomable, paged sideways under a black
// app bar with a white back button and the article's description.
class ZoomFragment : public QWidget {
    Q_OBJECT
public:
    static inline const QString emptyMessage = QStringLiteral("Nessuna immagine");

    explicit ZoomFragment(Articoli articolo, QWidget* parent = nullptr);

    // The pager once pictures were found, else null.
    ArticoliImagesPager* pager() const { return m_pager; }

private:
    QCoro::Task<> load();
    void setBody(QWidget* body);

    Articoli m_articolo;
    QVBoxLayout* m_layout;
    QWidget* m_body = nullptr;
    ArticoliImagesPager* m_pager = nullptr;
};
