#pragma once

#include "api/ArticoloTaglieColoriTipo.h"
#include "models/Articoli.h"
#include "models/ArticoliTaglieColori.h"
#include "shell/BaseFragmentStateList.h"

class ArticoliTaglieColoriMatrixView;

// "Taglie e Colori": the stock of every size and colour variant of the article's model in the current
// warehouse, sizes as columns and colours as rows. Read from the server at every load, never stored.
class ArticoliTaglieColoriFragment : public BaseFragmentStateList<ArticoliTaglieColori> {
    Q_OBJECT
public:
    static inline const QString loadError = QStringLiteral("Si è verificato un errore");

    // `backIcon` when the page is shown on its own, left through its app bar.
    ArticoliTaglieColoriFragment(Articoli articolo, BaseListFragment view, bool backIcon = false,
                                 QWidget* parent = nullptr);

    QString titleText() const override { return QStringLiteral("Taglie e Colori"); }
    QString subtitleText() const override { return m_articolo.descrizioneEx(); }
    bool backIcon() const override { return m_backIcon; }
    bool searchIcon() const override { return false; }

    // Accounting availability when the device's rights show the short stock figures, else stock on hand.
    static ArticoloTaglieColoriTipo tipo();
    // The matrix shown, or null.
    ArticoliTaglieColoriMatrixView* matrixView() const;

protected:
    std::unique_ptr<ListModelBloc<ArticoliTaglieColori>> createModelsBloc() override;
    QWidget* buildItem(const ArticoliTaglieColori& item) override;
    QWidget* buildList(const Items& items, bool hasReachedMax) override;

private:
    Articoli m_articolo;
    bool m_backIcon;
};
