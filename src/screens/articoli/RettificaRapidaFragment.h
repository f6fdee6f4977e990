#pragma once

#include "models/Articoli.h"
#include "screens/dispositivi/ScanListFragment.h"

#include <QCoro/QCoroTask>
#include <optional>

// "Rettifica Rapida": a scanned, typed or picked article gets its new stock in the current warehouse,
// sent to the server at once. The list shows the articles adjusted since the screen opened, in order;
// any restart of the list empties it.
class RettificaRapidaFragment : public ScanListFragment<Articoli> {
    Q_OBJECT
public:
    // Shorter texts are tried as an article code before a barcode.
    static constexpr int codiceMaxLength = 5;

    explicit RettificaRapidaFragment(BaseListFragment view, QWidget* parent = nullptr);

    QString titleText() const override { return QStringLiteral("Rettifica Rapida"); }

protected:
    std::unique_ptr<ListModelBloc<Articoli>> createModelsBloc() override;
    QWidget* buildItem(const Articoli& item) override;
    QCoro::Task<std::optional<Articoli>> findArticolo(QString code) override;
    // Adjusted successfully, the article is listed with the stock the server returned.
    QCoro::Task<> onArticolo(Articoli articolo) override;
};
