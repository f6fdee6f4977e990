#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

class ClientiFornitori;
class TipiDoc;
class ViewContext;

// The choices that starting a new document asks of the user. The widgets layer installs its back end
// here; while none is installed every choice closes at once without a value.
class DocumentoDialogs {
public:
    virtual ~DocumentoDialogs() = default;

    // Replaces the back end; none removes it.
    static void install(std::shared_ptr<DocumentoDialogs> backEnd);

    // Throws InvalidParamsException without the server parameters of an open company.
    // The enabled types whose warehouse reason has the party kind (any kind for none; off-the-books types
    // only while show-extra is on): the toast "Nessun tipo documento abilitato" and none without types,
    // the only type without asking, else the user's choice.
    static QCoro::Task<std::optional<QString>> showTipiDocDialog(ViewContext& context,
                                                                 std::optional<QString> flagCF);
    // The customer ("C") or supplier ("F") selection page; none when closed without a pick.
    static QCoro::Task<std::optional<ClientiFornitori>> showSelectClienteFornitore(ViewContext& context,
                                                                                   QString flagCF);

protected:
    // A dialog that a tap outside does not close, listing the types; the chosen code.
    virtual QCoro::Task<std::optional<QString>> chooseTipoDoc(ViewContext& context, QList<TipiDoc> tipi) = 0;
    virtual QCoro::Task<std::optional<ClientiFornitori>> selectClienteFornitore(ViewContext& context,
                                                                                QString flagCF) = 0;

private:
    static std::shared_ptr<DocumentoDialogs>& backEnd();
};
