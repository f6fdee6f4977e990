#pragma once

#include "models/Articoli.h"
#include "shell/ScaffoldPage.h"

#include <QCoro/QCoroTask>

class ArticoliTaglieColoriFragment;

// The sizes and colours of an article as a page of its own, whose app bar is the one its page publishes.
class ArticoliTaglieColoriDialog : public ScaffoldPage {
    Q_OBJECT
public:
    explicit ArticoliTaglieColoriDialog(const Articoli& articolo, QWidget* parent = nullptr);

    // Completes when the page is closed.
    static QCoro::Task<> show(QWidget* context, Articoli articolo);

    ArticoliTaglieColoriFragment* fragment() const { return m_fragment; }

private:
    ArticoliTaglieColoriFragment* m_fragment;
};
