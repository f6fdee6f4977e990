#include "screens/articoli/RettificaRapidaFragment.h"

#include "models/ArticoliServerActions.h"
#include "models/Barcodes.h"
#include "screens/articoli/RettificaRapidaListItem.h"
#include "shell/ScanListBody.h"
#include "shell/WidgetViewContext.h"

namespace {
// The list holds only what this screen appends.
QCoro::Task<QList<Articoli>> noArticoli(QString, QVariantMap, int, int) {
    co_return QList<Articoli>();
}
} // namespace

RettificaRapidaFragment::RettificaRapidaFragment(BaseListFragment view, QWidget* parent)
    : BaseFragmentStateList<Articoli>(std::move(view), parent) {
    setObjectName(QStringLiteral("RettificaRapidaFragment"));
}

std::unique_ptr<ListModelBloc<Articoli>> RettificaRapidaFragment::createModelsBloc() {
    return std::make_unique<ListModelBloc<Articoli>>(&noArticoli);
}

QWidget* RettificaRapidaFragment::buildItem(const Articoli& item) {
    return new RettificaRapidaListItem(item);
}

QWidget* RettificaRapidaFragment::buildHasData() {
    if (!m_body) {
        QPointer<RettificaRapidaFragment> self(this);
        m_body = new ScanListBody(BaseFragmentStateList<Articoli>::buildHasData(),
                                  [self](const QString& code, const std::optional<Articoli>& articolo) {
                                      if (self)
                                          self->scan(code, articolo);
                                  });
    }
    return m_body;
}

void RettificaRapidaFragment::onBarcodeScanned(const QString& barcode) {
    scan(barcode, std::nullopt);
}

// A text shorter than six characters is first an article code ("123" is 00123), then a barcode.
QCoro::Task<std::optional<Articoli>> RettificaRapidaFragment::findArticolo(QString code) {
    if (code.trimmed().isEmpty())
        co_return std::nullopt;
    if (code.length() <= codiceMaxLength) {
        auto finding = Articoli::findByCodice(code);
        std::optional<Articoli> articolo = co_await std::move(finding);
        if (articolo)
            co_return articolo;
    }
    auto finding = Barcodes::findArticolo(code);
    co_return co_await std::move(finding);
}

QCoro::Task<> RettificaRapidaFragment::scan(QString code, std::optional<Articoli> articolo) {
    QPointer<RettificaRapidaFragment> self(this);
    if (code.isEmpty() && !articolo)
        co_return;
    WidgetViewContext context(this);
    std::optional<QString> failure;
    try {
        if (!articolo) {
            auto finding = findArticolo(code);
            articolo = co_await std::move(finding);
        }
        if (!self)
            co_return;
        if (!articolo) {
            context.toastError(QStringLiteral("Articolo non trovato"));
            co_return;
        }
        const auto adjusted = std::make_shared<Articoli>(*articolo);
        auto adjusting = ArticoliServerActions::showRettificaSaldi(context, adjusted);
        const bool done = co_await std::move(adjusting);
        if (self && done)
            modelsBloc().insert(*adjusted);
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    if (failure && self)
        context.toastError(*failure);
}
