#pragma once

#include "models/Articoli.h"
#include "shell/BaseFragmentStateList.h"
#include "shell/ScanListBody.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <optional>


// "Rettifica Rapida": a scanned, typed or picked article gets its new stock in the current warehouse,
// sent to the server at once. The list shows the articles adjusted since the screen opened, in order;
// any restart of the list empties it.
class RettificaRapidaFragment : public BaseFragmentStateList<Articoli> {
    Q_OBJECT
public:
    // Shorter texts are tried as an article code before a barcode.
    static constexpr int codiceMaxLength = 5;

    explicit RettificaRapidaFragment(BaseListFragment view, QWidget* parent = nullptr);

    ScanListBody* scanBody() const { return m_body; }

    QString titleText() const override { return QStringLiteral("Rettifica Rapida"); }
    void onBarcodeScanned(const QString& barcode) override;

    QCoro::Task<> scan(QString code, std::optional<Articoli> articolo);

protected:
    std::unique_ptr<ListModelBloc<Articoli>> createModelsBloc() override;
    QWidget* buildItem(const Articoli& item) override;
    QWidget* buildHasData() override;

private:
    static QCoro::Task<std::optional<Articoli>> findArticolo(QString code);

    QPointer<ScanListBody> m_body;
};
